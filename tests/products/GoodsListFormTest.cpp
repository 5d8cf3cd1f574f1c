// The product list: first show, conditions, paging, batch changes, delete with a failure list, export and
// the product history.

#include "dictionaries/PatchEdit.h"
#include "dictionaries/TreeList.h"
#include "login/OperationLogDialog.h"
#include "platform/ui/GridCellDelegates.h"
#include "platform/ui/PanelStatusBar.h"
#include "products/GoodsNumberFormats.h"

#include "FormHelpers.h"
#include "NoDataProbe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// Opens the product list over 40 products, enough for a second page. The tests change conditions
// or call commands, wait for a signal or through ShownList::Load for the background work to end,
// and then compare the grid, the status bar and the tables.
class GoodsListFormTest : public ::testing::Test
{
  protected:
    GoodsListFormTest()
    {
        ProductFixture::AddCategories();
        ProductFixture::AddProducts(40); // 32 in use, 8 stopped
    }
    ~GoodsListFormTest() override { WaitForIdleWorkers(); }

    // Joins the three status panels with blanks, so total, page count and current page can be
    // compared as one text.
    static QString Status(TFrm_AA_GoodsList &list)
    {
        QStringList panels;
        for (int i = 0; i < 3; ++i)
            panels << list.StatusBar1->PanelText(i);
        return panels.join(u' ');
    }
    ProductFixture fixture;
};

} // namespace

TEST_F(GoodsListFormTest, FirstShowPagesThroughProductsInUse)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    TFrm_AA_GoodsList &list = shown.list;
    // The condition of a fresh list leaves out stopped products, which makes 32 of the 40.
    EXPECT_EQ(list.BuildGoodsCondition(), QStringLiteral("1=1 and a.useflag=0"));
    EXPECT_EQ(list.DateTimePicker1->date().day(), 1);
    EXPECT_EQ(list.Box_UseFlag->currentText(), QStringLiteral("正常"));
    EXPECT_EQ(Status(list), QStringLiteral("总记录：32 总页数：2 当前页：1"));
    EXPECT_EQ(shown.Codes().first(), QStringLiteral("CP00001"));
    EXPECT_TRUE(list.SpBtNext->isEnabled());
    EXPECT_FALSE(list.SpBtPrior->isEnabled());
    EXPECT_EQ(list.cxGDBTV_M->Columns().front().caption, QStringLiteral("产品编号"));
    EXPECT_EQ(testsupport::ShownNoDataText(*list.cxGDBTV_M), QString());

    ASSERT_TRUE(shown.Load(&TFrm_AA_GoodsList::LoadNextPage));
    // The first page took 30 rows. CP00040 is stopped, so 38 and 39 are the last two in use.
    EXPECT_EQ(shown.Codes(), QStringList({QStringLiteral("CP00038"), QStringLiteral("CP00039")}));
    EXPECT_FALSE(list.SpBtNext->isEnabled());
    EXPECT_TRUE(list.SpBtFirst->isEnabled());
    // Loading everything puts the 32 rows on a single page, after which the button for it has
    // nothing left to do and is disabled.
    ASSERT_TRUE(shown.Load(&TFrm_AA_GoodsList::LoadAllRows));
    EXPECT_EQ(list.cxGDBTV_M->RowCount(), 32);
    EXPECT_FALSE(list.SpBtAll->isEnabled());
    EXPECT_EQ(Status(list), QStringLiteral("总记录：32 总页数：1 当前页：1"));
}

TEST_F(GoodsListFormTest, ColumnsComeFromTheLayoutAndARebuildKeepsThePage)
{
    // Changed before the list opens, so the first page holds a product never printed in row 0 and
    // one printed three times in row 1.
    ProductFixture::Exec(QStringLiteral("update aa_goods set printqty=3 where goodsid=2"));
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    TFrm_AA_GoodsList &list = shown.list;
    ui::GridView &view = *list.cxGDBTV_M;
    // Returns a copy of the column. A missing field is reported with ADD_FAILURE and an empty
    // column, because a fatal gtest assertion cannot be used in a function that returns a value.
    const auto columnOf = [&view](const char *field) {
        for (const ui::GridColumnSpec &column : view.Columns())
            if (column.fieldName == QLatin1String(field))
                return column;
        ADD_FAILURE() << "no column " << field;
        return ui::GridColumnSpec();
    };
    // The default layout's shown columns in m_colno order, currency formats by their keys.
    ASSERT_GE(view.Columns().size(), 3u);
    EXPECT_EQ(view.Columns()[1].fieldName, QStringLiteral("name"));
    EXPECT_EQ(view.Columns()[2].caption, QStringLiteral("助记码"));
    EXPECT_EQ(columnOf("qty").displayFormat, FormatForDecimals(0));
    EXPECT_EQ(columnOf("printcnt").displayFormat, QStringLiteral("#,##0"));

    // 打印状态: a product never printed shows the picture and "待打印", a printed one nothing.
    const ui::GridCellDelegate *status =
        view.ColumnDelegate(list.FDM_Master1.FindField(QStringLiteral("printqty")));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->ColumnSpec().kind, ui::GridEditorKind::ImageCombo);
    EXPECT_EQ(status->CellText(view.Value(0, QStringLiteral("printqty"))), QStringLiteral("待打印"));
    EXPECT_FALSE(view.ImageComboItems(QStringLiteral("printqty")).front().image.isNull());
    // The row keeps the raw count 3. It is the delegate that turns it into an empty text, so code
    // reading the grid's value still gets the number.
    EXPECT_EQ(view.Value(1, QStringLiteral("printqty")).toInt(), 3);
    EXPECT_EQ(status->CellText(view.Value(1, QStringLiteral("printqty"))), QString());

    // After a change of the layout the columns are built again over the page that was shown.
    ASSERT_TRUE(shown.Load(&TFrm_AA_GoodsList::LoadNextPage));
    // Watches for the page that ReloadColumns loads by itself. The second page is opened first
    // because falling back to page 1 would otherwise go unnoticed.
    QSignalSpy reloaded(&list, &TListForm::PageLoaded);
    list.ColumnSetupMode = 1;
    list.ReloadColumns();
    ASSERT_TRUE(reloaded.wait(15000));
    EXPECT_EQ(Status(list), QStringLiteral("总记录：32 总页数：2 当前页：2"));
    EXPECT_EQ(shown.Codes().front(), QStringLiteral("CP00038"));

    // The list is never smaller than 835 x 500.
    list.resize(600, 300);
    // The resize asked for less than the minimum in both directions, so the window stops at its
    // limits.
    EXPECT_GE(list.width(), 835);
    EXPECT_GE(list.height(), 500);
}

TEST_F(GoodsListFormTest, ConditionsNarrowTheList)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    TFrm_AA_GoodsList &list = shown.list;
    ProductFixture::Exec(QStringLiteral("update aa_goods set name='O''Neil 茶' where goodsid=7"));

    struct Case {
        const char *what;
        std::function<void()> set;
        int rows;
    };
    // The cases run in order and build on each other: a setting stays until a later case undoes
    // it. With 饮料 still chosen, for example, 11 products in use and 3 stopped make the 14 of
    // "every use flag".
    const Case cases[] = {
        {"category subtree", [&] { list.TreeView1->setCurrentItem(shown.Node(QStringLiteral("食品"))); }, 22},
        {"child category", [&] { list.TreeView1->setCurrentItem(shown.Node(QStringLiteral("饮料"))); }, 11},
        {"every use flag", [&] { list.Box_UseFlag->setCurrentIndex(0); }, 14},
        {"stopped", [&] { list.Box_UseFlag->setCurrentIndex(2); }, 3},
        {"name with a quote",
         [&] {
             // Back to the root, which lifts the category chosen by the earlier cases.
             list.TreeView1->setCurrentItem(list.TreeView1->topLevelItem(0));
             list.Box_UseFlag->setCurrentIndex(0);
             list.CheckBox[2]->setChecked(true);
             list.Edit2->setText(QStringLiteral("O'Neil"));
         },
         1},
        {"ticked, but empty", [&] { list.Edit2->clear(); }, 40},
        {"code contains",
         [&] {
             list.CheckBox[2]->setChecked(false);
             list.CheckBox[1]->setChecked(true);
             // Matches anywhere in the code: CP00001 contains 0001, and so do CP00010 to CP00019,
             // which makes 11.
             list.Edit5->setText(QStringLiteral("0001"));
         },
         11},
        {"update days, both ends included",
         [&] {
             list.CheckBox[1]->setChecked(false);
             list.CheckBox[0]->setChecked(true);
             list.DateTimePicker1->setDate(QDate(2024, 5, 2));
             list.DateTimePicker2->setDate(QDate(2024, 5, 3));
         },
         4},
        {"fuzzy",
         [&] {
             list.CheckBox[0]->setChecked(false);
             list.CheckBox[15]->setChecked(true);
             // Found through the initials and in either case: CP1 and CP10 to CP19 are 11
             // products. The codes themselves have zeros after CP and do not match.
             list.Edit9->setText(QStringLiteral("cp1"));
         },
         11},
        {"nothing matches", [&] { list.Edit9->setText(QStringLiteral("没有")); }, 0},
    };
    for (const Case &c : cases) {
        c.set();
        ASSERT_TRUE(shown.Load(&TFrm_AA_GoodsList::SpeedButton28Click)) << c.what;
        EXPECT_EQ(list.StatusBar1->PanelText(0), QStringLiteral("总记录：%1").arg(c.rows))
            << c.what << " " << list.StatusBar1->PanelText(0).toStdString();
    }
    // An empty result counts no pages, yet the current page stays 1.
    EXPECT_EQ(Status(list), QStringLiteral("总记录：0 总页数：0 当前页：1"));
    for (QToolButton *button : {list.SpBtFirst, list.SpBtPrior, list.SpBtNext, list.SpBtLast, list.SpBtAll})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_EQ(testsupport::ShownNoDataText(*list.cxGDBTV_M), QStringLiteral("提示：当前没有可显示的数据！"));

    // 全勾 and 全清 leave the use-flag box ticked.
    list.SpeedButton27Click();
    EXPECT_TRUE(list.CheckBox[16]->isChecked());
    list.SpeedButton26Click();
    EXPECT_TRUE(list.CheckBox[5]->isChecked());
}

TEST_F(GoodsListFormTest, ASearchPagesThroughItsRowsAndSeesChangesMadeWhileTheListIsOpen)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    TFrm_AA_GoodsList &list = shown.list;
    // Waiting here makes sure the changes below come after the index was read, so the search has
    // to pick them up afterwards.
    ASSERT_TRUE(WaitForIdleWorkers()); // the search index has been read
    // Product 2 stops matching and product 41 starts to, so the total remains 32. The rows tell
    // the difference: CP00002 is gone and NEW1 is the last one.
    ProductFixture::Exec(QStringLiteral("update aa_goods set namecode='X' where goodsid=2"));
    ProductFixture::Exec(QStringLiteral("insert into aa_goods(goodsid,tablecode,name,namecode,useflag) "
                                        "values(41,'NEW1','新品','cp41',0)"));

    list.CheckBox[2]->setChecked(true);
    list.Edit2->setText(QStringLiteral("cp")); // the initials "CP<n>" of products in use, in any case
    ASSERT_TRUE(shown.Load(&TFrm_AA_GoodsList::SpeedButton28Click));
    EXPECT_EQ(Status(list), QStringLiteral("总记录：32 总页数：2 当前页：1"));
    EXPECT_EQ(shown.Codes().mid(0, 3),
              (QStringList{QStringLiteral("CP00001"), QStringLiteral("CP00003"), QStringLiteral("CP00004")}));
    ASSERT_TRUE(shown.Load(&TFrm_AA_GoodsList::LoadLastPage));
    EXPECT_EQ(Status(list), QStringLiteral("总记录：32 总页数：2 当前页：2"));
    // Without product 2, the first 30 matches reach up to CP00038, which leaves these two for the
    // second page.
    EXPECT_EQ(shown.Codes(), (QStringList{QStringLiteral("CP00039"), QStringLiteral("NEW1")}));
    // Every row of the search, read by the database instead.
    ASSERT_TRUE(shown.Load(&TFrm_AA_GoodsList::LoadAllRows));
    EXPECT_EQ(list.cxGDBTV_M->RowCount(), 32);
}

TEST_F(GoodsListFormTest, BatchChangesOfColourAndCategory)
{
    // Added before the list is opened. The colour is not a default and no fixture product uses it,
    // so it can reach a product through the batch change alone.
    ProductFixture::Exec(QStringLiteral(
        "insert into aa_color(colorid,name,namecode,defaultflag,useflag) values(901,'湖蓝','LS',0,0)"));
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    TFrm_AA_GoodsList &list = shown.list;
    list.cxGDBTV_M->SetRowSelected(0, true);
    // Rows 0 and 2 are selected and row 1 is left out on purpose, to show that the change follows
    // the selection and not the range between.
    list.cxGDBTV_M->SetRowSelected(2, true);

    testsupport::ModalScript script;
    script.Then([](QWidget *widget) {
        auto *dialog = qobject_cast<TFrm_AA_PatchEdit1 *>(widget);
        ASSERT_NE(dialog, nullptr);
        // The dialog's choices arrive after it is shown, so the new colour is awaited before it is
        // picked.
        ASSERT_TRUE(QTest::qWaitFor(
            [dialog] { return dialog->BoxGoodsFlag->findText(QStringLiteral("湖蓝")) >= 0; }, 5000));
        dialog->BoxGoodsFlag->setCurrentIndex(dialog->BoxGoodsFlag->findText(QStringLiteral("湖蓝")));
        dialog->BitBtn2->click();
    });
    // Connected before the update starts, since the rows are changed in the background and the
    // signal reports the end.
    QSignalSpy ended(&list, &TFrm_AA_GoodsList::RowsChanged);
    list.StartBatchUpdate(4, QStringLiteral("colorid"));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(list.cxGDBTV_M->Value(0, QStringLiteral("color_name")).toString(), QStringLiteral("湖蓝"));
    EXPECT_EQ(list.cxGDBTV_M->Value(1, QStringLiteral("color_name")).toString(), QStringLiteral("红色"));
    // The expected "2|1" means two products with one update time between them: the batch stamps
    // its rows with the same moment.
    EXPECT_EQ(
        testsupport::RowTexts(QStringLiteral("select count(*),count(distinct updatetime) from aa_goods where "
                                             "color_name='湖蓝' and updateop='管理员'")),
        QStringList({QStringLiteral("2|1")}));

    // The category picker's root takes the category away.
    testsupport::ModalScript pick;
    pick.Then([](QWidget *widget) {
        auto *tree = widget->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([tree] { return tree->topLevelItemCount() > 0; }, 30000));
        tree->setCurrentItem(tree->topLevelItem(0));
        static_cast<TFrm_Clt_TreeList *>(widget)->PickNode();
    });
    QSignalSpy endedAgain(&list, &TFrm_AA_GoodsList::RowsChanged);
    // Works on the two rows still selected from the colour change, which is why two products end
    // up without a category.
    list.N20Click();
    ASSERT_TRUE(endedAgain.wait(10000));
    EXPECT_EQ(list.cxGDBTV_M->Value(0, QStringLiteral("by_goodstype")).toString(), QString());
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_goods"), QStringLiteral("goodstypeid is null")), 2);
}

TEST_F(GoodsListFormTest, DeleteListsTheProductThatFailed)
{
    // The trigger makes the database refuse to delete product 2, while its neighbours can go. One
    // failure must not undo or stop the other deletions.
    ProductFixture::Exec(
        QStringLiteral("create trigger keep_two before delete on aa_goods when old.goodsid=2 "
                       "begin select raise(abort,'kept'); end"));
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    TFrm_AA_GoodsList &list = shown.list;
    for (int row : {0, 1, 2})
        list.cxGDBTV_M->SetRowSelected(row, true);
    testsupport::ModalScript script;
    QString failures;
    // The first dialog asks for confirmation. The second shows the failures, and its text is kept
    // for checking after the delete has ended.
    script.ThenMessage(QMessageBox::Yes).Then([&failures](QWidget *widget) {
        auto *memo = widget->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        ASSERT_NE(memo, nullptr);
        failures = memo->toPlainText();
        widget->close();
    });
    QSignalSpy deleted(&list, &TListForm::RowsDeleted);
    list.SpBtDeleteClick();
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_TRUE(failures.startsWith(QStringLiteral("序号2："))) << failures.toStdString();
    // The refused product stays in the grid, followed by CP00004, because products 1 and 3 were
    // removed.
    EXPECT_EQ(shown.Codes().mid(0, 2), QStringList({QStringLiteral("CP00002"), QStringLiteral("CP00004")}));
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_goods")), 38);
    // One log entry for each product really deleted, none for the one refused.
    EXPECT_EQ(
        testsupport::CountRows(QStringLiteral("xt_log"), QStringLiteral("opcontent='【删除】产品资料'")), 2);
}

TEST_F(GoodsListFormTest, ExportHistoryAndRights)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    TFrm_AA_GoodsList &list = shown.list;
    QTemporaryDir dir;
    testsupport::ModalScript script;
    QString suggested;
    // The file is chosen without an extension and the export adds .xlsx, as the size check shows.
    // The name offered by the dialog is caught in suggested.
    script.ThenChooseFile(dir.filePath(QStringLiteral("产品")), &suggested).ThenMessage(QMessageBox::Ok);
    list.N8Click();
    EXPECT_TRUE(suggested.startsWith(QStringLiteral("产品目录_"))) << suggested.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("产品.xlsx"))).size() > 0);

    // The history needs no right; the other commands refuse.
    ProductFixture::LoginWithRights(QString());
    list.cxGDBTV_M->setCurrentIndex(list.cxGDBTV_M->model()->index(1, 0));
    // Starts at -1, which is no product's id, so a history that never opened cannot pass the check
    // for product 2.
    int billId = -1;
    testsupport::ModalScript history;
    history.Then([&billId](QWidget *widget) {
        auto *log = qobject_cast<TFrm_Clt_OpLog *>(widget);
        ASSERT_NE(log, nullptr);
        billId = log->BillId;
        // It does not close while its rows load.
        EXPECT_TRUE(QTest::qWaitFor(
            [log] {
                // qWaitFor repeats this while handling events, so the close is tried again until
                // loading has ended and the dialog accepts it.
                log->reject();
                return !log->isVisible();
            },
            30000))
            << "the history did not close once its rows had loaded";
    });
    list.N5Click();
    EXPECT_EQ(billId, 2);

    testsupport::ModalScript refusals;
    refusals.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    list.SpBtAddClick();
    list.N8Click();
    list.SpeedButton19Click();
    // A fatal check, since the messages are indexed up to 2 right after it.
    ASSERT_EQ(refusals.Messages().size(), 3);
    EXPECT_TRUE(refusals.Messages()[0].contains(QStringLiteral("产品目录中添加【新增】权限")));
    EXPECT_TRUE(refusals.Messages()[1].contains(QStringLiteral("【导出】")));
    EXPECT_TRUE(refusals.Messages()[2].contains(QStringLiteral("【打印】")));
}

TEST_F(GoodsListFormTest, PrintedLabelsRaiseTheShownCountsOfTheirProductsOnly)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    ui::GridView &grid = *shown.list.cxGDBTV_M;
    const int printed = grid.Value(1, QStringLiteral("goodsid")).toInt();
    // The counts are compared with their values at the start, so the test does not depend on what
    // the fixture puts there.
    const int before = grid.Value(1, QStringLiteral("printqty")).toInt();
    const int neighbour = grid.Value(0, QStringLiteral("printqty")).toInt();
    // 999999 is not in the list. Such an id is passed over, and the product that is shown is still
    // counted.
    shown.list.CountPrintedGoods({printed, 999999}, 1);
    EXPECT_EQ(grid.Value(1, QStringLiteral("printqty")).toInt(), before + 1);
    // Two outputs of one preview count twice.
    shown.list.CountPrintedGoods({printed}, 2);
    // One from the first call and two from the second make three.
    EXPECT_EQ(grid.Value(1, QStringLiteral("printqty")).toInt(), before + 3);
    EXPECT_EQ(grid.Value(0, QStringLiteral("printqty")).toInt(), neighbour);
}

TEST_F(GoodsListFormTest, DownOpensEveryConditionPicker)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    TFrm_AA_GoodsList &list = shown.list;
    // The condition boxes are on the second page, which must be shown before they can take the
    // focus.
    list.PageControl1->setCurrentIndex(1);
    for (TPopupEdit *box : {list.Box_Texture, list.Box_Parea, list.Box_Unit, list.Box_Brand, list.Box_Color,
                            list.Box_Company, list.Box_Store}) {
        box->FocusAtEnd();
        QTest::keyClick(box->Edit(), Qt::Key_Down);
        EXPECT_TRUE(box->DroppedDown()) << box->objectName().toStdString();
        box->ClosePopup();
        // Opening a box may start background work, which is waited for before the next box is
        // opened.
        WaitForIdleWorkers();
    }
}
