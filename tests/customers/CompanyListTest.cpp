/*
 * Drives the customer list against a fixture database and compares the grid's rows, the status
 * texts and the stored rows after each command. ShownList opens the list and waits for its first
 * page; later loads go through Load, which waits for PageLoaded. Modal dialogs are answered by a
 * ModalScript that has to be filled before the command that opens them, since the command does not
 * return while a dialog is open. The fixture is created before the list in each test, so the list
 * is destroyed first. Settings read while loading, such as PageSize, are set before ShownList.
 */
#include "customers/CompanyList.h"
#include "common/FailedRowsDialog.h"
#include "common/GridExport.h"
#include "common/RightCodes.h"
#include "customers/CompanyEdit.h"
#include "dictionaries/PatchEdit.h"
#include "dictionaries/PopupEdit.h"
#include "dictionaries/TreeList.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PanelStatusBar.h"
#include "settings/GridLayoutDialog.h"
#include "uikit/Messages.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"
#include "ModalScript.h"
#include "SheetReadBack.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "base/Workers.h"

namespace
{

using testsupport::ModalScript;

// Keeps the event loop running between checks, for at most ten seconds; false means that workers
// were still running at the end.
bool WaitForIdleWorkers()
{
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000);
}

// Queues the click instead of making it, so a script step returns before the click closes its
// dialog or opens the next one on top.
void Press(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// The customer list, shown: tree, columns and the first page loaded.
struct ShownList {
    ShownList()
    {
        // The spy exists before the list is shown, so the first load cannot slip past it. EXPECT
        // is used because gtest's ASSERT macros return from the function, which a constructor does
        // not allow.
        QSignalSpy loaded(&list, &TListForm::PageLoaded);
        list.resize(1000, 600);
        list.show();
        EXPECT_TRUE(loaded.wait(10000));
        EXPECT_TRUE(WaitForIdleWorkers());
    }
    // Runs a command that loads and waits for the load.
    template <class Command> void Load(Command command)
    {
        // QSignalSpy::wait counts only signals that arrive while it waits. A command that emitted
        // PageLoaded before returning would therefore fail here, so this helper is for loads that
        // finish later. A failed ASSERT leaves only Load, and the calling test goes on.
        QSignalSpy loaded(&list, &TListForm::PageLoaded);
        command();
        ASSERT_TRUE(loaded.wait(10000));
    }
    QStringList Names() const { return Column(QStringLiteral("name")); }
    QStringList Column(const QString &field) const
    {
        QStringList values;
        for (int row = 0; row < list.cxGDBTV_M->RowCount(); ++row)
            values << list.cxGDBTV_M->Value(row, field).toString();
        return values;
    }
    // Replaces the selection, including the first row that a load selects by itself.
    void SelectRows(std::initializer_list<int> rows)
    {
        list.cxGDBTV_M->clearSelection();
        for (int row : rows)
            list.cxGDBTV_M->SetRowSelected(row, true);
    }
    QTreeWidgetItem *Node(const QString &name) const
    {
        // Searches all levels of the tree; value(0) gives null when no node has that exact name.
        const auto found = list.TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    QStringList Status() const
    {
        // The panels hold the record count, the page count and the current page, in that order.
        QStringList texts;
        for (int panel = 0; panel < 3; ++panel)
            texts << list.StatusBar1->PanelText(panel);
        return texts;
    }
    QString Buttons() const
    {
        // One digit for each button in the order first, prior, next, last, all. With several
        // pages, 00111 is the first page and 11001 the last; 00000 means that everything already
        // fits on one page.
        QString states;
        for (QToolButton *button :
             {list.SpBtFirst, list.SpBtPrior, list.SpBtNext, list.SpBtLast, list.SpBtAll})
            states += button->isEnabled() ? u'1' : u'0';
        return states;
    }
    TFrm_AA_CompanyList list;
};

// A step that reads the failed-rows dialog's lines into `text` and closes it.
ModalScript::Step ReadFailedRows(QString *text)
{
    // The step runs later, inside the dialog's event loop, so the string behind the pointer has to
    // outlive the script. Closing the dialog lets the command that opened it continue.
    return [text](QWidget *widget) {
        auto *dialog = qobject_cast<TFrm_Clt_ShowBillInfo *>(widget);
        ASSERT_NE(dialog, nullptr);
        *text = dialog->Memo1->toPlainText();
        dialog->close();
    };
}

// The customers in the order the grid lists them. The third is the stopped one, so the list opens
// with the other three, and a grid row number is not always the companyid: the last customer has
// id 4 but sits in row 2.
const QString shanghai = QStringLiteral("上海华联超市");
const QString beijing = QStringLiteral("北京京客隆");
const QString guangzhou = QStringLiteral("广州百佳");
const QString walkIn = QStringLiteral("散客");

} // namespace

TEST(CustomerList, ShowsActiveCustomersThenFiltersByStatusCategoryAndSearch)
{
    CustomerFixture fixture;
    ShownList shown;
    TFrm_AA_CompanyList &list = shown.list;
    EXPECT_EQ(shown.Names(), (QStringList{shanghai, beijing, walkIn}));
    // The list opens restricted to customers whose stop flag is 0; 1=1 stands in for the absent
    // search.
    EXPECT_EQ(list.WhereClause, QStringLiteral("1=1 and a.useflag=0"));
    EXPECT_EQ(list.cxGDBTV_M->Columns().front().caption, QStringLiteral("客户编号"));
    EXPECT_EQ(shown.Column(QStringLiteral("by_companytype")).front(), QStringLiteral("华东"));
    EXPECT_EQ(list.TreeView1->topLevelItem(0)->text(0), QStringLiteral("全部"));

    shown.Load([&] { list.RadioButton3->click(); });
    EXPECT_EQ(shown.Names(), QStringList{guangzhou});

    // A category takes its subcategories; the search looks within it, a status click drops the search.
    shown.Load([&] { list.RadioButton1->click(); });
    // Setting the current node does not load by itself; the click handler called next does.
    list.TreeView1->setCurrentItem(shown.Node(QStringLiteral("批发")));
    shown.Load([&] { list.TreeView1Click(); });
    EXPECT_EQ(shown.Names(), (QStringList{shanghai, beijing}));
    list.ComboBox1->setCurrentIndex(CustomerSearchContact);
    list.Edit1->setText(QStringLiteral("李"));
    shown.Load([&] { list.SpeedButton3Click(); });
    EXPECT_EQ(shown.Names(), QStringList{beijing});
    // This button is already chosen, yet the click loads again and drops the search condition. The
    // typed text stays in the box, as checked below.
    shown.Load([&] { list.RadioButton1->click(); });
    EXPECT_EQ(shown.Names(), (QStringList{shanghai, beijing}));
    EXPECT_EQ(list.Edit1->text(), QStringLiteral("李"));

    // 显示全部 ignores 查询 and reloads when chosen.
    list.ComboBox1->setCurrentIndex(CustomerSearchShowAll);
    // Nothing may load here, so the wait is expected to run out after 300 ms. It would also catch
    // a load started by the index change above.
    QSignalSpy loaded(&list, &TListForm::PageLoaded);
    list.SpeedButton3Click();
    EXPECT_FALSE(loaded.wait(300));
    shown.Load([&] { list.ComboBox1Change(); });
    EXPECT_EQ(list.SearchCondition, QStringLiteral("1=1"));
    list.TreeView1->setCurrentItem(list.TreeView1->topLevelItem(0));
    shown.Load([&] { list.TreeView1Click(); });
    // RadioButton1 adds no condition on the stop flag, so the stopped customer is counted too and
    // all four appear.
    EXPECT_EQ(shown.Names().size(), 4);
    EXPECT_EQ(list.WhereClause, QStringLiteral("1=1"));

    // A searched value is found as typed and joins the status and category.
    list.TreeView1->setCurrentItem(shown.Node(QStringLiteral("批发")));
    list.ComboBox1->setCurrentIndex(CustomerSearchNumber);
    list.Edit1->setText(QStringLiteral("KH000"));
    shown.Load([&] { list.SpeedButton3Click(); });
    // The category is matched by the start of its level code: 01% takes 批发 itself and the nodes
    // below it, which is how a customer filed under 华东 is found. No stop flag appears because
    // RadioButton1 is still chosen.
    EXPECT_EQ(list.WhereClause,
              QStringLiteral(" a.tablecode like '%KH000%' escape '\\' and b.levelcode like '01%'"));
    EXPECT_EQ(shown.Names(), (QStringList{shanghai, beijing}));
    // Both wildcards of LIKE are in the text. Unescaped, KH_000% would match KH00001, with _
    // taking the first 0, 000 the next three and % the final 1; the empty result shows that they
    // are taken literally.
    list.Edit1->setText(QStringLiteral("KH_000%"));
    shown.Load([&] { list.SpeedButton3Click(); });
    EXPECT_TRUE(shown.Names().isEmpty());
}

TEST(CustomerList, PagesThroughTheCustomers)
{
    CustomerFixture fixture;
    // Set before the list is created, because its constructor already loads the first page. Three
    // active customers at two a page give two pages, the second with one row.
    PageSize = 2;
    ShownList shown;
    TFrm_AA_CompanyList &list = shown.list;
    EXPECT_EQ(shown.Names(), (QStringList{shanghai, beijing}));
    EXPECT_EQ(shown.Status(), (QStringList{QStringLiteral("总记录：3"), QStringLiteral("总页数：2"),
                                           QStringLiteral("当前页：1")}));
    EXPECT_EQ(shown.Buttons(), QStringLiteral("00111"));
    shown.Load([&] { list.SpBtNext->click(); });
    EXPECT_EQ(shown.Names(), QStringList{walkIn});
    EXPECT_EQ(shown.Buttons(), QStringLiteral("11001"));
    shown.Load([&] { list.SpBtPrior->click(); });
    EXPECT_EQ(shown.Buttons(), QStringLiteral("00111"));
    shown.Load([&] { list.SpBtAll->click(); });
    EXPECT_EQ(shown.Names().size(), 3);
    EXPECT_EQ(shown.Buttons(), QStringLiteral("00000"));
    EXPECT_EQ(shown.Status()[1], QStringLiteral("总页数：1"));
    // A load with rows ends on the first row.
    EXPECT_EQ(list.cxGDBTV_M->currentIndex().row(), 0);

    shown.Load([&] { list.RadioButton3->click(); });
    EXPECT_EQ(shown.Buttons(), QStringLiteral("00000"));
    list.ComboBox1->setCurrentIndex(CustomerSearchName);
    list.Edit1->setText(QStringLiteral("无此客户"));
    shown.Load([&] { list.SpeedButton3Click(); });
    // An empty result counts zero pages, while the current page still reads 1.
    EXPECT_EQ(shown.Status(), (QStringList{QStringLiteral("总记录：0"), QStringLiteral("总页数：0"),
                                           QStringLiteral("当前页：1")}));
}

TEST(CustomerList, DeletesSelectedRowsBottomUpAndListsTheRefusedOne)
{
    CustomerFixture fixture;
    // Makes the database itself refuse one of the three deletions, so the batch has to carry on
    // past a failure.
    CustomerFixture::Exec(QStringLiteral("create trigger keep_beijing before delete on aa_company "
                                         "when old.companyid=2 begin select raise(abort,'kept'); end"));
    ShownList shown;
    TFrm_AA_CompanyList &list = shown.list;
    shown.SelectRows({0, 1, 2});
    QString failures;
    ModalScript script;
    script.ThenMessage(QMessageBox::Yes).Then(ReadFailedRows(&failures));
    QSignalSpy deleted(&list, &TListForm::RowsDeleted);
    list.SpBtDeleteClick();
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("是否确定删除？")});
    // The number reported is the row's one-based position when the command started: grid row 1 is
    // reported as 2, although it ends up as row 0 once the others are gone.
    EXPECT_EQ(failures.trimmed(), QStringLiteral("序号2：删除失败！"));
    EXPECT_EQ(shown.Names(), QStringList{beijing});
    EXPECT_TRUE(list.cxGDBTV_M->IsRowSelected(0));
    // The refused customer and the stopped one, which was never listed.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_company")), 2);
}

TEST(CustomerList, BatchChangesStopFlagAndCategoryInPlace)
{
    CustomerFixture fixture;
    ShownList shown;
    TFrm_AA_CompanyList &list = shown.list;
    shown.SelectRows({0, 1});
    {
        ModalScript script;
        script.Then([](QWidget *widget) {
            auto *dialog = qobject_cast<TFrm_AA_PatchEdit1 *>(widget);
            ASSERT_NE(dialog, nullptr);
            // The dialog already proposes the stop state, so the step only has to confirm it.
            EXPECT_EQ(dialog->BoxGoodsFlag->currentText(), QStringLiteral("停用"));
            Press(dialog->BitBtn2);
        });
        QSignalSpy changed(&list, &TFrm_AA_CompanyList::RowsChanged);
        list.N2Click();
        ASSERT_TRUE(changed.wait(10000));
    }
    // Adding 0 makes SQLite return the flag as a number whatever form it is stored in. The time is
    // the fixture's fixed one, so it can be compared exactly.
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select useflag+0,updatetime,updateop from aa_company "
                                                   "where companyid in (1,2)")),
              (QStringList{QStringLiteral("1|2024-06-01 09:30:15|管理员"),
                           QStringLiteral("1|2024-06-01 09:30:15|管理员")}));
    // The batch command leaves its choice in these members: the value, the column to write and the
    // text to show. The text field is empty here because the flag has no separate caption column;
    // the category change below names by_companytype.
    EXPECT_EQ(
        std::tuple(list.BatchKind, list.BatchValue, list.BatchKeyField, list.BatchText, list.BatchTextField),
        std::tuple(-11, 1, QStringLiteral("useflag"), QStringLiteral("停用"), QString()));
    // The rows stay listed under 正常 until the next load, with their new flag.
    EXPECT_EQ(shown.Names(), (QStringList{shanghai, beijing, walkIn}));
    EXPECT_EQ(list.cxGDBTV_M->Value(0, QStringLiteral("useflag")).toBool(), true);
    EXPECT_TRUE(list.cxGDBTV_M->IsRowSelected(1));

    // Picking the root takes the customers out of every category.
    {
        ModalScript script;
        script.Then([](QWidget *widget) {
            auto *tree = qobject_cast<TFrm_Clt_TreeList *>(widget);
            ASSERT_NE(tree, nullptr);
            // The tree is filled after the dialog opens, so the root can be picked only once it
            // exists and the workers have ended.
            ASSERT_TRUE(QTest::qWaitFor([tree] { return tree->TreeView1->topLevelItemCount() > 0; }));
            ASSERT_TRUE(WaitForIdleWorkers());
            tree->TreeView1->setCurrentItem(tree->TreeView1->topLevelItem(0));
            Press(tree->SpeedButton1);
        });
        QSignalSpy changed(&list, &TFrm_AA_CompanyList::RowsChanged);
        // Works on rows 0 and 1 again, since their selection outlives the first change.
        list.N20Click();
        ASSERT_TRUE(changed.wait(10000));
    }
    EXPECT_EQ(
        std::tuple(list.BatchKind, list.BatchValue, list.BatchKeyField, list.BatchText, list.BatchTextField),
        std::tuple(-20, 0, QStringLiteral("companytypeid"), QString(), QStringLiteral("by_companytype")));
    // Picking the root stores 0 as the category. The unselected third customer keeps its empty
    // value, which shows that only selected rows are written.
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("companytypeid"), shanghai), QStringLiteral("0"));
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("companytypeid"), beijing), QStringLiteral("0"));
    EXPECT_EQ(shown.Column(QStringLiteral("by_companytype")).mid(0, 2), (QStringList{QString(), QString()}));
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("companytypeid"), walkIn), QString());

    // Cancelling the tree changes nothing.
    ModalScript cancel;
    cancel.Then([](QWidget *widget) { widget->close(); });
    list.N20Click();
    // Checked without waiting, because N20Click returns only after the tree dialog has closed.
    EXPECT_TRUE(cancel.Done());
    EXPECT_TRUE(WaitForIdleWorkers());
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("companytypeid"), shanghai), QStringLiteral("0"));
}

TEST(CustomerList, BatchChangeListsTheRowsThatAreGoneAndChangesTheOthers)
{
    CustomerFixture fixture;
    ShownList shown;
    TFrm_AA_CompanyList &list = shown.list;
    shown.SelectRows({0, 2});
    // Removes the customer behind grid row 2 while the list still shows it, so the update finds no
    // row to change.
    CustomerFixture::Exec(QStringLiteral("delete from aa_company where companyid=4"));
    QString failures;
    ModalScript script;
    script.Then([](QWidget *widget) { Press(qobject_cast<TFrm_AA_PatchEdit1 *>(widget)->BitBtn2); })
        .Then(ReadFailedRows(&failures));
    QSignalSpy changed(&list, &TFrm_AA_CompanyList::RowsChanged);
    list.N2Click();
    ASSERT_TRUE(changed.wait(10000));
    // Row 2 is reported by its one-based number, 3. The failed row stays listed and selected, and
    // the other selected row is changed all the same.
    EXPECT_EQ(failures.trimmed(), QStringLiteral("序号：3：保存失败！该资料不存在！"));
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("useflag+0"), shanghai), QStringLiteral("1"));
    EXPECT_EQ(shown.Names(), (QStringList{shanghai, beijing, walkIn}));
    EXPECT_TRUE(list.cxGDBTV_M->IsRowSelected(2));
}

TEST(CustomerList, ExportsTheShownCustomers)
{
    CustomerFixture fixture;
    QTemporaryDir dir;
    ShownList shown;
    ModalScript script;
    QString suggested;
    // The chosen name has no extension; the file read back below is 客户.xlsx, so the export adds
    // it. The second argument receives the name the file dialog proposed.
    script.ThenChooseFile(dir.filePath(QStringLiteral("客户")), &suggested).ThenMessage(QMessageBox::Ok);
    // A load selects its first row; with nothing ticked every row goes out.
    shown.list.cxGDBTV_M->clearSelection();
    shown.list.N8->trigger();
    EXPECT_TRUE(suggested.startsWith(QStringLiteral("客户目录_20240601093015"))) << suggested.toStdString();
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].startsWith(QStringLiteral("导出成功！")));
    const testsupport::ReadSheet read =
        testsupport::ReadBackSheet(QStringLiteral("xlsx"), dir.filePath(QStringLiteral("客户.xlsx")));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // One heading row and the three active customers.
    ASSERT_EQ(read.rows.size(), 4u);
    EXPECT_EQ(read.rows[0][1].value.toString(), QStringLiteral("客户名称"));
    EXPECT_EQ(read.rows[1][1].value.toString(), shanghai);
}

TEST(CustomerList, CommandsWithoutTheirRightAreRefusedEvenOnAnEmptyList)
{
    CustomerFixture fixture;
    CustomerFixture::Exec(QStringLiteral("delete from aa_company"));
    // This right is none of those the commands below ask for, so each of them has to be refused.
    CustomerFixture::LoginWithRights(QStringLiteral("0100502"));
    ShownList shown;
    TFrm_AA_CompanyList &list = shown.list;
    // Each command is paired with the right that its refusal has to name. The table is empty, so a
    // command that looked at the rows before the right would show no refusal.
    const std::pair<QString, std::function<void()>> commands[] = {
        {QStringLiteral("0100503"), [&] { list.SpBtAddClick(); }},
        {QStringLiteral("0100504"), [&] { list.SpBtEditClick(); }},
        {QStringLiteral("0100505"), [&] { list.SpBtDeleteClick(); }},
        {QStringLiteral("0100504"), [&] { list.N2Click(); }},
        {QStringLiteral("0100504"), [&] { list.N20Click(); }},
        {QStringLiteral("0100506"), [&] { list.N8->trigger(); }},
        {QStringLiteral("0101403"), [&] { list.N1Click(); }},
    };
    for (const auto &[code, command] : commands) {
        SCOPED_TRACE(code.toStdString());
        // A fresh script for each command, so that an answer left unused by one cannot serve the
        // next.
        ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        command();
        EXPECT_EQ(script.Messages(), QStringList{MessageDisplayText(RightRefusalText(code))});
    }
    // With the rights, the commands that change rows do nothing on an empty list.
    CustomerFixture::LoginWithRights(QStringLiteral("0100502-0100504-0100505"));
    // Armed only to notice a message: Done stays false as long as no dialog has used up the
    // answer. The short wait lets a late one appear.
    ModalScript none;
    none.ThenMessage(QMessageBox::Ok);
    list.SpBtEditClick();
    list.SpBtDeleteClick();
    list.N2Click();
    QTest::qWait(50);
    EXPECT_FALSE(none.Done());
}

TEST(CustomerList, AddsAndEditsThroughTheEditorWithoutReloading)
{
    CustomerFixture fixture;
    ShownList shown;
    TFrm_AA_CompanyList &list = shown.list;
    // This category has no customers yet, so the grid starts empty and the new row has to come
    // from the editor. The category is also the one the editor is expected to preselect.
    list.TreeView1->setCurrentItem(shown.Node(QStringLiteral("零售")));
    shown.Load([&] { list.TreeView1Click(); });
    EXPECT_TRUE(shown.Names().isEmpty());

    ModalScript add;
    add.Then([](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_AA_CompanyEdit1 *>(widget);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(WaitForIdleWorkers());
        EXPECT_EQ(editor->Box_Goodstype->Text(), QStringLiteral("零售"));
        editor->Edit1->setText(QStringLiteral("深圳万家"));
        editor->Edit5->setText(QStringLiteral("周敏"));
        Press(editor->BitBtn2);
    });
    list.SpBtAddClick();
    ASSERT_TRUE(add.Done());
    EXPECT_EQ(
        CustomerFixture::Row(QStringLiteral("tablecode,companytypeid,linkman"), QStringLiteral("深圳万家")),
        QStringLiteral("KH00004|3|周敏"));
    // The row, its automatic number and its category name are in the grid although no load was
    // awaited after the save.
    EXPECT_EQ(shown.Names(), QStringList{QStringLiteral("深圳万家")});
    EXPECT_EQ(shown.Column(QStringLiteral("tablecode")), QStringList{QStringLiteral("KH00004")});
    EXPECT_EQ(shown.Column(QStringLiteral("by_companytype")), QStringList{QStringLiteral("零售")});

    ModalScript edit;
    edit.Then([](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_AA_CompanyEdit1 *>(widget);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(WaitForIdleWorkers());
        EXPECT_EQ(editor->Edit1->text(), QStringLiteral("深圳万家"));
        EXPECT_EQ(editor->LB_UpdateLog->text(), QStringLiteral("管理员最后更新于2024-06-01 09:30:15"));
        editor->Edit4->setText(QStringLiteral("0755-5550199"));
        Press(editor->BitBtn2);
    });
    list.cxGDBTV_M->selectRow(0);
    list.SpBtEditClick();
    ASSERT_TRUE(edit.Done());
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("phone"), QStringLiteral("深圳万家")),
              QStringLiteral("0755-5550199"));
    EXPECT_EQ(shown.Column(QStringLiteral("phone")), QStringList{QStringLiteral("0755-5550199")});
}

namespace
{

// A step that presses a button of the column layout dialog once its load has ended.
template <class Button> ModalScript::Step PressInLayoutDialog(Button *TFrm_Clt_GridCfg::*button)
{
    // Taking a pointer to member lets one step serve buttons of different types, and the button is
    // looked up only when the dialog exists.
    return [button](QWidget *widget) {
        auto *dialog = qobject_cast<TFrm_Clt_GridCfg *>(widget);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->Workers.Idle(); }, 10000));
        Press(dialog->*button);
    };
}

} // namespace

TEST(CustomerList, ColumnLayoutChangeRebuildsTheColumnsOnTheSamePage)
{
    CustomerFixture fixture;
    // With two rows a page the second page holds just the last customer, which tells it apart from
    // the first after the rebuild.
    PageSize = 2;
    // The operator's own layout shows two columns.
    CustomerFixture::Exec(QStringLiteral(
        "insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag,m_colcaption,m_colwidth,d_colcaption,"
        "d_colproperties,s_truecolname,d_readonly) "
        "values(1,'客户目录主项',1,1,'编号',90,'客户编号',0,'tablecode',1),"
        "(1,'客户目录主项',2,1,'名称',160,'客户名称',0,'name',1)"));
    ShownList shown;
    TFrm_AA_CompanyList &list = shown.list;
    EXPECT_EQ(list.cxGDBTV_M->Columns().size(), 2u);
    shown.Load([&] { list.SpBtNext->click(); });

    // Leaving the dialog without a change reloads nothing.
    ModalScript unchanged;
    unchanged.Then(PressInLayoutDialog(&TFrm_Clt_GridCfg::BitBtn3));
    // Watches the columns rather than the page; the wait is expected to run out.
    QSignalSpy columns(&list, &TFrm_AA_CompanyList::ColumnsLoaded);
    list.N1Click();
    EXPECT_FALSE(columns.wait(300));

    // Restoring the defaults brings the shipped columns back on the page shown.
    ModalScript restore;
    // Three steps in order: ask for the defaults, confirm the question, then leave by the same
    // button as before. This time leaving triggers the reload.
    restore.Then(PressInLayoutDialog(&TFrm_Clt_GridCfg::SpeedButton7))
        .ThenMessage(QMessageBox::Yes)
        .Then(PressInLayoutDialog(&TFrm_Clt_GridCfg::BitBtn3));
    QSignalSpy loaded(&list, &TListForm::PageLoaded);
    list.N1Click();
    ASSERT_TRUE(loaded.wait(10000));
    // Up from the two columns of the operator's layout. A reload that went back to page 1 would
    // show two other customers here.
    EXPECT_EQ(list.cxGDBTV_M->Columns().size(), 17u);
    EXPECT_EQ(shown.Names(), QStringList{walkIn});
    EXPECT_EQ(shown.Status()[2], QStringLiteral("当前页：2"));
}
