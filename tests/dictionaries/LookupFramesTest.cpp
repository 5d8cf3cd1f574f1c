/*
 * Tests the drop-down lookup frames inside a small host form with real popup boxes. One frame
 * serves several boxes: BindBox ties a box to a table and key, DropDown loads the frame for that
 * box, and a pick writes the text and the key back into it, the key as Tag. Loads run in workers,
 * so the host's Open, Type and Click each wait and return false on a timeout, which is why the
 * tests wrap them in ASSERT_TRUE. The database fixture has to exist before a host is built.
 */
#include "dictionaries/BaseEdit.h"
#include "dictionaries/OneQuery.h"
#include "dictionaries/PopupEdit.h"
#include "dictionaries/TwoQuery.h"
#include "platform/ui/GridView.h"

#include <gtest/gtest.h>

#include "DictionaryFixture.h"
#include "ModalScript.h"
#include "NoDataProbe.h"
#include "QtPrinters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

using testsupport::ModalScript;

// A host form: popup boxes and the panel that holds the lookup frame.
template <class Frame> struct LookupHost {
    // The widgets are children of the form, directly or through the panel, so Qt deletes them with
    // it and the plain pointers need no cleanup. The form is shown because keyboard focus is
    // tested.
    LookupHost()
    {
        auto *layout = new QVBoxLayout(&form);
        box = new TPopupEdit(&form);
        otherBox = new TPopupEdit(&form);
        layout->addWidget(box);
        layout->addWidget(otherBox);
        panel = new QWidget(&form);
        // The panel stays outside the layout, so the frame can set its width when a box drops
        // down. It starts narrower than any width the tests expect.
        panel->resize(300, 260);
        frame = new Frame(panel);
        form.resize(300, 120);
        form.show();
    }
    // Waits until the newest load of the frame is shown.
    bool WaitLoaded()
    {
        // Loading() covers the newest load only. Workers of searches overtaken by later typing may
        // still be running, so the second wait lets them end too.
        return QTest::qWaitFor([this] { return !frame->Loading(); }, 10000) && WaitForIdleWorkers();
    }
    bool Open(TPopupEdit *which)
    {
        which->DropDown();
        return WaitLoaded();
    }
    // Types the text one character at a time (each one searches), then waits for the newest load.
    bool Type(const QString &text, bool clearFirst = true)
    {
        // Clearing the box changes its text as well, so it can start a search of its own. Pass
        // false to go on typing after the present text.
        if (clearFirst)
            frame->Edit1->clear();
        for (QChar c : text)
            frame->Edit1->insert(QString(c));
        return WaitLoaded();
    }
    bool Click(QToolButton *button)
    {
        button->click();
        return WaitLoaded();
    }
    // Returns the rows of the page being shown, in display order, not all the matches.
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < frame->cxGDBTV_Q->RowCount(); ++row)
            names << frame->cxGDBTV_Q->Value(row, QStringLiteral("name")).toString();
        return names;
    }
    // "F P N L A" letters of the enabled pager buttons, '-' for disabled ones.
    QString Pager() const
    {
        QString states;
        const QToolButton *buttons[] = {frame->SpBtFirst, frame->SpBtPrior, frame->SpBtNext, frame->SpBtLast,
                                        frame->SpBtAll};
        // The buttons and the letters are in the same order, so on the first of several pages the
        // result is --NLA.
        for (int i = 0; i < 5; ++i)
            states += buttons[i]->isEnabled() ? QChar(u"FPNLA"[i]) : QChar(u'-');
        return states;
    }

    QWidget form;
    TPopupEdit *box;
    TPopupEdit *otherBox;
    QWidget *panel;
    Frame *frame;
};

struct OneQueryHost : LookupHost<TFrm_AA_OneQuery> {
    // The base constructor has already created the frame and both boxes, so they can be bound
    // here.
    OneQueryHost()
    {
        frame->BindBox(box, QStringLiteral("aa_texture"), QStringLiteral("textureid"));
        frame->BindBox(otherBox, QStringLiteral("aa_ingredient"), QStringLiteral("ingredientid"));
    }
};

TEST(OneColumnLookup, PagesThroughTheItemsInUse)
{
    DictionaryFixture fixture;
    // The stock rows would otherwise be counted among the pages.
    DictionaryFixture::Exec(QStringLiteral("delete from aa_texture"));
    // Of the 44 items the last three are stopped, which leaves 41 to be listed. The numbers are
    // padded to two digits, from 料01 to 料44.
    for (int n = 1; n <= 44; ++n)
        DictionaryFixture::Exec(
            QStringLiteral(
                "insert into aa_texture(textureid,name,namecode,useflag) values(%1,'料%2','L%2',%3)")
                .arg(n)
                .arg(n, 2, 10, QLatin1Char('0'))
                .arg(n > 41 ? 1 : 0));
    OneQueryHost host;
    ASSERT_TRUE(host.Open(host.box));
    EXPECT_TRUE(host.box->DroppedDown());
    EXPECT_EQ(host.frame->LB_Total->text(), QStringLiteral("第1/2[41]页"));
    EXPECT_EQ(host.Pager(), QStringLiteral("--NLA"));
    // A page holds 30 rows, so 41 items make two pages, with 11 on the second.
    EXPECT_EQ(host.Names().size(), 30);
    EXPECT_EQ(host.Names().front(), QStringLiteral("料01"));
    EXPECT_EQ(testsupport::ShownNoDataText(*host.frame->cxGDBTV_Q), QString());

    ASSERT_TRUE(host.Click(host.frame->SpBtNext));
    EXPECT_EQ(host.frame->LB_Total->text(), QStringLiteral("第2/2[41]页"));
    EXPECT_EQ(host.Pager(), QStringLiteral("FP--A"));
    EXPECT_EQ(host.Names().size(), 11);
    EXPECT_EQ(host.Names().back(), QStringLiteral("料41")); // stopped items never show

    // Showing everything puts all 41 rows on one page, so no pager button has anything left to do.
    ASSERT_TRUE(host.Click(host.frame->SpBtAll));
    EXPECT_EQ(host.frame->LB_Total->text(), QStringLiteral("第1/1[41]页"));
    EXPECT_EQ(host.Pager(), QStringLiteral("-----"));
    EXPECT_EQ(host.Names().size(), 41);

    // A search without matches counts as page 0 of 0 and brings up the grid's hint about missing
    // data.
    ASSERT_TRUE(host.Type(QStringLiteral("没有")));
    EXPECT_EQ(host.frame->LB_Total->text(), QStringLiteral("第0/0[0]页"));
    EXPECT_FALSE(host.frame->LB_Total->isEnabled());
    EXPECT_EQ(host.Pager(), QStringLiteral("-----"));
    EXPECT_TRUE(host.Names().isEmpty());
    EXPECT_EQ(testsupport::ShownNoDataText(*host.frame->cxGDBTV_Q),
              QStringLiteral("提示：当前没有可显示的数据！"));

    // Double-clicking the search box empties it and lists everything from page 1 again.
    QTest::mouseDClick(host.frame->Edit1, Qt::LeftButton);
    ASSERT_TRUE(host.WaitLoaded());
    EXPECT_TRUE(host.frame->Edit1->text().isEmpty());
    // Two pages again: the search has ended the display of all rows on one page.
    EXPECT_EQ(host.frame->LB_Total->text(), QStringLiteral("第1/2[41]页"));
}

TEST(OneColumnLookup, FiltersByNameAndInitialsAsTyped)
{
    DictionaryFixture fixture;
    DictionaryFixture::Exec(QStringLiteral("update aa_texture set useflag=1 where name='玻璃'"));
    OneQueryHost host;
    ASSERT_TRUE(host.Open(host.box));
    // The first texts match by name or initials: S finds 塑料 and 实木. The last two would break the
    // SQL or match every row if they were not escaped, and here they find nothing.
    const std::pair<const char *, QStringList> textures[] = {
        {"不锈", {QStringLiteral("不锈钢")}},
        {"bx", {QStringLiteral("不锈钢")}}, // initials, in any letter case
        {"S", {QStringLiteral("塑料"), QStringLiteral("实木")}},
        {"玻", {}}, // stopped
        {"'", {}},
        {"_", {}},
    };
    for (const auto &[text, names] : textures) {
        ASSERT_TRUE(host.Type(QString::fromUtf8(text)));
        EXPECT_EQ(host.Names(), names) << text;
    }
    // A wildcard is matched as itself.
    ASSERT_TRUE(host.Open(host.otherBox));
    // The % finds the one ingredient whose name contains it, not the whole list.
    ASSERT_TRUE(host.Type(QStringLiteral("%")));
    EXPECT_EQ(host.Names(), QStringList{QStringLiteral("100%棉")});

    // Keys typed while a load runs are kept, and the newest text is what shows.
    ASSERT_TRUE(host.Open(host.box));
    // Inserted without waiting, so this load is still running when the next character arrives.
    host.frame->Edit1->insert(QStringLiteral("纯"));
    EXPECT_TRUE(host.frame->Loading());
    // Appends to the text already there. The list must show the result for 纯棉, even if the load
    // for 纯 ends later.
    ASSERT_TRUE(host.Type(QStringLiteral("棉"), false));
    EXPECT_EQ(host.frame->Edit1->text(), QStringLiteral("纯棉"));
    EXPECT_EQ(host.Names(), QStringList{QStringLiteral("纯棉")});
}

TEST(OneColumnLookup, PicksIntoTheBoxThatDroppedDown)
{
    DictionaryFixture fixture;
    OneQueryHost host;
    ASSERT_TRUE(host.Open(host.box));
    // The panel was 300 wide; 400 is the least width for this frame.
    EXPECT_EQ(host.panel->width(), 400);
    // The first drop-down, too, takes the keys in its search box.
    EXPECT_EQ(QApplication::focusWidget(), host.frame->Edit1);
    ASSERT_TRUE(host.Type(QStringLiteral("S")));
    // The arrow moves from 塑料 to 实木 in the grid while the focus stays in the search box, and
    // Return picks the row reached.
    QTest::keyClick(host.frame->Edit1, Qt::Key_Down);
    QTest::keyClick(host.frame->Edit1, Qt::Key_Return);
    EXPECT_EQ(host.box->Text(), QStringLiteral("实木"));
    EXPECT_EQ(host.box->Tag, 5);
    EXPECT_FALSE(host.box->DroppedDown());
    EXPECT_TRUE(host.otherBox->Text().isEmpty());

    // Nothing found: the box is emptied, or with the switch on takes the typed text; the key is 0.
    ASSERT_TRUE(host.Open(host.box));
    // Opening the box again starts from the key it holds, so the frame knows what was picked
    // before.
    EXPECT_EQ(host.frame->PickedId, 5); // from the box's Tag
    ASSERT_TRUE(host.Type(QStringLiteral("亚麻")));
    QTest::keyClick(host.frame->Edit1, Qt::Key_Return);
    // With the switch off, text that matches nothing is dropped, and Tag falls from 5 to 0 so that
    // it does not keep the key of the old item.
    EXPECT_TRUE(host.box->Text().isEmpty());
    EXPECT_EQ(host.box->Tag, 0);
    // A global switch, so it applies to the boxes opened from here on.
    AutoSaveBillBoxData = true;
    ASSERT_TRUE(host.Open(host.box));
    ASSERT_TRUE(host.Type(QStringLiteral("亚麻")));
    QTest::keyClick(host.frame->Edit1, Qt::Key_Return);
    EXPECT_EQ(host.box->Text(), QStringLiteral("亚麻"));
    // Kept text that belongs to no row has the key 0.
    EXPECT_EQ(host.box->Tag, 0);

    // 清空数据 empties the box; 退出 leaves it.
    ASSERT_TRUE(host.Open(host.box));
    // Closing changes neither text nor key, in contrast to the clear button below.
    host.frame->SpBtClose->click();
    EXPECT_EQ(host.box->Text(), QStringLiteral("亚麻"));
    ASSERT_TRUE(host.Open(host.box));
    host.frame->SpBtClear->click();
    EXPECT_TRUE(host.box->Text().isEmpty());
    EXPECT_FALSE(host.box->DroppedDown());

    // A box wider than 400 gets a drop-down as wide as itself.
    host.box->setFixedWidth(520);
    ASSERT_TRUE(host.Open(host.box));
    EXPECT_EQ(host.panel->width(), 520);
}

TEST(OneColumnLookup, AddsAMissingItemInPlace)
{
    DictionaryFixture fixture;
    OneQueryHost host;
    ASSERT_TRUE(host.Open(host.box));
    ASSERT_TRUE(host.Type(QStringLiteral("亚麻")));
    ModalScript script;
    // Queued before the add button is clicked, since the click returns only after the editor has
    // closed.
    script.Then([](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_AA_BaseEdit1 *>(widget);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(WaitForIdleWorkers());
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("材质"));
        // The text searched for is carried over into the new item, so it need not be typed twice.
        EXPECT_EQ(editor->Edit1->text(), QStringLiteral("亚麻"));
        // Clicked directly because the save succeeds and shows no message for the script to
        // handle.
        editor->BitBtn2->click();
    });
    host.frame->SpBtAdd->click();
    EXPECT_TRUE(script.Done());
    // The key comes from the insert, so it is read from the table to compare it with the box
    // later.
    const QString key =
        testsupport::ScalarText(QStringLiteral("select textureid from aa_texture where name='亚麻'"));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(host.Names(), QStringList{QStringLiteral("亚麻")});
    // The drop-down is back with the new item; the box changes only with the pick.
    EXPECT_TRUE(host.box->DroppedDown());
    EXPECT_TRUE(host.box->Text().isEmpty());
    QSignalSpy picked(host.frame, &TLookupFrame::RowPicked);
    // The Enter key of the number pad picks too, and it works from the grid as well as from the
    // search box.
    QTest::keyClick(host.frame->cxGDBTV_Q, Qt::Key_Enter);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.front().value(1).toString(), QStringLiteral("亚麻"));
    EXPECT_EQ(host.box->Text(), QStringLiteral("亚麻"));
    EXPECT_EQ(host.box->Tag, key.toInt());

    // This user lacks the right to add, so the button leads to a message and not to the editor.
    DictionaryFixture::LoginWithRights(QStringLiteral("0100102"));
    ASSERT_TRUE(host.Open(host.box));
    script.ThenMessage(QMessageBox::Ok);
    host.frame->SpBtAdd->click();
    EXPECT_EQ(script.Messages(),
              QStringList{QStringLiteral(
                  "操作被阻止！\n原因：您没有此项权限！\n建议：请联系管理员在基础数据->员工资料->"
                  "系统字典中添加【新增】权限！")});
}

TEST(OneColumnLookup, DepartmentsOfferNoAddWithoutTheirEditor)
{
    DictionaryFixture fixture;
    DictionaryFixture::Exec(
        QStringLiteral("insert into aa_department(departmentid,name,namecode,useflag) values"
                       "(1,'生产部','SCB',0),(2,'销售部','XSB',1)"));
    LookupHost<TFrm_AA_OneQuery> host;
    // The frame is bound straight to departments, without the two boxes of OneQueryHost. 销售部 is
    // stopped and must not appear.
    host.frame->BindBox(host.box, QStringLiteral("aa_department"), QStringLiteral("departmentid"));
    ASSERT_TRUE(host.Open(host.box));
    EXPECT_EQ(host.Names(), QStringList{QStringLiteral("生产部")});
    // isHidden() tells whether the button itself was hidden, whatever the state of the windows
    // around it.
    EXPECT_TRUE(host.frame->SpBtAdd->isHidden());
}

struct TwoQueryHost : LookupHost<TFrm_AA_TwoQuery> {
    TwoQueryHost()
    {
        // The rows are chosen for the filters: 停用公司 has nearly the same phone number as 华光商贸 but
        // is stopped, 离职乙 is a stopped inspector, and 仓管丙 is neither an inspector nor allowed to
        // log in.
        DictionaryFixture::Exec(QStringLiteral(
            "insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,useflag) values"
            "(1,'KH00001','华光商贸','HGSM','王伟','13800001111','杭州市西湖区',0),"
            "(2,'KH00002','远航物流','YHWL','李娜','02155556666','上海市浦东新区',0),"
            "(3,'KH00003','停用公司','TYGS','张三','13800001112','北京',1);"
            "insert into "
            "aa_staff(staffid,tablecode,name,namecode,remark,useflag,loginflag,zjy_flag,gly_flag) values"
            "(2,'YG0002','质检甲','ZJJ','夜班',0,1,1,0),(3,'YG0003','离职乙','LZY','',1,1,1,0),"
            "(4,'YG0004','仓管丙','CGB','',0,0,0,0)"));
        // The edits at the end receive contact, phone and address of the picked row. The empty
        // argument before them is the extra condition, which customers do not need.
        frame->BindBox(box, QStringLiteral("aa_company"), QStringLiteral("companyid"),
                       QStringLiteral("companyid,tablecode,name,linkman,phone,adr"), QString(),
                       {linkman, phone, address});
        frame->BindBox(otherBox, QStringLiteral("aa_staff"), QStringLiteral("staffid"),
                       QStringLiteral("staffid,tablecode,name,namecode,department_name"),
                       QStringLiteral("zjy_flag=1"));
    }
    // Created before the constructor body runs, so they are ready when BindBox takes them. The
    // form already exists by then, as it belongs to the base.
    QLineEdit *linkman = new QLineEdit(&form);
    QLineEdit *phone = new QLineEdit(&form);
    QLineEdit *address = new QLineEdit(&form);
};

TEST(CodeAndNameLookup, FindsCustomersAndStaffByTheirColumns)
{
    DictionaryFixture fixture;
    TwoQueryHost host;
    ASSERT_TRUE(host.Open(host.box));
    EXPECT_EQ(host.panel->width(), 600);
    // Six fields are read and five are shown; the key stays out of the grid.
    EXPECT_EQ(host.frame->cxGDBTV_Q->Columns().size(), 5u);
    // Code, initials, contact, phone and address are all searched, in any letter case. 1380000111
    // fits two phone numbers, but one belongs to the stopped customer.
    const std::pair<const char *, QStringList> customers[] = {
        {"5555", {QStringLiteral("远航物流")}}, {"王伟", {QStringLiteral("华光商贸")}},
        {"浦东", {QStringLiteral("远航物流")}}, {"kh00001", {QStringLiteral("华光商贸")}},
        {"yhwl", {QStringLiteral("远航物流")}}, {"1380000111", {QStringLiteral("华光商贸")}},
    };
    for (const auto &[text, names] : customers) {
        ASSERT_TRUE(host.Type(QString::fromUtf8(text)));
        EXPECT_EQ(host.Names(), names) << text;
    }
    // The last search left 华光商贸 as the only row, so Return picks it without an arrow key.
    QTest::keyClick(host.frame->Edit1, Qt::Key_Return);
    EXPECT_EQ(host.box->Text(), QStringLiteral("华光商贸"));
    EXPECT_EQ(host.box->Tag, 1);
    EXPECT_EQ(host.linkman->text(), QStringLiteral("王伟"));
    EXPECT_EQ(host.phone->text(), QStringLiteral("13800001111"));
    EXPECT_EQ(host.address->text(), QStringLiteral("杭州市西湖区"));

    // The same frame serves the quality-inspector box with the staff columns.
    ASSERT_TRUE(host.Open(host.otherBox));
    // Width and columns are set anew for each box, so nothing of the customer layout remains.
    EXPECT_EQ(host.panel->width(), 400);
    EXPECT_EQ(host.frame->cxGDBTV_Q->Columns().size(), 3u);
    // The condition zjy_flag=1 leaves out 仓管丙, and 离职乙 is stopped.
    EXPECT_EQ(host.Names(), QStringList{QStringLiteral("质检甲")});
    // 夜班 stands in the remark, which is searched although it is not among the fields bound for
    // this box.
    ASSERT_TRUE(host.Type(QStringLiteral("夜班")));
    EXPECT_EQ(host.Names(), QStringList{QStringLiteral("质检甲")});

    // Typed text goes into a customer box with the switch on, never into a staff box.
    AutoSaveBillBoxData = true;
    ASSERT_TRUE(host.Type(QStringLiteral("无此人")));
    QTest::keyClick(host.frame->Edit1, Qt::Key_Return);
    // The switch is on, yet a staff box has to name an existing person, so it stays empty.
    EXPECT_TRUE(host.otherBox->Text().isEmpty());
    ASSERT_TRUE(host.Open(host.box));
    ASSERT_TRUE(host.Type(QStringLiteral("新客户")));
    QTest::keyClick(host.frame->Edit1, Qt::Key_Return);
    EXPECT_EQ(host.box->Text(), QStringLiteral("新客户"));
    EXPECT_EQ(host.box->Tag, 0);
}

TEST(CodeAndNameLookup, LoginListsOperatorsWithTheAdministratorFlagAndNoAdd)
{
    DictionaryFixture fixture;
    TwoQueryHost host;
    auto *loginBox = new TPopupEdit(&host.form);
    // Adds gly_flag to the fields and lists only staff with loginflag 1. The form owns the extra
    // box like the others.
    host.frame->BindBox(loginBox, QStringLiteral("aa_staff"), QStringLiteral("staffid"),
                        QStringLiteral("staffid,tablecode,name,namecode,department_name,gly_flag"),
                        QStringLiteral("loginflag=1 and 9=9"));
    ASSERT_TRUE(host.Open(loginBox));
    // 仓管丙 has no login flag. 离职乙 has one but is stopped, so both are missing.
    EXPECT_EQ(host.Names(), (QStringList{QStringLiteral("管理员"), QStringLiteral("质检甲")}));
    EXPECT_TRUE(host.frame->SpBtAdd->isHidden());
    const std::vector<ui::GridColumnSpec> &columns = host.frame->cxGDBTV_Q->Columns();
    ASSERT_EQ(columns.size(), 4u);
    // The flag comes last and is drawn as a check box instead of a number.
    EXPECT_EQ(columns.back().fieldName, QStringLiteral("gly_flag"));
    EXPECT_EQ(columns.back().kind, ui::GridEditorKind::CheckBox);
    EXPECT_EQ(host.frame->cxGDBTV_Q->Value(0, QStringLiteral("gly_flag")).toInt(), 1);

    // The inspector box of the same frame drops the flag again.
    ASSERT_TRUE(host.Open(host.otherBox));
    // Opening another box rebuilds the columns, so the flag does not carry over.
    EXPECT_EQ(host.frame->cxGDBTV_Q->Columns().size(), 3u);
}

} // namespace
