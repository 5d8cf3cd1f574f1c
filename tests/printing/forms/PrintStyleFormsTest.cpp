/*
 * Drives the print-style list and its editor by clicks, keys and direct calls, and checks the
 * outcome in the grid, the database and the template folder. A test adds its styles before it
 * calls Open, since that is when the grid is filled. Windows opened by a command run their own
 * modal loop inside the click, so the script steps that answer them must be queued before the
 * click. Those steps act on the dialogs in the order queued, and the test goes on once the last
 * one has closed.
 */
#include "common/FailedRowsDialog.h"
#include "platform/report/ui/DesignerWindow.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/ui/GridView.h"
#include "printing/forms/PrintStyleEditDialog.h"
#include "printing/forms/PrintStyleListForm.h"
#include "uikit/Messages.h"

#include "DatabaseRows.h"
#include "KeyboardWalk.h"
#include "ModalScript.h"
#include "NoDataProbe.h"
#include "PrintFormsFixture.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace printingtest
{
namespace
{

using testsupport::CountRows;
using testsupport::RowTexts;

class PrintStyleFormsTest : public ::testing::Test, public PrintFormsFixture
{
  protected:
    // Shows the list and waits for its first load.
    void Open()
    {
        bool loaded = false;
        QObject::connect(&list, &TFrm_PR_PrintCfgList::Loaded, [&] { loaded = true; });
        list.show();
        ASSERT_TRUE(WaitFor([&] { return loaded; }));
    }

    // Reads from the top row down, so comparing the result checks the order as well as the
    // content; an empty grid gives an empty list.
    QStringList GridColumn(const QString &field)
    {
        QStringList values;
        for (int row = 0; row < list.cxGDBTV_M->RowCount(); ++row)
            values << list.cxGDBTV_M->Value(row, field).toString();
        return values;
    }

    // A script step that fills the editor's name, saves and waits until the editor has closed.
    static testsupport::ModalScript::Step SaveInEditor(const QString &name, QString *fileShown = nullptr)
    {
        return [name, fileShown](QWidget *w) {
            auto *editor = qobject_cast<TFrm_PR_PrintCfgEdit1 *>(w);
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(WaitFor([&] { return !editor->Edit3->text().isEmpty(); })); // loaded
            // Taken before the new name is typed, so it holds what the editor proposed itself, as
            // name|file, for example "Shelf A|aa_barcode1.lbt".
            if (fileShown)
                *fileShown = editor->Edit1->text() + QLatin1Char('|') + editor->Edit3->text();
            editor->Edit1->setText(name);
            editor->BitBtn2->click();
        };
    }

    // Built after the fixture base and destroyed before it, so the data module and the login exist
    // for the list's whole life.
    TFrm_PR_PrintCfgList list{nullptr};
};

TEST_F(PrintStyleFormsTest, ListsTheStylesDefaultFirstAndAddsANewOneFromTheSample)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    AddStyle(2, QStringLiteral("吊牌"), QStringLiteral("aa_barcode2.lbt"));
    // Makes the second style the default. By id the order would be 货架, 吊牌; the default has to move
    // ahead of it.
    Exec(QStringLiteral("update pr_printcfg set defaultstyle=1 where printcfgid=2"));
    Open();
    EXPECT_EQ(GridColumn(QStringLiteral("stylename")), QStringList({"吊牌", "货架"}));
    EXPECT_EQ(list.sWhere, QStringLiteral(" 1=1 and flag=0"));

    testsupport::ModalScript script;
    script.Then(SaveInEditor(QStringLiteral("价签")));
    list.BitBtn2->click();

    EXPECT_TRUE(script.Done());
    EXPECT_EQ(GridColumn(QStringLiteral("stylename")), QStringList({"吊牌", "货架", "价签"}));
    // Files 1 and 2 are taken, so the new style gets aa_barcode3.lbt, and the row below carries 3
    // as its curno as well.
    EXPECT_EQ(GridColumn(QStringLiteral("PrintFile")).last(), QStringLiteral("aa_barcode3.lbt"));
    EXPECT_EQ(
        RowTexts(QStringLiteral("select stylename,MydefineName,curno from pr_printcfg where printcfgid=3")),
        QStringList({"价签|产品标签|3"}));
    EXPECT_TRUE(QFile::exists(PrintPath(QStringLiteral("aa_barcode3.lbt"))));
}

TEST_F(PrintStyleFormsTest, AnImportPresetsTheNameAndCopiesTheChosenFile)
{
    Open();
    // The upper-case extension is deliberate test input: the proposed name must be "Shelf A",
    // without ".LBT".
    const QString chosen = folder.filePath(QStringLiteral("Shelf A.LBT"));
    ASSERT_TRUE(QFile::copy(SourceSampleTemplate(), chosen));
    QString shown;
    testsupport::ModalScript script;
    script.Then(SaveInEditor(QStringLiteral("Shelf A"), &shown));

    // Called with the path directly, so no file chooser has to be answered.
    list.ImportPrintStyle(chosen);

    EXPECT_EQ(shown, QStringLiteral("Shelf A|aa_barcode1.lbt"));
    EXPECT_EQ(GridColumn(QStringLiteral("stylename")), QStringList({"Shelf A"}));
    EXPECT_EQ(QFileInfo(PrintPath(QStringLiteral("aa_barcode1.lbt"))).size(), QFileInfo(chosen).size());
}

TEST_F(PrintStyleFormsTest, AHeaderChangeRewritesTheCurrentRowAndADuplicateNameIsRefused)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    AddStyle(2, QStringLiteral("吊牌"), QStringLiteral("aa_barcode2.lbt"));
    Open();
    testsupport::ModalScript script;
    QString refusal;
    script.Then([&](QWidget *w) {
        auto *editor = qobject_cast<TFrm_PR_PrintCfgEdit1 *>(w);
        ASSERT_NE(editor, nullptr);
        // BitBtn8 edits the current row, which after loading is the first one, id 1. Waiting for
        // its name makes sure the load cannot overwrite the text typed below.
        ASSERT_TRUE(WaitFor([&] { return editor->Edit1->text() == QStringLiteral("货架"); }));
        // The first try names the other style: the editor says so and stays open.
        QTimer answer;
        // The refusal opens while this script step is still running, so the script cannot answer
        // it; this timer does, and it ends with the step.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                refusal = box->text();
                box->accept();
            }
        });
        answer.start(10);
        // This name belongs to style 2, so saving it for style 1 must fail.
        editor->Edit1->setText(QStringLiteral("吊牌"));
        editor->BitBtn2->click();
        // The refusal may come after the click has returned; its recorded text is the sign that
        // the box was shown and answered.
        ASSERT_TRUE(WaitFor([&] { return !refusal.isEmpty(); }));
        // The second try uses the same editor, which works only because the refusal left it open.
        editor->Edit1->setText(QStringLiteral("货架二"));
        editor->Edit4->setText(QStringLiteral("二楼"));
        editor->BitBtn2->click();
    });

    list.BitBtn8->click();

    EXPECT_EQ(refusal, QStringLiteral("保存失败！样式名称重复！"));
    // The renamed row keeps its place at the top, and the other style is untouched.
    EXPECT_EQ(GridColumn(QStringLiteral("stylename")), QStringList({"货架二", "吊牌"}));
    EXPECT_EQ(GridColumn(QStringLiteral("remark")).first(), QStringLiteral("二楼"));
    EXPECT_EQ(RowTexts(QStringLiteral("select stylename,remark from pr_printcfg where printcfgid=1")),
              QStringList({"货架二|二楼"}));
}

// Rows 1 and 3 ticked, the database refuses row 3: row 1 goes with its file, row 3 stays and is listed.
TEST_F(PrintStyleFormsTest, DeleteWorksTheTickedRowsAndListsTheRefusedOnes)
{
    for (int id : {1, 2, 3})
        AddStyle(id, QStringLiteral("样式%1").arg(id), QStringLiteral("aa_barcode%1.lbt").arg(id));
    // SQLite's raise(abort) undoes just the statement that fired the trigger. Row 1 can therefore
    // be gone while row 3 stays only if each row is deleted by its own statement.
    Exec(QStringLiteral("create trigger refuse before delete on pr_printcfg when old.printcfgid=3 "
                        "begin select raise(abort,'refused'); end"));
    Open();
    // Grid rows count from 0, so rows 0 and 2 are ids 1 and 3. Row 1 is cleared explicitly so that
    // no earlier selection takes id 2 along.
    list.cxGDBTV_M->SetRowSelected(1, false);
    list.cxGDBTV_M->SetRowSelected(0, true);
    list.cxGDBTV_M->SetRowSelected(2, true);
    QString failures;
    bool deleted = false;
    QObject::connect(&list, &TFrm_PR_PrintCfgList::Deleted, [&] { deleted = true; });
    testsupport::ModalScript script;
    // The confirmation comes first, then the dialog that lists the rows the database refused.
    script.ThenMessage(QMessageBox::Yes).Then([&](QWidget *w) {
        auto *dialog = qobject_cast<TFrm_Clt_ShowBillInfo *>(w);
        ASSERT_NE(dialog, nullptr);
        failures = dialog->Memo1->toPlainText();
        dialog->accept();
    });

    list.BitBtn7->click();
    // The deletion may still be running when the click returns, so the checks wait for the list's
    // Deleted signal.
    ASSERT_TRUE(WaitFor([&] { return deleted; }));

    EXPECT_EQ(failures.trimmed(), QStringLiteral("序号3：删除失败！"));
    EXPECT_EQ(GridColumn(QStringLiteral("stylename")), QStringList({"样式2", "样式3"}));
    EXPECT_EQ(RowTexts(QStringLiteral("select printcfgid from pr_printcfg order by printcfgid")),
              QStringList({"2", "3"}));
    EXPECT_FALSE(QFile::exists(PrintPath(QStringLiteral("aa_barcode1.lbt"))));
    EXPECT_TRUE(QFile::exists(PrintPath(QStringLiteral("aa_barcode3.lbt"))));
}

TEST_F(PrintStyleFormsTest, DesignAndPreviewOpenOverTheStyleAndRefuseAMissingFile)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"), QStringLiteral("产品标签"));
    Open();
    QStringList opened;
    testsupport::ModalScript script;
    // One step serves both windows: the class name it records tells which one opened, and closing
    // it releases the blocked click.
    const auto closeWindow = [&](QWidget *w) {
        opened << w->metaObject()->className();
        w->close();
    };
    // Four answers for four clicks: two windows while the file exists, then two refusals once it
    // is gone.
    script.Then(closeWindow).Then(closeWindow).ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);

    list.BitBtn1->click();
    list.BitBtn5->click();
    // The row stays in the open list while its file vanishes, so both commands have to look at the
    // disk when they are clicked.
    QFile::remove(PrintPath(QStringLiteral("aa_barcode1.lbt")));
    list.BitBtn1->click();
    list.BitBtn5->click();

    EXPECT_EQ(opened, QStringList({"report::DesignerWindow", "report::PreviewWindow"}));
    EXPECT_EQ(script.Messages(), QStringList({"样式文件不存在或丢失！", "样式文件不存在或丢失！"}));
    // Neither opening the windows nor being refused leaves an entry in the log table.
    EXPECT_EQ(CountRows(QStringLiteral("xt_log")), 0);
}

TEST_F(PrintStyleFormsTest, RestoreAndExportCopyTheTemplate)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    Open();
    // With the file gone, the restore has to create it anew, and the export after it can only copy
    // the restored file.
    QFile::remove(PrintPath(QStringLiteral("aa_barcode1.lbt")));
    testsupport::ModalScript script;
    // The question and the success message belong to the restore, the last message to the export.
    script.ThenMessage(QMessageBox::Yes).ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);

    list.BitBtn9->click();
    list.ExportPrintStyle(folder.filePath(QStringLiteral("货架.lbt")));

    EXPECT_EQ(script.Messages(), QStringList({"是否确定恢复默认样式？", "恢复成功！", "导出成功！"}));
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("货架.lbt"))).size(),
              QFileInfo(SourceSampleTemplate()).size());
}

TEST_F(PrintStyleFormsTest, AnEmptyListIgnoresTheRowCommandsButRefusesWithoutTheRight)
{
    Open();
    EXPECT_EQ(testsupport::ShownNoDataText(*list.cxGDBTV_M), QStringLiteral("提示：当前没有可显示的数据！"));
    testsupport::ModalScript script;
    // This answer must stay unused through the six clicks below; it is there for the refusal at
    // the end of the test.
    script.ThenMessage(QMessageBox::Ok);
    for (QPushButton *button :
         {list.BitBtn1, list.BitBtn8, list.BitBtn4, list.BitBtn9, list.BitBtn7, list.BitBtn5})
        button->click();
    EXPECT_TRUE(script.Messages().isEmpty());

    // With any label but the administrator's, the rights list decides. The list is still empty, so
    // the message also shows that the right is checked before the command looks for a row.
    RightsLabel = QStringLiteral("其他权限");
    RightsList = QStringLiteral("0101002");
    list.BitBtn7->click();
    EXPECT_EQ(script.Messages(),
              QStringList({MessageDisplayText(
                  "操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在员工目录->员工资料->"
                  "打印配置中添加【删除】权限！")}));
}

TEST_F(PrintStyleFormsTest, TheKeyboardRunsTheListAndTheEditor)
{
    AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    AddStyle(2, QStringLiteral("吊牌"), QStringLiteral("aa_barcode2.lbt"));
    Open();
    // Focus and key handling need an active window; without one, QApplication::focusWidget() would
    // be null.
    ASSERT_TRUE(testsupport::ActivateForKeys(&list));
    const auto focused = [] { return QApplication::focusWidget(); };
    EXPECT_EQ(focused(), list.cxGDBTV_M);
    // Tab leaves the grid for the first command.
    QTest::keyClick(list.cxGDBTV_M, Qt::Key_Tab);
    EXPECT_EQ(focused(), list.BitBtn1);
    // Tab moved the focus only; the grid's current row must not change with it.
    EXPECT_EQ(list.cxGDBTV_M->currentIndex().row(), 0);

    // Enter on the focused 修改抬头 opens the editor with the focus in the name; Enter walks the boxes to
    // 保存(&S), saves nothing from the default box, and saves on the focused 保存(&S).
    testsupport::ModalScript script;
    script.Then([&](QWidget *w) {
        auto *editor = qobject_cast<TFrm_PR_PrintCfgEdit1 *>(w);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(WaitFor([&] { return focused() == editor->Edit1; }));
        EXPECT_EQ(editor->Edit1->text(), QStringLiteral("货架"));
        // The cursor stands behind the last character: 货架 has two, so the position is 2.
        EXPECT_EQ(editor->Edit1->cursorPosition(), 2);
        QWidget *from = editor->Edit1;
        // Enter goes from the name through Edit2, Edit4 and Edit3 to the save button and passes
        // over the default box, which only Tab reaches.
        for (QWidget *next :
             std::initializer_list<QWidget *>{editor->Edit2, editor->Edit4, editor->Edit3, editor->BitBtn2}) {
            QTest::keyClick(from, Qt::Key_Return);
            EXPECT_EQ(focused(), next) << from->objectName().toStdString();
            // The next key goes to the widget that really has the focus, as it would for an
            // operator.
            from = focused();
        }
        // Tab runs the same way on to the default box and the buttons and back to the name.
        EXPECT_EQ(testsupport::TabStops(editor->Edit1),
                  (QList<QWidget *>{editor->Edit2, editor->Edit4, editor->Edit3, editor->CheckBox1,
                                    editor->BitBtn2, editor->BitBtn3, editor->Edit1}));
        editor->Edit4->setText(QStringLiteral("二楼"));
        editor->CheckBox1->setFocus();
        QTest::keyClick(editor->CheckBox1, Qt::Key_Return);
        // A save would have closed the editor, so its being visible shows that Enter on the
        // default box did nothing of the kind.
        EXPECT_TRUE(editor->isVisible());
        editor->BitBtn2->setFocus();
        QTest::keyClick(editor->BitBtn2, Qt::Key_Return);
    });
    list.BitBtn8->setFocus();
    // The key press returns only after the editor has closed, so the script and the database can
    // be checked at once.
    QTest::keyClick(list.BitBtn8, Qt::Key_Return);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(RowTexts(QStringLiteral("select remark from pr_printcfg where printcfgid=1")),
              QStringList({"二楼"}));

    // Enter on 新增样式 opens a new style; Esc leaves it without saving, and Esc closes the list.
    script.Then([&](QWidget *w) {
        auto *editor = qobject_cast<TFrm_PR_PrintCfgEdit1 *>(w);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(WaitFor([&] { return focused() == editor->Edit1; }));
        // Gives Esc something to discard; had it been saved, the count below would be 3 instead of
        // 2.
        editor->Edit1->setText(QStringLiteral("价签"));
        QTest::keyClick(editor->Edit1, Qt::Key_Escape);
    });
    list.BitBtn2->setFocus();
    QTest::keyClick(list.BitBtn2, Qt::Key_Return);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(CountRows(QStringLiteral("pr_printcfg")), 2);
    // The key goes to the grid, not the window, so this also shows that the grid does not keep Esc
    // from closing the list.
    QTest::keyClick(list.cxGDBTV_M, Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
}

} // namespace
} // namespace printingtest
