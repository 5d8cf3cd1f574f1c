// The product editor opened from the product list: new products with automatic codes, edits, copies,
// required fields, limits, dictionary additions, rights and the pinyin initials.

#include "FormHelpers.h"
#include "platform/ui/PanelStatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace
{

// Each test starts with the fixture's categories, products 1 to 3 and one default unit. The tests
// reach the editor in two ways: through the list's buttons, with a ModalScript queued beforehand
// to work the modal dialog, or by showing a TFrm_AA_GoodsEdit1 directly with ShowLoadedEditor. The
// results are read back from the editor, the list's grid and the database.
class GoodsEditFormTest : public ::testing::Test
{
  protected:
    // The fixture member is constructed before this body runs, so the static ProductFixture calls
    // here already find it in place.
    GoodsEditFormTest()
    {
        ProductFixture::AddCategories();
        ProductFixture::AddProducts(3);
        ProductFixture::Exec(QStringLiteral(
            "insert into aa_unit(unitid,name,namecode,defaultflag,useflag) values(901,'箱装','P',1,0)"));
        // The default unit's name is set in memory as well as in aa_unit. New products below are
        // expected to open with it and to store it without the unit being typed.
        DefaultItemNames[DefaultUnitIndex] = QStringLiteral("箱装");
    }
    // A destructor's body runs before its members are destroyed, so background work is waited for
    // while the fixture still exists.
    ~GoodsEditFormTest() override { WaitForIdleWorkers(); }
    ProductFixture fixture;
};

} // namespace

TEST_F(GoodsEditFormTest, NewProductsFromTheListWithThePresetCategory)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    shown.list.TreeView1->setCurrentItem(shown.Node(QStringLiteral("饮料")));
    ASSERT_TRUE(shown.Load(&TFrm_AA_GoodsList::TreeView1Click));
    // Counted after the category has narrowed the list, so mid(rowsBefore) further down yields
    // just the rows added through the dialog.
    const int rowsBefore = shown.list.cxGDBTV_M->RowCount();
    ASSERT_EQ(shown.list.StatusBar1->PanelText(0), QStringLiteral("总记录：%1").arg(rowsBefore));

    testsupport::ModalScript script;
    // The steps are queued before SpBtAddClick because that call returns once the dialog has
    // closed. Everything the dialog has to do must be known by then.
    script.Then(WithEditor([](TFrm_AA_GoodsEdit1 *editor) {
        EXPECT_EQ(editor->Box_Goodstype->Text(), QStringLiteral("饮料"));
        EXPECT_EQ(editor->Box_Unit->Text(), QStringLiteral("箱装")); // the dictionary's default
        EXPECT_EQ(editor->Box_Texture->Text(), QString());
        EXPECT_EQ(editor->Edit19->Value(), 1);
        EXPECT_FALSE(editor->LB_UpdateLog->isVisible());
        editor->Edit1->setText(QStringLiteral("可口可乐"));
        // The same -5 is treated in two ways: the price is stored as 0, while the custom number
        // below keeps its sign. The print count of 0 is stored as 1.
        editor->Edit10->setText(QStringLiteral("-5"));
        editor->Edit_F[0]->setText(QStringLiteral("-5"));
        editor->Edit19->setText(QStringLiteral("0"));
        editor->Box_Color->SetText(QStringLiteral("咖啡色")); // not in the dictionary yet
        SaveWith(editor, editor->BitBtn1);
        // Ready for the next product: empty name, the preset category again, print count 1.
        EXPECT_EQ(editor->Edit1->text(), QString());
        EXPECT_EQ(editor->Box_Goodstype->Text(), QStringLiteral("饮料"));
        EXPECT_EQ(editor->Box_Color->Text(), QString());
        EXPECT_EQ(editor->Edit19->Value(), 1);
        EXPECT_EQ(editor->EditMode, 0);
        // Just a name and a code are entered this time. The stored row still has category 2 and
        // the unit 箱装, which shows that the form was filled with its presets again after the first
        // save.
        editor->Edit1->setText(QStringLiteral("雪碧"));
        editor->Edit3->setText(QStringLiteral("XB-1"));
        SaveWith(editor, editor->BitBtn2); // stores and closes
    }));
    shown.list.SpBtAddClick();
    EXPECT_TRUE(script.Done());

    EXPECT_EQ(shown.list.cxGDBTV_M->RowCount(), rowsBefore + 2);
    // The status bar counts the added products at once, without a new query.
    EXPECT_EQ(shown.list.StatusBar1->PanelText(0), QStringLiteral("总记录：%1").arg(rowsBefore + 2));
    // The first product left its code empty and received the number after the fixture's CP00003.
    // The second keeps the code that was typed.
    EXPECT_EQ(shown.Codes().mid(rowsBefore),
              QStringList({QStringLiteral("CP00004"), QStringLiteral("XB-1")}));
    // The names were typed without leaving their field: the save fills the initials all the same.
    EXPECT_EQ(testsupport::RowTexts(
                  QStringLiteral("select tablecode,namecode,goodstypeid,inprice,fuserdef1,printcnt,unit_name,"
                                 "color_name from aa_goods where goodsid>3 order by goodsid")),
              QStringList({QStringLiteral("CP00004|KKKL|2|0|-5|1|箱装|咖啡色"),
                           QStringLiteral("XB-1|XB|2|0|0|1|箱装|")}));
    // Saving the product also added its unknown colour to the dictionary, once. The second product
    // had an empty colour box, so its color_name ends the row above as an empty field.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_color"), QStringLiteral("name='咖啡色'")), 1);
}

TEST_F(GoodsEditFormTest, RequiredFieldsAndRefusedDuplicatesKeepTheDialog)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    shown.list.cxGDBTV_M->setCurrentIndex(shown.list.cxGDBTV_M->model()->index(1, 0));
    TFrm_AA_GoodsEdit1 editor(&shown.list);
    // Mode 1 loads the product in the grid's current row, so the row has to be chosen before the
    // editor is shown. Row 1 holds CP00002.
    ASSERT_TRUE(ShowLoadedEditor(editor, 1, shown.list.cxGDBTV_M));
    EXPECT_EQ(editor.Edit3->text(), QStringLiteral("CP00002"));
    EXPECT_TRUE(editor.LB_UpdateLog->text().startsWith(QStringLiteral("管理员最后更新于2024-05-03")));

    testsupport::ModalScript answers;
    answers.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    // Blanks and a tab count as an empty name, so a test for zero length alone would not be enough
    // to refuse this.
    editor.Edit1->setText(QStringLiteral("  \t"));
    editor.BitBtn2Click();
    // The name is valid again so that the check gets past it to the code, where a single blank is
    // refused in the same way.
    editor.Edit1->setText(QStringLiteral("产品2"));
    editor.Edit3->setText(QStringLiteral(" "));
    editor.BitBtn2Click();
    // 保存新增 of the shown product as a copy: refused while it keeps its own code.
    editor.Edit3->setText(QStringLiteral("CP00002"));
    // BitBtn1 adds a product even while an existing one is shown. Its code is therefore compared
    // with that of the stored original and collides with it.
    SaveWith(&editor, editor.BitBtn1);
    EXPECT_EQ(answers.Messages(), QStringList({QStringLiteral("产品名称不能为空，请重新输入！"),
                                               QStringLiteral("产品编号不能为空，请重新输入！"),
                                               QStringLiteral("产品编号重复！")}));
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("产品2")); // fields kept
    // Without a code the copy gets the next automatic one, CP00004, and the refusal for duplicates
    // does not arise.
    editor.Edit3->clear();
    SaveWith(&editor, editor.BitBtn1); // a copy with a new code
    EXPECT_EQ(editor.Edit1->text(), QString());
    // The dialog now holds a new product: "保存退出" stores one more instead of updating the first.
    EXPECT_EQ(editor.EditMode, 0);
    editor.Edit1->setText(QStringLiteral("产品5"));
    answers.ThenMessage(QMessageBox::Ok); // closes a refusal, should one come
    // The code was left empty again, so this save takes CP00005. Had the dialog still been in mode
    // 1, product 2 or its copy would have been renamed to 产品5 instead.
    SaveWith(&editor, editor.BitBtn2);
    // Still the three refusals from above: the spare answer queued before the save was not used.
    EXPECT_EQ(answers.Messages().size(), 3);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(testsupport::RowTexts(
                  QStringLiteral("select tablecode,name from aa_goods where goodsid>1 order by goodsid")),
              QStringList({QStringLiteral("CP00002|产品2"), QStringLiteral("CP00003|产品3"),
                           QStringLiteral("CP00004|产品2"), QStringLiteral("CP00005|产品5")}));
    // Both added products were appended to the open list behind the three it already showed.
    EXPECT_EQ(shown.Codes().mid(3), QStringList({QStringLiteral("CP00004"), QStringLiteral("CP00005")}));
}

TEST_F(GoodsEditFormTest, EditWritesTheChangesBackIntoTheListRow)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    shown.list.cxGDBTV_M->setCurrentIndex(shown.list.cxGDBTV_M->model()->index(0, 0));
    testsupport::ModalScript script;
    script.Then(WithEditor([](TFrm_AA_GoodsEdit1 *editor) {
        EXPECT_EQ(editor->Edit1->text(), QStringLiteral("产品1"));
        EXPECT_EQ(editor->Box_Goodstype->Text(), QStringLiteral("饮料"));
        EXPECT_EQ(editor->Edit17->Value(), 1);
        // Picking the root empties the category.
        editor->TreeView1->setCurrentItem(editor->TreeView1->topLevelItem(0));
        // A double click takes over the tree's current item, so the root has to be made current
        // first. The empty category is stored as null rather than as 0 or an empty text.
        editor->TreeView1DblClick();
        editor->Edit1->setText(QStringLiteral("产品一号"));
        // Edit17 holds the quantity. A negative entry is stored as 0, as the query at the end of
        // the test shows.
        editor->Edit17->setText(QStringLiteral("-2"));
        SaveWith(editor, editor->BitBtn2);
    }));
    shown.list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    // The test asks for no reload between the save and these checks, so the grid's values come
    // from the edit being written back into its row.
    EXPECT_EQ(shown.list.cxGDBTV_M->Value(0, QStringLiteral("name")).toString(), QStringLiteral("产品一号"));
    EXPECT_EQ(shown.list.cxGDBTV_M->Value(0, QStringLiteral("by_goodstype")).toString(), QString());
    // The ifnull turns a database null into the word 'null', which keeps it apart from an empty
    // text in the joined row.
    EXPECT_EQ(testsupport::RowTexts(
                  QStringLiteral("select name,ifnull(goodstypeid,'null'),qty from aa_goods where goodsid=1")),
              QStringList({QStringLiteral("产品一号|null|0")}));
}

TEST_F(GoodsEditFormTest, EachSaveButtonNeedsTheRightOfWhatItStores)
{
    // 保存新增 always adds a product; 保存退出 adds a new one and changes an edited one.
    struct Case {
        const char *rights;
        int editMode;
        bool saveNew, saveExit;
    };
    // In mode 1 the two buttons part: with 0100803 alone BitBtn1 may store a copy but BitBtn2 may
    // not change the product, and with 0100804 alone it is the other way round.
    const Case cases[] = {
        {"0100802", 0, false, false}, {"0100803", 0, true, true},  {"0100804", 0, false, false},
        {"0100803", 1, true, false},  {"0100804", 1, false, true}, {"0100803-0100804", 1, true, true},
    };
    for (const Case &c : cases) {
        // The login comes before the editor is constructed, so that the dialog is set up under the
        // rights of this case.
        ProductFixture::LoginWithRights(QString::fromLatin1(c.rights));
        TFrm_AA_GoodsEdit1 editor(nullptr);
        ASSERT_TRUE(ShowLoadedEditor(editor, c.editMode));
        EXPECT_EQ(editor.BitBtn1->isEnabled(), c.saveNew) << c.rights << " mode " << c.editMode;
        EXPECT_EQ(editor.BitBtn2->isEnabled(), c.saveExit) << c.rights << " mode " << c.editMode;
        editor.reject();
        // Loads started by this editor are waited for before it goes out of scope and the next
        // case logs in with other rights.
        WaitForIdleWorkers();
    }
    // After a copy saved as new, 保存退出 adds: the add right enables it.
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    // The list was opened with both rights, left over from the last case. They are cut down to
    // adding before the editor is created, so BitBtn2 starts disabled in mode 1.
    ProductFixture::LoginWithRights(QStringLiteral("0100803"));
    TFrm_AA_GoodsEdit1 editor(&shown.list);
    ASSERT_TRUE(ShowLoadedEditor(editor, 1, shown.list.cxGDBTV_M));
    EXPECT_FALSE(editor.BitBtn2->isEnabled());
    // With its own code the copy would be refused as a duplicate, and the dialog would stay in
    // mode 1 with BitBtn2 disabled.
    editor.Edit3->clear();
    SaveWith(&editor, editor.BitBtn1);
    EXPECT_TRUE(editor.BitBtn2->isEnabled());
}

TEST_F(GoodsEditFormTest, RightsInitialsAndEscape)
{
    // This right enables neither save button, which sends Enter on to BitBtn3 further down.
    ProductFixture::LoginWithRights(QStringLiteral("0100802"));
    TFrm_AA_GoodsEdit1 editor(nullptr);
    ASSERT_TRUE(ShowLoadedEditor(editor, 0));
    editor.activateWindow();
    // QApplication::focusWidget() is null while no window of the application has the focus, so the
    // check on it needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_FALSE(editor.BitBtn1->isEnabled());
    EXPECT_FALSE(editor.BitBtn2->isEnabled());
    // A widget on a page that is not shown cannot take the keyboard focus, so the page with the
    // custom fields is opened first.
    editor.PageControl1->setCurrentIndex(1);
    editor.Edit_D[2]->setFocus();
    QTest::keyClick(editor.Edit_D[2], Qt::Key_Return);
    // Both save buttons are disabled and are passed over, which leaves BitBtn3 as the next stop.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(editor.BitBtn3));

    editor.PageControl1->setCurrentIndex(0);
    editor.Edit1->setFocus();
    editor.Edit1->setText(QStringLiteral("中国茶叶"));
    QTest::keyClick(editor.Edit1, Qt::Key_Return); // on to 助记码, which fills with the initials
    EXPECT_EQ(editor.Edit2->text(), QStringLiteral("ZGCY"));
    // Initials entered by hand must survive a later change of the name: leaving 绿茶 below keeps MY
    // and does not put LC in its place.
    editor.Edit2->setText(QStringLiteral("MY"));
    editor.Edit1->setFocus();
    editor.Edit1->setText(QStringLiteral("绿茶"));
    editor.Edit2->setFocus();
    EXPECT_EQ(editor.Edit2->text(), QStringLiteral("MY"));
    // Emptied initials fill again when the name is left, also when the name did not change.
    editor.Edit2->clear();
    editor.Edit1->setFocus();
    editor.Edit3->setFocus();
    EXPECT_EQ(editor.Edit2->text(), QStringLiteral("LC"));

    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    // Three products as at the start: Escape dropped the typed name without storing it.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_goods")), 3);
}

TEST_F(GoodsEditFormTest, NumbersKeepTheDecimalsTheirFieldsDoNotShow)
{
    // The decimal settings outlive the test, so they are copied before being changed and put back
    // as soon as the dialog has closed, ahead of the checks.
    const SystemSettingsValues settings = SystemSettings;
    PointPrice = 2;
    PointQty = 0;
    // Each value has more decimals than its format may show: with PointPrice 2 the price 1.2345
    // appears as 1.23. The change is made before the list is opened so that the list loads these
    // values.
    ProductFixture::Exec(
        QStringLiteral("update aa_goods set inprice=1.2345,qty=2.5,fuserdef3=0.125 where goodsid=1"));
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    shown.list.cxGDBTV_M->setCurrentIndex(shown.list.cxGDBTV_M->model()->index(0, 0));
    testsupport::ModalScript script;
    script.Then(WithEditor([](TFrm_AA_GoodsEdit1 *editor) {
        EXPECT_EQ(editor->Edit10->text(), QStringLiteral("1.23")); // shown in the price format
        // Passing through shows the whole value and keeps it. The field is told of the focus directly:
        // a busy machine may hand the window's activation elsewhere before a real focus change arrives.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(editor->Edit10, &focusIn);
        EXPECT_EQ(editor->Edit10->text(), QStringLiteral("1.2345"));
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(editor->Edit10, &focusOut);
        // The remark is the one field changed. The save still writes the product, and any number
        // taken from its shortened text would be cut, for example 1.2345 to 1.23.
        editor->Memo1->setPlainText(QStringLiteral("只改备注"));
        SaveWith(editor, editor->BitBtn2);
    }));
    shown.list.SpBtEditClick();
    SystemSettings = settings;
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(testsupport::RowTexts(
                  QStringLiteral("select inprice,qty,fuserdef3,remark from aa_goods where goodsid=1")),
              QStringList({QStringLiteral("1.2345|2.5|0.125|只改备注")}));
}

TEST_F(GoodsEditFormTest, EnterWalksTheFieldsAndDownOpensEachPicker)
{
    TFrm_AA_GoodsEdit1 editor(nullptr);
    ASSERT_TRUE(ShowLoadedEditor(editor, 0));
    ASSERT_TRUE(WaitForIdleWorkers());
    // A TPopupEdit keeps the keyboard focus in its inner line edit. Both the key press and the
    // comparison must use that inner widget instead of the box around it.
    const auto field = [](QWidget *widget) -> QWidget * {
        if (auto *box = qobject_cast<TPopupEdit *>(widget))
            return box->Edit();
        return widget;
    };
    // The window's own focusWidget() is returned, which names the child holding the focus within
    // the window even when the window is not active. The walk therefore needs no activation.
    const auto enter = [&](QWidget *from) {
        field(from)->setFocus();
        QTest::keyClick(field(from), Qt::Key_Return);
        return editor.focusWidget();
    };
    // Each widget must lead to the one after it. Edit5 ends the first chain and starts the second,
    // so the two join into one walk from Edit1 to Memo1.
    const std::vector<std::vector<QWidget *>> chains = {
        {editor.Edit1, editor.Edit2, editor.Edit3, editor.Edit4, editor.Edit5},
        {editor.Edit5,    editor.Box_Goodstype,  editor.Box_Texture,  editor.Box_Parea,
         editor.Box_Unit, editor.Box_Brand,      editor.Box_Color,    editor.Box_Grade,
         editor.Box_Size, editor.Box_Ingredient, editor.Box_Standard, editor.Box_Company,
         editor.Edit6,    editor.Edit13,         editor.Date_Pdate,   editor.Edit14,
         editor.Edit15,   editor.Edit16,         editor.Box_Store,    editor.Edit8,
         editor.Edit9,    editor.Edit10,         editor.Edit11,       editor.Edit12,
         editor.Edit17,   editor.Edit18,         editor.Edit7,        editor.Box_QC1,
         editor.Box_QC2,  editor.Edit19,         editor.Memo1}};
    for (const auto &chain : chains)
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            // Enter in Edit4 is tried with the second page shown and must still arrive at Edit5.
            // The other steps start from the first page.
            editor.PageControl1->setCurrentIndex(chain[i] == editor.Edit4 ? 1 : 0);
            EXPECT_EQ(enter(chain[i]), field(chain[i + 1])) << chain[i]->objectName().toStdString();
        }
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    editor.PageControl1->setCurrentIndex(1);
    // The custom fields form their own walk on the second page: texts, numbers, dates, then the
    // first save button.
    std::vector<QWidget *> custom(editor.Edit_S.begin(), editor.Edit_S.end());
    custom.insert(custom.end(), editor.Edit_F.begin(), editor.Edit_F.end());
    custom.insert(custom.end(), editor.Edit_D.begin(), editor.Edit_D.end());
    custom.push_back(editor.BitBtn1);
    for (size_t i = 0; i + 1 < custom.size(); ++i)
        EXPECT_EQ(enter(custom[i]), custom[i + 1]) << custom[i]->objectName().toStdString();

    // Tab leaves an empty date box at once instead of staying in it.
    editor.PageControl1->setCurrentIndex(0);
    editor.Date_Pdate->setFocus();
    QTest::keyClick(editor.Date_Pdate, Qt::Key_Tab);
    EXPECT_NE(editor.focusWidget(), editor.Date_Pdate);

    // A number field takes what a number is written with and nothing else.
    editor.Edit10->setFocus();
    editor.Edit10->clear();
    // Typed key by key: a and x are refused, and so is the second point, since the number already
    // has one. What remains is -1, 2, .5 and 3, that is -12.53.
    QTest::keyClicks(editor.Edit10, QStringLiteral("-1a2.5x.3"));
    EXPECT_EQ(editor.Edit10->text(), QStringLiteral("-12.53"));
    EXPECT_EQ(editor.Edit10->Value(), -12.53);

    for (TPopupEdit *box :
         {editor.Box_Goodstype, editor.Box_Texture, editor.Box_Parea, editor.Box_Unit, editor.Box_Brand,
          editor.Box_Color, editor.Box_Grade, editor.Box_Size, editor.Box_Ingredient, editor.Box_Standard,
          editor.Box_Company, editor.Box_Store, editor.Box_QC1, editor.Box_QC2}) {
        box->Edit()->setFocus();
        QTest::keyClick(box->Edit(), Qt::Key_Down);
        EXPECT_TRUE(box->DroppedDown()) << box->objectName().toStdString();
        // Each popup is closed again before the next box is given the focus and its Down key.
        box->ClosePopup();
    }
    // Enter in the category tree picks the node and goes on to 材质.
    editor.Box_Goodstype->DropDown();
    editor.TreeView1->setCurrentItem(editor.TreeView1->topLevelItem(0)->child(0));
    QTest::keyClick(editor.TreeView1, Qt::Key_Return);
    EXPECT_EQ(editor.Box_Goodstype->Text(), QStringLiteral("食品"));
    EXPECT_FALSE(editor.Box_Goodstype->DroppedDown());
    EXPECT_EQ(editor.focusWidget(), editor.Box_Texture->Edit());
    editor.reject();
}

TEST_F(GoodsEditFormTest, EnterOnAFocusedButtonPressesIt)
{
    struct Case {
        // A pointer to member, because each case creates its own editor. It is resolved against
        // that editor with editor.*c.button.
        QPushButton *TFrm_AA_GoodsEdit1::*button;
        int stored;
        bool closes;
    };
    const Case cases[] = {{&TFrm_AA_GoodsEdit1::BitBtn1, 1, false},
                          {&TFrm_AA_GoodsEdit1::BitBtn2, 1, true},
                          {&TFrm_AA_GoodsEdit1::BitBtn3, 0, true}};
    for (const Case &c : cases) {
        // Counted anew in each round, since the earlier rounds leave their products in the table:
        // 3, then 4, then 5 rows.
        const qint64 before = testsupport::CountRows(QStringLiteral("aa_goods"));
        TFrm_AA_GoodsEdit1 editor(nullptr);
        ASSERT_TRUE(ShowLoadedEditor(editor, 0));
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.Edit1->setText(QStringLiteral("回车保存"));
        // From the last custom field Enter goes to the first enabled save button, and on from there.
        editor.PageControl1->setCurrentIndex(1);
        editor.Edit_D[2]->setFocus();
        QTest::keyClick(editor.Edit_D[2], Qt::Key_Return);
        EXPECT_EQ(editor.focusWidget(), editor.BitBtn1);
        QPushButton *button = editor.*c.button;
        button->setFocus();
        // The spy is connected before the key press, so a save that ends quickly is still
        // recorded.
        QSignalSpy ended(&editor, &TFrm_AA_GoodsEdit1::SaveEnded);
        QTest::keyClick(button, Qt::Key_Return);
        // BitBtn3 stores nothing, so no end of a save is awaited for it; the wait would just run
        // into its timeout.
        if (c.stored > 0) {
            EXPECT_TRUE(ended.wait(10000));
        }
        EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_goods")), before + c.stored)
            << button->objectName().toStdString();
        EXPECT_EQ(editor.isVisible(), !c.closes) << button->objectName().toStdString();
        // Closes the dialog that BitBtn1 left open for the next product.
        editor.reject();
        WaitForIdleWorkers();
    }
}

TEST_F(GoodsEditFormTest, CaptionsFollowTheOperatorsColumnLayout)
{
    // The operator renamed the name, code and first text columns and hid the model column.
    ProductFixture::Exec(QStringLiteral(
        "insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag,m_colcaption,m_colwidth,d_colcaption,"
        "d_colproperties,s_truecolname) values"
        "(1,'产品目录主项',1,1,'品名',160,'产品名称',0,'name'),"
        "(1,'产品目录主项',2,1,'货号',100,'产品编号',0,'tablecode'),"
        "(1,'产品目录主项',3,1,'颜色编码',80,'字符型1',0,'suserdef1'),"
        "(1,'产品目录主项',4,0,'型号',100,'规格型号',0,'goodsmodal')"));
    // Created after the layout rows are in the table, since the captions are taken from them while
    // the editor loads.
    TFrm_AA_GoodsEdit1 editor(nullptr);
    ASSERT_TRUE(ShowLoadedEditor(editor, 0));
    ASSERT_TRUE(WaitForIdleWorkers());
    const auto caption = [&](const char *label) {
        const auto *found = editor.findChild<QLabel *>(QString::fromLatin1(label));
        return found != nullptr ? found->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(caption("LB_Edit1"), QStringLiteral("品名："));
    EXPECT_EQ(caption("LB_Edit3"), QStringLiteral("货号："));
    EXPECT_EQ(caption("LB_Edit_S1"), QStringLiteral("颜色编码：")); // on the page not shown
    EXPECT_EQ(caption("LB_Edit4"), QString());                      // a hidden column
    EXPECT_EQ(caption("LB_Edit7"), QString());                      // a column the layout lacks

    // The required-field messages are built from the captions shown.
    testsupport::ModalScript answers;
    answers.ThenMessage(QMessageBox::Ok);
    // The name is empty, so the save is refused at the first required field. The message uses 品名
    // from the layout, without the colon that the label adds.
    editor.BitBtn1Click();
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("品名不能为空，请重新输入！")});
}

TEST_F(GoodsEditFormTest, PresetNameServesTheFirstNewProductOnly)
{
    TFrm_AA_GoodsEdit1 editor(nullptr);
    // Set before the editor is shown, because loading a new product is what puts the name into
    // Edit1.
    editor.PresetName = QStringLiteral("蜂蜜柚子茶");
    ASSERT_TRUE(ShowLoadedEditor(editor, 0));
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("蜂蜜柚子茶"));
    SaveWith(&editor, editor.BitBtn1);
    EXPECT_EQ(editor.Edit1->text(), QString());
    EXPECT_EQ(editor.PresetName, QString());
    // The fixture's products have the ids 1 to 3, so the first one stored here is 4.
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select name from aa_goods where goodsid=4")),
              QStringLiteral("蜂蜜柚子茶"));
}

TEST_F(GoodsEditFormTest, AProductDeletedMeanwhileLoadsEmptyAndIsNotStored)
{
    ShownList shown;
    ASSERT_TRUE(shown.ok);
    shown.list.cxGDBTV_M->setCurrentIndex(shown.list.cxGDBTV_M->model()->index(0, 0));
    // Deleted behind the open list, which still holds the row and hands its id to the editor.
    ProductFixture::Exec(QStringLiteral("delete from aa_goods where goodsid=1"));
    TFrm_AA_GoodsEdit1 editor(&shown.list);
    ASSERT_TRUE(ShowLoadedEditor(editor, 1, shown.list.cxGDBTV_M));
    EXPECT_EQ(editor.GoodsId, 1);
    EXPECT_EQ(editor.Edit1->text(), QString());
    EXPECT_EQ(editor.Box_Color->Text(), QString());
    EXPECT_EQ(editor.Edit17->Value(), 0);
    EXPECT_FALSE(editor.CheckBox1->isChecked());
    testsupport::ModalScript answers;
    answers.ThenMessage(QMessageBox::Ok);
    // Both required fields are filled so that the save gets past their checks and reaches the row
    // that no longer exists.
    editor.Edit1->setText(QStringLiteral("产品1"));
    editor.Edit3->setText(QStringLiteral("CP00001"));
    SaveWith(&editor, editor.BitBtn2);
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("保存失败！该资料不存在！")});
    EXPECT_TRUE(editor.isVisible());
    // The refused save did not insert the product again under its old id, and the list below keeps
    // the values it had.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_goods")), 2);
    EXPECT_EQ(shown.list.cxGDBTV_M->Value(0, QStringLiteral("name")).toString(), QStringLiteral("产品1"));
}
