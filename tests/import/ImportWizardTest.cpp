// The import wizard driven by its controls' names, offscreen, over a program folder of the test's own.
// Each step is written as a screenshot into <build>/screenshots/.
#include "import/ImportWizard.h"
#include "DatabaseRows.h"
#include "ImportWorkbooks.h"
#include "KeyboardWalk.h"
#include "ModalScript.h"
#include "TestProgramFolder.h"
#include "WorkCounters.h"
#include "WorkbookParts.h"
#include "base/Globals.h"
#include "import/ImportFields.h"
#include "import/ImportSheet.h"
#include "platform/db/Connection.h"
#include "platform/sheet/CellRules.h"
#include "platform/ui/ShellOpen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace
{

using testsupport::ModalScript;

// Drives the import wizard through choosing a workbook and sheet, mapping sheet columns to fields,
// and storing rows with success and failure lists. The fixture replaces the file dialog and the
// shell opener with lambdas, so a test sets chosen_ beforehand and reads opened_ afterwards. Steps
// finish asynchronously: a test clicks, then waits for the expected page and for Running() to turn
// false before it reads results. Where a message box is expected, its answer is queued before the
// action that raises it.
class ImportWizardTest : public ::testing::Test
{
  protected:
    ImportWizardTest()
    {
        OperatorName = QStringLiteral("管理员");
        // The lambda reads chosen_ when the wizard asks, so a test can change the path between
        // clicks; an empty path acts as a cancelled dialog.
        wizard_.chooseWorkbook = [this](QWidget *) { return chosen_; };
        ui::SetShellOpener([this](const QString &target) { opened_ << target; });
    }
    // The opener is global and captures this, so it is reset here, before opened_ is destroyed.
    ~ImportWizardTest() override { ui::SetShellOpener({}); }

    template <class T> T *Child(const char *name)
    {
        // Gives null when no child has that name and type. Callers dereference the result
        // directly, so renaming a control crashes the test rather than failing an expectation.
        return wizard_.findChild<T *>(QString::fromLatin1(name));
    }
    void Click(const char *button) { Child<QPushButton>(button)->click(); }
    QTabWidget *Pages() { return Child<QTabWidget>("PageControl1"); }
    QComboBox *Pick(int row)
    {
        // Column 1 of the mapping grid holds a combo box per field. The row number is the field's
        // position, and list index 0 means that no column is chosen.
        return qobject_cast<QComboBox *>(Child<QTableWidget>("ValueListEditor1")->cellWidget(row, 1));
    }
    QStringList Lines(const char *list)
    {
        QStringList lines;
        for (int row = 0; row < Child<QTreeWidget>(list)->topLevelItemCount(); ++row)
            lines << Child<QTreeWidget>(list)->topLevelItem(row)->text(0);
        return lines;
    }

    // Runs the script's answers while the action runs; checks that every expected dialog came.
    QStringList Messages(const std::function<void()> &action, int count)
    {
        // The script must exist before the action runs, because a modal box blocks inside action()
        // until something answers it.
        ModalScript script;
        for (int i = 0; i < count; ++i)
            script.ThenMessage(QMessageBox::Ok);
        action();
        // Fails if fewer than count boxes arrive within 30 seconds. The short wait after it lets
        // remaining events run before the messages are read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 30000));
        QTest::qWait(20);
        return script.Messages();
    }

    void Screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(wizard_.grab().save(folder + QStringLiteral("/import_") + name + QStringLiteral(".png")));
    }

    // Builds a sheet with one good row and two bad ones: row 2 is valid, row 3 repeats code A1,
    // and row 4 has text as its price. The generated count adds further rows after these, and a
    // second, empty sheet gives the sheet box two entries.
    QString ProductWorkbook(int generated = 0)
    {
        const QString path = folder_.filePath(QStringLiteral("products.xlsx"));
        const QJsonArray rows{QJsonArray{"产品编号", "名称【产品名称】", "单位", "进货价"},
                              QJsonArray{"A1", "可乐", "瓶", 2.5}, QJsonArray{"A1", "重复", "瓶", 1},
                              QJsonArray{"A2", "雪碧", "瓶", "贵"}};
        EXPECT_EQ(importtest::WriteXlsx(path, {{QStringLiteral("产品`清单"), rows, generated},
                                               {QStringLiteral("空表"), QJsonArray{}}}),
                  QString());
        return path;
    }

    // Declared before wizard_, so the folder exists when the wizard is constructed and is removed
    // after the wizard is gone.
    testsupport::TestProgramFolder folder_{QDateTime(QDate(2024, 5, 6), QTime(10, 0))};
    TFrm_AA_InputData1 wizard_;
    QString chosen_;
    QStringList opened_;
};

TEST_F(ImportWizardTest, ProductsAreImportedThroughTheThreeStepsAndTheListsExported)
{
    wizard_.SetImportKind(ImportKind::Products);
    wizard_.show();
    EXPECT_EQ(wizard_.windowTitle(), QStringLiteral("导入产品资料"));
    EXPECT_EQ(Child<QComboBox>("Box_InputFlag")->count(), 1);
    EXPECT_EQ(Child<QComboBox>("Box_InputFlag")->currentText(), QStringLiteral("产品资料"));
    EXPECT_GE(wizard_.width(), 835);
    // No workbook has been chosen yet, so the next button has to stop with a message instead of
    // leaving step 1.
    EXPECT_EQ(Messages([&] { Click("BitBtn2"); }, 1), QStringList{"请选择您要导入的文件！"});

    chosen_ = ProductWorkbook();
    Click("SpeedButton1");
    auto *sheets = Child<QComboBox>("Box_Sheet");
    ASSERT_EQ(sheets->count(), 2);
    EXPECT_EQ(sheets->itemText(0), QStringLiteral("产品清单")); // no backtick is ever shown
    Screenshot(QStringLiteral("step1"));

    Click("BitBtn2");
    // Both conditions are needed: the page index shows which step is open, and Running() shows
    // whether its background work has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 1 && !wizard_.Running(); }, 10000));
    EXPECT_FALSE(Pages()->isTabVisible(0));
    EXPECT_TRUE(Pages()->isTabVisible(3));
    ASSERT_EQ(Child<QTableWidget>("ValueListEditor1")->rowCount(), 61);
    EXPECT_EQ(Pick(0)->currentText(), QStringLiteral("产品编号"));
    // The caption in brackets ties this header to field 1, although the text before the brackets
    // differs from it.
    EXPECT_EQ(Pick(1)->currentText(), QStringLiteral("名称【产品名称】"));
    EXPECT_EQ(Pick(7)->currentText(), QStringLiteral("单位"));
    EXPECT_EQ(Pick(24)->currentText(), QStringLiteral("进货价"));
    EXPECT_EQ(Pick(2)->currentText(), QString());
    Screenshot(QStringLiteral("step2"));

    // Delete in the mapping grid unsets the current row; a required field left unset stops the step.
    auto *grid = Child<QTableWidget>("ValueListEditor1");
    grid->setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(Pick(1)->currentIndex(), 0);
    EXPECT_EQ(Messages([&] { Click("BitBtn2"); }, 1), QStringList{"带*号的为必选字段，请重新选择！"});
    EXPECT_EQ(Pages()->currentIndex(), 1);
    // Index 0 is the blank entry, so the second sheet column sits at index 2.
    Pick(1)->setCurrentIndex(2);

    Click("BitBtn2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 2 && !wizard_.Running(); }, 20000));
    EXPECT_EQ(Lines("ListView3"), QStringList{"导入成功！行(2)"});
    // Line numbers are sheet rows with the header counted as row 1, so the first data row is
    // reported as row 2.
    EXPECT_EQ(Lines("ListView2"),
              (QStringList{"导入失败！行(3)产品编号重复！", "导入失败！行(4)进货价不是数字：贵！"}));
    EXPECT_FALSE(Child<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_FALSE(Child<QPushButton>("BitBtn2")->isEnabled());
    EXPECT_EQ(Child<QTreeWidget>("ListView3")->headerItem()->text(0), QStringLiteral("成功信息"));
    EXPECT_EQ(Child<QTreeWidget>("ListView2")->headerItem()->text(0), QStringLiteral("错误信息"));
    // One row with the first name and price shows that the duplicate in row 3 did not overwrite
    // row 2.
    EXPECT_EQ(testsupport::RowTexts("select tablecode,name,unit_name,inprice from aa_goods"),
              QStringList{"A1|可乐|瓶|2.5"});
    Screenshot(QStringLiteral("step3"));

    // Exported lists: one line each, CR LF, then opened.
    wizard_.findChild<QAction *>(QStringLiteral("N2"))->trigger();
    QFile errors(AppPath + QStringLiteral("/InErrorInfo.txt"));
    // Opened without text mode, so the CR LF pairs are compared exactly as written.
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(errors.readAll()),
              QStringLiteral("导入失败！行(3)产品编号重复！\r\n导入失败！行(4)进货价不是数字：贵！\r\n"));
    EXPECT_EQ(opened_, QStringList{errors.fileName()});

    // Back to step 2 keeps the mapping; importing again fails every row as a duplicate except none new.
    Click("BitBtn1");
    EXPECT_EQ(Pages()->currentIndex(), 1);
    EXPECT_EQ(Pick(1)->currentIndex(), 2);
    Click("BitBtn2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 2 && !wizard_.Running(); }, 20000));
    EXPECT_TRUE(Lines("ListView3").isEmpty());
    // A1 is now in the database, so row 2 fails as well. Three lines rather than five show that
    // the list was cleared before the second run.
    EXPECT_EQ(Lines("ListView2").size(), 3);
}

TEST_F(ImportWizardTest, TheKeyboardWalksTheStepsAndOnlyAFocusedButtonActsOnEnter)
{
    int asked = 0;
    // Replaces the fixture's callback to count the calls. It captures a local by reference, so it
    // is valid only while this test body runs.
    wizard_.chooseWorkbook = [&](QWidget *) {
        ++asked;
        return chosen_;
    };
    chosen_ = ProductWorkbook();
    ASSERT_TRUE(testsupport::ActivateForKeys(&wizard_));
    const auto focused = [] { return QApplication::focusWidget(); };
    auto *kinds = Child<QComboBox>("Box_InputFlag");
    auto *sheets = Child<QComboBox>("Box_Sheet");
    EXPECT_EQ(focused(), kinds);

    // Tab runs through step 1 to the buttons (上一步 is disabled) and back round.
    QStringList stops;
    // The walk leaves out its starting control and ends on returning to it, hence Box_InputFlag
    // comes last. The tab bar's name is the one Qt gives it internally.
    for (QWidget *stop : testsupport::TabStops(kinds))
        stops << stop->objectName();
    EXPECT_EQ(
        stops.join(','),
        QStringLiteral(
            "Edit1,SpeedButton1,Box_Sheet,CheckBox1,BitBtn2,BitBtn4,qt_tabwidget_tabbar,Box_InputFlag"));

    // Enter in a box presses no button; on 选择文件 it chooses the workbook and moves to the sheet.
    {
        // This answer is meant to stay unused. Had Enter pressed the next button, the missing-file
        // message would have consumed it and Done() would be true.
        ModalScript none;
        none.ThenMessage(QMessageBox::Ok);
        QTest::keyClick(kinds, Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_FALSE(none.Done()) << none.Messages().join('|').toStdString();
    }
    EXPECT_EQ(asked, 0);
    Child<QPushButton>("SpeedButton1")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(focused(), sheets);
    QTest::keyClick(sheets, Qt::Key_Return);
    EXPECT_EQ(Pages()->currentIndex(), 0);

    // Alt+N: step 2. Tab leaves the mapping grid at once; F4 opens the current row's list, Down moves on.
    QTest::keyClick(focused(), Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 1 && !wizard_.Running(); }, 10000));
    auto *grid = Child<QTableWidget>("ValueListEditor1");
    grid->setFocus();
    grid->setCurrentCell(2, 0);
    // A table view normally uses Tab to move between cells, which would trap keyboard users in a
    // grid of 61 rows.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(focused(), Child<QPushButton>("BitBtn1"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F4);
    EXPECT_TRUE(Pick(2)->view()->isVisible());
    Pick(2)->hidePopup();
    ASSERT_TRUE(testsupport::ActivateForKeys(&wizard_)); // again, after the list's window
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 3);
    // Down must change the current row, not the selection in the combo box of the row just left.
    EXPECT_EQ(Pick(2)->currentIndex(), 0);
    EXPECT_EQ(focused(), grid);

    // Alt+N imports (step 3); Alt+P goes back to the mapping; Esc closes.
    QTest::keyClick(grid, Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 2 && !wizard_.Running(); }, 20000));
    EXPECT_EQ(Lines("ListView3"), QStringList{"导入成功！行(2)"});
    QTest::keyClick(focused(), Qt::Key_P, Qt::AltModifier); // a mnemonic clicks a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 1; }, 30000));
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(wizard_.isVisible());
}

TEST_F(ImportWizardTest, ALongImportShowsItsProgressAndACancelKeepsTheStoredRows)
{
    wizard_.show();
    chosen_ = ProductWorkbook(20000);
    Click("SpeedButton1");
    Click("BitBtn2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 1 && !wizard_.Running(); }, 20000));
    Click("BitBtn2");
    auto *progress = Child<QProgressBar>("ProgressBar1");
    // Waiting for more than 300 rows makes sure that the cancel lands in the middle of the import,
    // with some rows already stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible() && progress->value() > 300; }, 20000));
    // The three fixed data rows plus 20000 generated ones; the header is not counted.
    EXPECT_EQ(progress->maximum(), 20003);
    Screenshot(QStringLiteral("step3_running"));
    // The wizard cannot be closed while the rows are stored, nor sent back to the mapping by its key
    // (from where Alt+N would start the import a second time).
    wizard_.close();
    EXPECT_TRUE(wizard_.isVisible());
    ASSERT_TRUE(testsupport::ActivateForKeys(&wizard_));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::qWait(200); // a mnemonic would click after a moment
    EXPECT_EQ(Pages()->currentIndex(), 2);
    EXPECT_TRUE(wizard_.isVisible());
    Child<QPushButton>("BitBtn_CancelImport")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard_.Running(); }, 20000));
    const qint64 stored = testsupport::CountRows(QStringLiteral("aa_goods"));
    EXPECT_GT(stored, 0);
    // 20001 is the most that could succeed: row 2 plus the generated rows. Fewer shows that the
    // cancel took effect, and more than zero shows that stored rows were not rolled back.
    EXPECT_LT(stored, 20001);
    // The success list has to agree with the database after a cancel, so no row is reported
    // without being stored or the reverse.
    EXPECT_EQ(Lines("ListView3").size(), stored);
    EXPECT_TRUE(Lines("ListView2").last().contains(QStringLiteral("导入已取消，此行起共")));
    EXPECT_FALSE(progress->isVisible());
}

// A sheet with a value far to the right offers every column up to it, as the Excel driver does, in one pick
// list that all 61 fields share (a list of its own for each field took 300 MB for a sheet as wide as an
// xlsx goes).
TEST_F(ImportWizardTest, AWideSheetGivesEveryFieldOnePickListOfItsColumns)
{
    // The address is built from zero-based row and column numbers, so (1, 4095) is row 2, column
    // 4096.
    const QString last = sheet::CellAddress(1, 4095); // column 4 096, row 2
    ASSERT_EQ(testsupport::WriteXlsxParts(folder_.filePath(QStringLiteral("wide.xlsx")),
                                          {"<row><c t=\"inlineStr\"><is><t>*产品编号</t></is></c></row><row>"
                                           "<c t=\"inlineStr\"><is><t>A1</t></is></c><c r=\"" +
                                           last.toUtf8() + "\"><v>1</v></c></row>"}),
              QString());
    wizard_.show();
    chosen_ = folder_.filePath(QStringLiteral("wide.xlsx"));
    Click("SpeedButton1");
    // Measured after the workbook is chosen, so the difference covers the mapping step alone. The
    // limit is 16 MiB, while 61 separate lists would hold 61 × 4097 = 249917 entries.
    const qint64 before = testsupport::HeapInUse();
    Click("BitBtn2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 1 && !wizard_.Running(); }, 10000));
    EXPECT_LT(testsupport::HeapInUse() - before, 16 << 20);
    for (const int row : {0, 1, 60}) {
        // 4096 columns plus the blank entry at index 0. The first, second and last fields stand in
        // for the 61.
        ASSERT_EQ(Pick(row)->count(), 4097) << row;
        // A column without a header is offered as F plus its one-based number.
        EXPECT_EQ(Pick(row)->itemText(4096), QStringLiteral("F4096"));
    }
    EXPECT_EQ(Pick(0)->currentText(), QStringLiteral("*产品编号"));
    EXPECT_EQ(Pick(1)->currentIndex(), 0);
    Pick(1)->setCurrentIndex(4096); // each field keeps its own choice
    EXPECT_EQ(Pick(0)->currentIndex(), 1);
    // The item data is the zero-based sheet column, one less than the list index because of the
    // blank entry.
    EXPECT_EQ(Pick(1)->currentData().toInt(), 4095);
}

TEST_F(ImportWizardTest, TheLayoutOptionMatchesByTheOperatorsOwnColumnCaptionsOnly)
{
    // Selects whose saved layout applies; the rows inserted below belong to operators 7 and 8.
    StaffId = 7;
    {
        // The inner block closes this connection before the wizard starts its own work.
        db::Connection connection(DbPoolName);
        connection.ExecSql(QStringLiteral(
            "insert into "
            "aa_stafflvcfg(staffid,gridname,m_colno,m_showflag,m_colcaption,d_colcaption,s_truecolname)"
            " values(7,'产品目录主项',1,1,'货号','产品编号','tablecode'),"
            "(7,'产品目录主项',2,1,'颜色编码','字符型1','suserdef1'),"
            "(8,'产品目录主项',1,1,'品名','产品名称','name')"));
    }
    const QString path = folder_.filePath(QStringLiteral("layout.xlsx"));
    // The headers are out of field order on purpose: 货号 is the third column yet has to map to
    // field 0, so a match by position would fail.
    ASSERT_EQ(
        importtest::WriteXlsx(path, {{QStringLiteral("表"),
                                      QJsonArray{QJsonArray{"品名", "颜色编码", "货号", "名称(产品名称)"}}}}),
        QString());
    wizard_.show();
    chosen_ = path;
    Click("SpeedButton1");
    // Has to be ticked before the next click, because that click works out the mapping.
    Child<QCheckBox>("CheckBox1")->setChecked(true);
    Click("BitBtn2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pages()->currentIndex() == 1 && !wizard_.Running(); }, 10000));
    EXPECT_EQ(Pick(0)->currentText(), QStringLiteral("货号"));
    EXPECT_EQ(Pick(31)->currentText(), QStringLiteral("颜色编码"));
    EXPECT_EQ(Pick(1)->currentText(), QString()); // another operator's caption; the naming rules are off
}

TEST_F(ImportWizardTest, TheRulesPageListsAHeaderForEveryFieldThatMatchesIt)
{
    wizard_.SetImportKind(ImportKind::Customers);
    wizard_.show();
    EXPECT_EQ(wizard_.windowTitle(), QStringLiteral("导入客户资料"));
    Pages()->setCurrentIndex(3);
    auto *rules = Child<QTableWidget>("ValueListEditor2");
    // Opening the page starts a load in the background, so the row count is awaited rather than
    // read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rules->rowCount() == 12 && !wizard_.Running(); }, 30000));
    EXPECT_EQ(rules->item(0, 0)->text(), QStringLiteral("*客户编号"));
    EXPECT_EQ(rules->item(0, 1)->text(), QStringLiteral("*客户编号【*客户编号】"));
    Screenshot(QStringLiteral("rules"));
    // "下一步" does nothing on the rules page.
    Click("BitBtn2");
    EXPECT_EQ(Pages()->currentIndex(), 3);
}

TEST_F(ImportWizardTest, BadFilesAndAMissingTemplateAreToldToTheOperator)
{
    wizard_.show();
    chosen_ = folder_.filePath(QStringLiteral("broken.xlsx"));
    QFile broken(chosen_);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // These first four bytes are the ZIP signature that an xlsx file begins with, so the content
    // fails on its structure rather than on its first bytes.
    broken.write("PK\x03\x04 not really a workbook");
    broken.close();
    const QStringList messages = Messages([&] { Click("SpeedButton1"); }, 1);
    ASSERT_EQ(messages.size(), 1);
    // Only the fixed prefix is compared, since the detail after it depends on the reader.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("您要导入的文件错误，请重新选择！详细信息：")))
        << messages[0].toStdString();
    EXPECT_EQ(Child<QComboBox>("Box_Sheet")->count(), 0);

    chosen_ = folder_.filePath(QStringLiteral("missing.xlsx"));
    EXPECT_EQ(Messages([&] { Click("SpeedButton1"); }, 1), QStringList{"您要导入的文件不存在，请重新选择！"});
    chosen_.clear(); // a cancelled dialog changes nothing
    // No answer is queued here: an unexpected message box would block the test instead of passing
    // unnoticed.
    Click("SpeedButton1");

    auto *templateLink = Child<QLabel>("Label5");
    // The signal is emitted directly, which avoids having to find the link's position inside the
    // label for a mouse click.
    EXPECT_EQ(Messages([&] { emit templateLink->linkActivated(QStringLiteral("#")); }, 1),
              QStringList{"导入模板不存在！"});
    EXPECT_TRUE(opened_.isEmpty());

    // The message names the cause; no hint about another system's driver patch is shown or linked.
    EXPECT_GT(messages[0].size(), QStringLiteral("您要导入的文件错误，请重新选择！详细信息：").size());
    for (const QLabel *label : wizard_.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("补丁")) ||
                     label->text().contains(QStringLiteral("FireDAC")))
            << label->objectName().toStdString();
}

// Needs no fixture: it reads the template files from the build folder, so they must have been
// built before the test runs.
TEST(ImportTemplates, TheBuiltTemplatesHoldTheCaptionsAsTheirHeader)
{
    for (const ImportKind kind : {ImportKind::Products, ImportKind::Customers}) {
        const QString path = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/app/Template/") +
                             KindTable(kind).templateName;
        ImportSheet sheet;
        // An empty string means success; otherwise the returned error text appears in the failure
        // output.
        ASSERT_EQ(ReadImportSheet(path, 0, &sheet), QString()) << path.toStdString();
        // Compares order as well as text, so adding, renaming or moving a field caption requires
        // rebuilding the template.
        EXPECT_EQ(sheet.columns, ImportFieldCaptions(kind));
        EXPECT_TRUE(sheet.records.empty());
    }
}

} // namespace
