/*
 * Drives the staff and department lists and their editors as an operator would, then checks the
 * result in the grid, in the messages and in the database rows. Each test builds its fixture
 * before its list, because the list loads from the database and the login the fixture prepares.
 * Dialog steps are queued in a ModalScript before the command that opens the dialog, since the
 * command returns after the dialog has closed. A typical step waits for the workers, fills the
 * editor and presses a button through a queued click. Signal spies are created before the action
 * they watch, so that no load or delete is missed.
 */
#include "base/OperatorLogin.h"
#include "common/FailedRowsDialog.h"
#include "common/RightCodes.h"
#include "dictionaries/PopupEdit.h"
#include "mainwin/Commands.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PanelStatusBar.h"
#include "staff/DepartmentEdit.h"
#include "staff/DepartmentList.h"
#include "staff/StaffEdit.h"
#include "staff/StaffList.h"
#include "uikit/Messages.h"

#include <gtest/gtest.h>

#include "KeyboardWalk.h"
#include "ModalScript.h"
#include "NoDataProbe.h"
#include "StaffFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

using testsupport::CountRows;
using testsupport::ModalScript;
using testsupport::RowTexts;
using testsupport::ScalarText;
using testsupport::ShownNoDataText;

// Queues the click instead of making it at once. The step that calls this returns first, and a
// message box or a closing dialog caused by the click then meets a script that is ready for its
// next step.
void Press(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// The staff editor a modal step receives, once its load has ended; null (and a failure) for another
// dialog.
TFrm_AA_StaffEdit1 *LoadedStaffEditor(QWidget *widget)
{
    auto *editor = qobject_cast<TFrm_AA_StaffEdit1 *>(widget);
    // EXPECT is used because ASSERT_* cannot return from a function with a result. The caller
    // therefore has to test the pointer for null before using it.
    EXPECT_NE(editor, nullptr) << widget->metaObject()->className();
    EXPECT_TRUE(WaitForIdleWorkers());
    return editor;
}

// A step that waits for the staff editor's load, lets `fill` enter what it wants and presses the button.
ModalScript::Step InStaffEditor(std::function<void(TFrm_AA_StaffEdit1 *)> fill, const char *button)
{
    // Everything is captured by copy because the step runs long after this function has returned.
    // The button name is copied as a bare pointer, so it must be a string literal or outlive the
    // script.
    return [=](QWidget *widget) {
        TFrm_AA_StaffEdit1 *editor = LoadedStaffEditor(widget);
        ASSERT_NE(editor, nullptr);
        fill(editor);
        // An ASSERT that fails inside fill leaves fill alone, so the button is still pressed and
        // the dialog gets its chance to close. The name is the button's objectName.
        Press(editor->findChild<QPushButton *>(QString::fromLatin1(button)));
    };
}

// Whether the rights grid's cell, made the selected cell, still shows its mark in red and none of the
// program's selection colour.
bool MarkShowsWhenSelected(TFrm_AA_StaffEdit1 *editor, int row, int column)
{
    // The grid's tab has to be in front before the cell is selected and grabbed; the image is
    // taken from the viewport, so the item's rectangle and the pixels share one origin.
    editor->PageControl1->setCurrentWidget(editor->TabSheet2);
    editor->StringGrid1->setCurrentCell(row, column);
    const QImage image = editor->StringGrid1->viewport()->grab().toImage();
    const QRect cell = editor->StringGrid1->visualItemRect(editor->StringGrid1->item(row, column));
    const QPalette palette = QApplication::palette();
    // The name tab is brought back before the pixels are examined, so the caller finds it in front
    // whichever way the loop ends.
    editor->PageControl1->setCurrentWidget(editor->TabSheet1);
    bool red = false;
    // Leaves out two pixels on every side, since bottom() and right() are inclusive. A cell from
    // y=20 to y=39 is read from 22 to 37, which keeps lines drawn at its edge out of the result.
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Both colour groups are compared because the window may be active or not while the
            // test runs. One pixel of either highlight colour is enough to fail the cell.
            if (colour == palette.color(QPalette::Active, QPalette::Highlight) ||
                colour == palette.color(QPalette::Inactive, QPalette::Highlight))
                return false;
            // One clearly red pixel is enough: (200,0,0) counts, while a pale (255,120,120) does
            // not.
            red = red || (colour.red() > 150 && colour.green() < 90 && colour.blue() < 90);
        }
    return red;
}

// A step that reads the failed-rows dialog's lines into `text` and closes it.
ModalScript::Step ReadFailedRows(QString *text)
{
    // Captures the caller's pointer, so the string must still exist when the step runs. It stays
    // untouched if the dialog does not appear, which lets a test tell an empty result from a
    // listed refusal.
    return [text](QWidget *widget) {
        auto *dialog = qobject_cast<TFrm_Clt_ShowBillInfo *>(widget);
        ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
        *text = dialog->Memo1->toPlainText();
        dialog->close();
    };
}

// A staff list that is shown and has its first page loaded when the constructor ends. Build it
// after the rows, rights and page size it should see, for it reads them on the way up.
struct StaffListForm {
    StaffListForm()
    {
        // The spy exists before show(), as the first load starts from there. The later wait for
        // the workers covers loads that PageLoaded does not announce.
        QSignalSpy loaded(&list, &TListForm::PageLoaded);
        list.show();
        EXPECT_TRUE(loaded.wait(10000));
        EXPECT_TRUE(WaitForIdleWorkers());
    }
    // Gives the display row of the first member with that name, or -1 when there is none. The row
    // changes when rows are deleted or reloaded, so most callers ask again instead of keeping it.
    int RowOf(const QString &name) const
    {
        for (int row = 0; row < list.cxGDBTV_M->RowCount(); ++row)
            if (list.cxGDBTV_M->Value(row, QStringLiteral("name")).toString() == name)
                return row;
        return -1;
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < list.cxGDBTV_M->RowCount(); ++row)
            names << list.cxGDBTV_M->Value(row, QStringLiteral("name")).toString();
        return names;
    }
    // Runs a command that must load a page and waits for that load. The spy is made first because
    // the command itself may start the load. A failed ASSERT here returns from Reload, not from
    // the test, so the checks after it still run.
    void Reload(const std::function<void()> &command)
    {
        QSignalSpy loaded(&list, &TListForm::PageLoaded);
        command();
        ASSERT_TRUE(loaded.wait(10000));
    }
    TFrm_Clt_StaffList list;
};

TEST(StaffForms, AddEditSearchAndDeleteFromTheList)
{
    StaffFixture fixture;
    // useflag 0 means in use and 1 means stopped, so the second department exists to be left out
    // of the tree.
    StaffFixture::Exec(
        QStringLiteral("insert into aa_department(departmentid,name,useflag) values(1,'销售部',0),"
                       "(2,'停用部',1)"));
    StaffListForm form;
    TFrm_Clt_StaffList &list = form.list;
    ASSERT_TRUE(WaitForIdleWorkers());
    // The tree: the root and the departments in use.
    ASSERT_EQ(list.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *root = list.TreeView1->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("销售部"));
    EXPECT_EQ(form.Names(), QStringList{QStringLiteral("管理员")});

    // 新增 with the department selected: it is preset, the rights ticked are granted.
    list.TreeView1->setCurrentItem(root->child(0));
    ModalScript script;
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            // The box was filled from the tree selection made before the editor was opened; the
            // step itself enters no department.
            EXPECT_EQ(editor->Box_Department->Text(), QStringLiteral("销售部"));
            EXPECT_TRUE(editor->PageControl1->isTabVisible(1));
            editor->Edit1->setText(QStringLiteral("张三"));
            editor->CB_DL->setChecked(true);
            // Row 3 and column 2 are stored as the right 0100302, which is looked up in the
            // database after the save.
            editor->ToggleRight(3, 2);
            EXPECT_EQ(editor->StringGrid1->item(3, 2)->text(), QStringLiteral("√"));
            EXPECT_TRUE(MarkShowsWhenSelected(editor, 3, 2));
        },
        "BitBtn2"));
    list.SpBtAddClick();
    EXPECT_TRUE(script.Done());
    // The step typed neither a name code nor a department. ZS is derived from 张三, 销售部 comes from
    // the preset, and the 1 from the ticked login box.
    EXPECT_EQ(
        RowTexts(QStringLiteral("select namecode||'|'||department_name||'|'||loginflag from aa_staff where "
                                "name='张三'")),
        QStringList{QStringLiteral("ZS|销售部|1")});
    // The key is chosen by the save, so it is read back by name and reused in the queries below.
    const QString id = ScalarText(QStringLiteral("select staffid from aa_staff where name='张三'"));
    EXPECT_EQ(RowTexts(QStringLiteral("select tablecode from xt_authoritydetail where staffid=") + id),
              QStringList{QStringLiteral("0100302")});
    ASSERT_GE(form.RowOf(QStringLiteral("张三")), 0) << "written back without a reload";
    // The number box was left alone in the step, so the value shown here was supplied by the
    // program and reached the grid together with the new row.
    EXPECT_FALSE(list.cxGDBTV_M->Value(form.RowOf(QStringLiteral("张三")), QStringLiteral("tablecode"))
                     .toString()
                     .isEmpty());

    // 修改: the grid shows the stored right; withdrawing it and changing the phone.
    list.cxGDBTV_M->selectRow(form.RowOf(QStringLiteral("张三")));
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            EXPECT_FALSE(editor->BitBtn1->isVisible());
            EXPECT_EQ(editor->Edit1->text(), QStringLiteral("张三"));
            EXPECT_EQ(editor->StringGrid1->item(3, 2)->text(), QStringLiteral("√"));
            // A second toggle takes the stored mark away again, and the save then has to remove
            // the row from xt_authoritydetail, not merely leave it out of an insert.
            editor->ToggleRight(3, 2);
            editor->Edit4->setText(QStringLiteral("555"));
        },
        "BitBtn2"));
    list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(CountRows(QStringLiteral("xt_authoritydetail"), QStringLiteral("staffid=") + id), 0);
    EXPECT_EQ(list.cxGDBTV_M->Value(form.RowOf(QStringLiteral("张三")), QStringLiteral("phone")).toString(),
              QStringLiteral("555"));
    EXPECT_EQ(list.cxGDBTV_M->RowCount(), 2) << "changed in place";

    // Search and the department filter.
    list.ComboBox1->setCurrentIndex(2); // 按员工姓名查询
    list.Edit1->setText(QStringLiteral("张"));
    // A single character is enough to find 张三, so the search matches part of a name.
    form.Reload([&] { list.SpeedButton3Click(); });
    EXPECT_EQ(form.Names(), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(ShownNoDataText(*list.cxGDBTV_M), QString());
    list.Edit1->setText(QStringLiteral("无此人"));
    form.Reload([&] { list.SpeedButton3Click(); });
    EXPECT_EQ(ShownNoDataText(*list.cxGDBTV_M), QStringLiteral("提示：当前没有可显示的数据！"));
    // The department was made current for 新增 and the box holds a name nobody has. Both are reset
    // before the list is expected to show the two members again.
    list.Edit1->clear();
    list.TreeView1->setCurrentItem(root);
    form.Reload([&] { list.SpeedButton3Click(); });
    EXPECT_EQ(form.Names().size(), 2);
    // Changed directly in the database, so the list learns of it through the reload. RadioButton3
    // then shows the stopped member alone, and RadioButton1 shows members of both kinds.
    StaffFixture::Exec(QStringLiteral("update aa_staff set useflag=1 where staffid=") + id);
    form.Reload([&] { list.RadioButton3->click(); });
    EXPECT_EQ(form.Names(), QStringList{QStringLiteral("张三")});
    form.Reload([&] { list.RadioButton1->click(); });
    EXPECT_EQ(form.Names().size(), 2);

    // The operator himself is never deleted; the other ticked row is.
    list.cxGDBTV_M->clearSelection();
    list.cxGDBTV_M->SetRowSelected(form.RowOf(QStringLiteral("管理员")), true);
    list.cxGDBTV_M->SetRowSelected(form.RowOf(QStringLiteral("张三")), true);
    QString failed;
    // The two dialogs come in this order: the question, then the list of refused rows. The second
    // appears because one of the two ticked rows is refused.
    script.ThenMessage(QMessageBox::Yes).Then(ReadFailedRows(&failed));
    QSignalSpy deleted(&list, &TListForm::RowsDeleted);
    list.SpBtDeleteClick();
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_TRUE(script.Done());
    // The number is the display row plus one: 管理员 stands in row 0 and is reported as 序号1.
    EXPECT_EQ(failed, QStringLiteral("序号1：删除失败！不能删除当前登录的操作员！"));
    EXPECT_EQ(form.Names(), QStringList{QStringLiteral("管理员")});
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff")), 1);
}

TEST(StaffForms, EditorDefaultsKeyboardAndRequiredFields)
{
    StaffFixture fixture;
    StaffListForm form;
    ModalScript script;
    // A new member may log in; the personal fields and Enter.
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            EXPECT_TRUE(editor->CB_DL->isChecked());
            // isHidden() asks for the label's own flag, so the answer does not depend on which tab
            // is in front, as isVisible() would.
            EXPECT_TRUE(editor->LB_UpdateLog->isHidden());
            EXPECT_TRUE(editor->Edit_D1->text().trimmed().isEmpty());

            // Sends Return to a field and reports where the focus went. The editor's own
            // focusWidget() is asked because it remembers the focus even while the window is not
            // the active one.
            const auto enter = [editor](QWidget *from) {
                from->setFocus();
                QTest::keyClick(from, Qt::Key_Return);
                return editor->focusWidget();
            };
            // The rights tab is put in front on purpose: moving on from Edit4 must also bring the
            // first tab back.
            editor->PageControl1->setCurrentIndex(1);
            EXPECT_EQ(enter(editor->Edit4), editor->Edit_D1);
            EXPECT_EQ(editor->PageControl1->currentWidget(), editor->TabSheet1);
            // The department box is a compound widget, so the focus lands on its inner edit and
            // the comparison has to name that one.
            EXPECT_EQ(enter(editor->Edit8), editor->Box_Department->Edit());
            EXPECT_EQ(enter(editor->Box_Department->Edit()), editor->Edit_D2);
            EXPECT_EQ(enter(editor->Edit14), editor->Memo1);
            // The remark takes 255 characters, typed or set.
            editor->Memo1->insertPlainText(QString(300, u'x'));
            // 300 typed characters are cut to 255, and setPlainText with 256 is cut the same way,
            // so both the typed and the programmed path are covered.
            EXPECT_EQ(editor->Memo1->toPlainText(), QString(255, u'x'));
            editor->Memo1->setPlainText(QString(256, u'y'));
            EXPECT_EQ(editor->Memo1->toPlainText(), QString(255, u'y'));
            // Emptied so that the text after Return and Tab can be compared exactly: one line
            // break, and no tab character.
            editor->Memo1->clear();
            // In the remark Enter breaks the line, Tab leaves it.
            QTest::keyClick(editor->Memo1, Qt::Key_Return);
            QTest::keyClick(editor->Memo1, Qt::Key_Tab);
            EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("\n"));
            EXPECT_NE(editor->focusWidget(), editor->Memo1);

            // Tab visits every field, the login flag and the buttons, and comes back to the name.
            QList<QWidget *> visited;
            editor->Edit1->setFocus();
            // visited is empty on the first pass, so the loop starts although the focus already is
            // on Edit1. It ends when Tab returns there, and the limit of 40 presses keeps a broken
            // tab chain from looping for good.
            for (int step = 0; step < 40 && (visited.isEmpty() || visited.last() != editor->Edit1); ++step) {
                ASSERT_NE(editor->focusWidget(), nullptr);
                QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
                visited << editor->focusWidget();
            }
            // Names the stops that must occur at some point in the round; their order and the
            // other fields between them are not checked.
            for (QWidget *stop : std::initializer_list<QWidget *>{
                     editor->Edit8, editor->Edit_D2, editor->Memo1, editor->CB_DL, editor->BitBtn1,
                     editor->BitBtn3, editor->Edit1})
                EXPECT_TRUE(visited.contains(stop)) << stop->objectName().toStdString();

            // Leaving the identity-card number sets the birth date it holds; a number it cannot read
            // leaves the date.
            const auto leaveIdCard = [editor](const QString &number) {
                // The focus-out event is sent by hand and handled before sendEvent() returns, so
                // the date can be read at once without moving the real focus.
                editor->Edit9->setText(number);
                QFocusEvent out(QEvent::FocusOut);
                QApplication::sendEvent(editor->Edit9, &out);
                return editor->Edit_D1->date();
            };
            // In the 18-character number places 7 to 14 hold 19850715, giving 1985-07-15. The
            // 15-digit one has the two-digit year 991231 there, read as 1999-12-31. The third
            // holds 19851315, and since there is no month 13 the previous date stays.
            EXPECT_EQ(leaveIdCard(QStringLiteral("11010119850715001X")), QDate(1985, 7, 15));
            EXPECT_EQ(leaveIdCard(QStringLiteral("110101991231001")), QDate(1999, 12, 31));
            EXPECT_EQ(leaveIdCard(QStringLiteral("11010119851315001X")), QDate(1999, 12, 31));

            // The required name is named by its label as it reads now.
            editor->Label11->setText(QStringLiteral("姓名："));
            // A name of blanks counts as empty. The message must then begin with the label text
            // set above, without its colon.
            editor->Edit1->setText(QStringLiteral("  "));
        },
        "BitBtn2"));
    script.ThenMessage(QMessageBox::Ok);
    // After the message box the same editor is on top again, which is why the cast needs no check.
    // The focus must be in the refused field, and BitBtn3 then leaves without saving.
    script.Then([](QWidget *widget) {
        auto *editor = static_cast<TFrm_AA_StaffEdit1 *>(widget);
        EXPECT_EQ(editor->focusWidget(), editor->Edit1);
        Press(editor->BitBtn3);
    });
    form.list.SpBtAddClick();
    EXPECT_TRUE(script.Done());
    ASSERT_FALSE(script.Messages().isEmpty());
    EXPECT_EQ(script.Messages().last(), QStringLiteral("姓名不能为空，请重新输入！"));

    // A stored member shows its last change and keeps a number.
    form.list.cxGDBTV_M->selectRow(0);
    // Taken before the edit, to prove afterwards that the refused save left the stored number as
    // it was.
    const QString code = ScalarText(QStringLiteral("select tablecode from aa_staff where staffid=1"));
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            EXPECT_FALSE(editor->LB_UpdateLog->isHidden());
            EXPECT_TRUE(editor->LB_UpdateLog->text().contains(QStringLiteral("最后更新于")));
            // A blank is entered rather than nothing, so the number is checked after trimming, as
            // the name is.
            editor->Edit3->setText(QStringLiteral(" "));
        },
        "BitBtn2"));
    script.ThenMessage(QMessageBox::Ok);
    script.Then([](QWidget *widget) {
        auto *editor = static_cast<TFrm_AA_StaffEdit1 *>(widget);
        EXPECT_EQ(editor->focusWidget(), editor->Edit3);
        Press(editor->BitBtn3);
    });
    form.list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Messages().last(), QStringLiteral("员工编号不能为空，请重新输入！"));
    EXPECT_EQ(ScalarText(QStringLiteral("select tablecode from aa_staff where staffid=1")), code);
}

TEST(StaffForms, PagesThroughTheStaffAndExportsOnlyWithTheRight)
{
    StaffFixture fixture;
    // arg() replaces both places of %1, so i=2 inserts key 2 with the name 员工2. With the shipped
    // administrator there are five members, which a page size of 2 splits into pages of 2, 2 and
    // 1.
    for (int i = 2; i <= 5; ++i)
        StaffFixture::Exec(
            QStringLiteral("insert into aa_staff(staffid,name,useflag) values(%1,'员工%1',0)").arg(i));
    // Has to be set before the list is built, because the first page is loaded while its
    // constructor waits.
    PageSize = 2;
    StaffListForm form;
    EXPECT_EQ(form.Names(), (QStringList{QStringLiteral("管理员"), QStringLiteral("员工2")}));
    // The list holds the fields of its columns and the key, no password.
    EXPECT_EQ(form.list.FDM_Master1.FindField(u"staffid"), 0);
    EXPECT_GE(form.list.FDM_Master1.FindField(u"tablecode"), 0);
    EXPECT_LT(form.list.FDM_Master1.FindField(u"loginpwd"), 0);
    form.Reload([&] { form.list.SpBtNext->click(); });
    EXPECT_EQ(form.Names(), (QStringList{QStringLiteral("员工3"), QStringLiteral("员工4")}));
    // A changed column layout loads the shown page again.
    {
        // The block gives the layout dialog a script of its own, which is gone before the script
        // for the refused export is made.
        ModalScript layoutScript;
        // The dialog is met twice: its first button raises a question, and after Yes the dialog is
        // on top again and has to be left with BitBtn3.
        layoutScript
            .Then([](QWidget *dialog) {
                ASSERT_TRUE(WaitForIdleWorkers());
                Press(dialog->findChild<QAbstractButton *>(QStringLiteral("SpeedButton7")));
            })
            .ThenMessage(QMessageBox::Yes)
            .Then([](QWidget *dialog) {
                ASSERT_TRUE(WaitForIdleWorkers());
                Press(dialog->findChild<QAbstractButton *>(QStringLiteral("BitBtn3")));
            });
        form.Reload([&] { form.list.N1->trigger(); });
        EXPECT_TRUE(layoutScript.Done());
    }
    // Page two must still be the one shown; a reload that began at the start would give 管理员 and
    // 员工2.
    EXPECT_EQ(form.Names(), (QStringList{QStringLiteral("员工3"), QStringLiteral("员工4")}));
    EXPECT_EQ(form.list.StatusBar1->PanelText(2), QStringLiteral("当前页：2"));
    form.Reload([&] { form.list.SpBtAll->click(); });
    EXPECT_EQ(form.Names().size(), 5);

    // The rights change while the list is already open, so the refusal shows that export checks
    // them when it is triggered. By the numbering of the rights grid, the right for it in this
    // module would be 0100306.
    StaffFixture::LoginWithRights(QStringLiteral("0100302"));
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    form.list.N8->trigger();
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages().first().contains(QStringLiteral("【导出】")))
        << script.Messages().first().toStdString();
}

TEST(StaffForms, SaveAndNewGivesTheNextMemberTheSameRights)
{
    StaffFixture fixture;
    StaffListForm form;
    ModalScript script;
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            // Set once, before the loop. Both members are expected to have these two rights, so
            // the marks must survive the first save.
            editor->ToggleRight(3, 2);
            editor->ToggleRight(3, 3);
            for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙")}) {
                editor->Edit1->setText(name);
                // Clicked directly, not queued, because this button saves and keeps the editor
                // open; the step can wait here and enter the next name.
                editor->BitBtn1->click();
                ASSERT_TRUE(WaitForIdleWorkers());
                // The emptied name box shows that the save went through and the editor is ready
                // for another member.
                EXPECT_TRUE(editor->Edit1->text().isEmpty());
            }
        },
        "BitBtn3"));
    form.list.SpBtAddClick();
    // staffid>1 leaves the shipped administrator out. 乙 sorts before 甲 by character code, so the
    // result is in the opposite order to the entry.
    EXPECT_EQ(RowTexts(QStringLiteral(
                  "select s.name||':'||group_concat(r.tablecode) from aa_staff s join "
                  "xt_authoritydetail r on r.staffid=s.staffid where s.staffid>1 group by s.name "
                  "order by s.name")),
              (QStringList{QStringLiteral("乙:0100302,0100303"), QStringLiteral("甲:0100302,0100303")}));
    EXPECT_EQ(form.Names().size(), 3);
}

TEST(StaffForms, WithoutTheRightsRightTheTabIsHiddenAndTheRightsAreKept)
{
    StaffFixture fixture;
    StaffFixture::Exec(QStringLiteral("insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) "
                                      "values(900,1,'0100302')"));
    // Browse, add and edit for the staff module, but not 0101503, the right that belongs to 权限设置
    // in the rights grid.
    StaffFixture::LoginWithRights(QStringLiteral("0100302-0100303-0100304"));
    StaffListForm form;
    form.list.cxGDBTV_M->selectRow(0);
    ModalScript script;
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            EXPECT_FALSE(editor->PageControl1->isTabVisible(1));
            EXPECT_FALSE(editor->CB_GLY->isEnabled());
            EXPECT_EQ(editor->StringGrid1->item(3, 2)->text(), QStringLiteral("√")) << "loaded all the same";
            // A harmless change that must reach the database. Without it the surviving right could
            // simply mean that nothing had been saved.
            editor->Edit4->setText(QStringLiteral("1"));
        },
        "BitBtn2"));
    form.list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    // The save ran with the hidden grid loaded, and it neither dropped the stored right nor wrote
    // it a second time.
    EXPECT_EQ(CountRows(QStringLiteral("xt_authoritydetail"), QStringLiteral("staffid=1")), 1);
    EXPECT_EQ(ScalarText(QStringLiteral("select phone from aa_staff where staffid=1")), QStringLiteral("1"));
}

// The marks the rights grid shows, as "<row>:<column>".
QStringList ShownMarks(const QTableWidget *grid)
{
    QStringList marks;
    // Starts below the header row and right of the number and name columns, so only cells that can
    // hold a right are read. Every such cell needs an item, as the pointer is used without a test.
    // Marks come out row by row, which the comparisons rely on.
    for (int row = 1; row < grid->rowCount(); ++row)
        for (int column = 2; column < grid->columnCount(); ++column)
            if (grid->item(row, column)->text() == QStringLiteral("√"))
                marks << QStringLiteral("%1:%2").arg(row).arg(column);
    return marks;
}

// A table handles the mouse on its viewport, and visualItemRect() gives viewport coordinates, so
// the events go there. The cell must lie in the visible part for its centre to be hit.
void PressCell(QTableWidget *grid, int row, int column, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(grid->viewport(), button, {}, grid->visualItemRect(grid->item(row, column)).center());
    QTest::mouseRelease(grid->viewport(), button, {}, grid->visualItemRect(grid->item(row, column)).center());
}

TEST(StaffForms, RightsGridRowsAreModulesAndColumnsOperations)
{
    StaffFixture fixture;
    // Two rights far apart in the grid, so that both the row and the column part of the code are
    // put to the test when they are shown.
    StaffFixture::Exec(QStringLiteral("insert into xt_authoritydetail(authoritydetailid,staffid,tablecode) "
                                      "values(900,1,'0100302'),(901,1,'0101503')"));
    StaffListForm form;
    form.list.cxGDBTV_M->selectRow(0);
    ModalScript script;
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            QTableWidget *grid = editor->StringGrid1;
            editor->PageControl1->setCurrentWidget(editor->TabSheet2);
            // The header row and fifteen module rows; 序, 模块名称 and the six operations.
            ASSERT_EQ(grid->rowCount(), 16);
            ASSERT_EQ(grid->columnCount(), 8);
            const QStringList header{QStringLiteral("序"),   QStringLiteral("模块名称"),
                                     QStringLiteral("浏览"), QStringLiteral("新增"),
                                     QStringLiteral("修改"), QStringLiteral("删除"),
                                     QStringLiteral("导出"), QStringLiteral("打印")};
            for (int column = 0; column < 8; ++column)
                EXPECT_EQ(grid->item(0, column)->text(), header[column]);
            EXPECT_EQ(grid->item(3, 0)->text(), QStringLiteral("3"));
            EXPECT_EQ(grid->item(3, 1)->text(), QStringLiteral("员工目录"));
            EXPECT_EQ(grid->item(15, 1)->text(), QStringLiteral("权限设置"));
            // A right's code is 01, the row in three digits and the column in two: 0100302 is row
            // 3, column 2 and 0101503 is row 15, column 3. Moving a row or a column in the grid
            // would therefore change which stored right a cell stands for.
            EXPECT_EQ(ShownMarks(grid), (QStringList{QStringLiteral("3:2"), QStringLiteral("15:3")}));

            // Before a cell is chosen the row and column commands have nothing to act on.
            editor->N7->trigger();
            editor->N10->trigger();
            EXPECT_EQ(ShownMarks(grid).size(), 2);

            // A press toggles the cell, a second press restores it; fixed cells and right presses
            // change nothing.
            PressCell(grid, 4, 4);
            EXPECT_EQ(grid->item(4, 4)->text(), QStringLiteral("√"));
            // 3:2 was loaded as set, so the first press clears it and the second sets it again.
            PressCell(grid, 3, 2);
            PressCell(grid, 3, 2);
            EXPECT_EQ(grid->item(3, 2)->text(), QStringLiteral("√"));
            PressCell(grid, 5, 1);
            PressCell(grid, 0, 5);
            PressCell(grid, 5, 5, Qt::RightButton);
            // The two loaded marks and 4:4 make three. The presses on a module name, on the header
            // and with the right button have added none.
            EXPECT_EQ(ShownMarks(grid).size(), 3);

            // The row command takes the current cell's row, not the selected range.
            grid->setCurrentCell(6, 5);
            grid->setRangeSelected(QTableWidgetSelectionRange(5, 2, 6, 7), true);
            editor->N7->trigger();
            // Columns 2 to 7 of row 6 give six marks. The pattern is anchored because in the next
            // check an unanchored 5: would also match 15:3.
            EXPECT_EQ(ShownMarks(grid).filter(QRegularExpression(QStringLiteral("^6:"))).size(), 6);
            EXPECT_TRUE(ShownMarks(grid).filter(QRegularExpression(QStringLiteral("^5:"))).isEmpty());
            editor->N11->trigger(); // 清除本列所有权限 of column 5
            // The row command filled this cell a moment ago. The other marks stand in other
            // columns and are not touched by clearing column 5.
            EXPECT_EQ(grid->item(6, 5)->text(), QString());
            // A press on a module's name makes its row the current one for the row commands.
            PressCell(grid, 6, 1);
            editor->N8->trigger(); // 清除本行所有权限
            EXPECT_TRUE(ShownMarks(grid).filter(QRegularExpression(QStringLiteral("^6:"))).isEmpty());
        },
        "BitBtn2"));
    form.list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    // What is left after all the commands is 3:2, 15:3 and the pressed 4:4. The row 6 rights that
    // were set and cleared in between must leave no trace in the table.
    EXPECT_EQ(RowTexts(QStringLiteral("select tablecode from xt_authoritydetail where staffid=1 order by "
                                      "tablecode")),
              (QStringList{QStringLiteral("0100302"), QStringLiteral("0100404"), QStringLiteral("0101503")}));
}

TEST(StaffForms, AMemberDeletedMeanwhileShowsEmptyAndIsNotSaved)
{
    StaffFixture fixture;
    StaffFixture::Exec(QStringLiteral("insert into aa_staff(staffid,name,tablecode,loginflag,useflag) "
                                      "values(2,'李四','Y002',1,0)"));
    StaffListForm form;
    const int row = form.RowOf(QStringLiteral("李四"));
    ASSERT_GE(row, 0);
    form.list.cxGDBTV_M->selectRow(row);
    // Deleted behind the list's back once its row is selected, so the list still offers a member
    // the database no longer has.
    StaffFixture::Exec(QStringLiteral("delete from aa_staff where staffid=2"));
    ModalScript script;
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            // The editor keeps the key it was opened with, so a save would aim at this missing
            // row.
            EXPECT_EQ(editor->EditStaffId, 2);
            EXPECT_TRUE(editor->Edit1->text().isEmpty());
            EXPECT_TRUE(editor->Edit3->text().isEmpty());
            // CB_DL is unticked as well, although a new member starts with it ticked: the editor
            // is showing an absent member, not preparing a new one.
            for (QCheckBox *box : {editor->CB_DL, editor->CB_GLY, editor->CB_ZJY, editor->CB_LZ})
                EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
            EXPECT_FALSE(editor->LB_UpdateLog->isHidden());
            EXPECT_EQ(editor->LB_UpdateLog->text(), QStringLiteral("最后更新于"));
            // The two required fields are filled again, so the save gets past the checks for empty
            // fields and fails on the missing row instead.
            editor->Edit1->setText(QStringLiteral("李四"));
            editor->Edit3->setText(QStringLiteral("Y002"));
        },
        "BitBtn2"));
    script.ThenMessage(QMessageBox::Ok);
    script.Then([](QWidget *widget) { Press(static_cast<TFrm_AA_StaffEdit1 *>(widget)->BitBtn3); });
    form.list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Messages().last(), QStringLiteral("保存失败！"));
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff")), 1) << "nothing inserted in its place";
}

TEST(StaffForms, AnOperatorWithTheRightsRightChangesAdministratorsWhileOneCanLogIn)
{
    StaffFixture fixture;
    StaffFixture::Exec(
        QStringLiteral("insert into aa_staff(staffid,name,tablecode,gly_flag,loginflag,useflag) "
                       "values(2,'李四','Y002',0,1,0)"));
    // The staff rights for browse, edit and delete, together with 0101503, which is what enables
    // the administrator box here. The operator has the default staffid 99, so neither listed
    // member is himself.
    StaffFixture::LoginWithRights(QStringLiteral("0100302-0100304-0100305-0101503"));
    StaffListForm form;
    // Both rows are remembered for the whole test. They stay valid because the edits below change
    // rows in place and the first delete is refused.
    const int administrator = form.RowOf(QStringLiteral("管理员"));
    const int member = form.RowOf(QStringLiteral("李四"));
    ASSERT_GE(administrator, 0);
    ASSERT_GE(member, 0);

    // The only administrator who can log in keeps 登录标志: the editor shows the refusal and keeps the
    // entries.
    form.list.cxGDBTV_M->selectRow(administrator);
    ModalScript script;
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            EXPECT_TRUE(editor->CB_GLY->isEnabled());
            ASSERT_TRUE(editor->CB_DL->isChecked());
            // The box is ticked when the editor opens, as asserted above, so one click withdraws
            // the login flag.
            editor->CB_DL->click();
        },
        "BitBtn2"));
    script.ThenMessage(QMessageBox::Ok);
    script.Then([](QWidget *widget) {
        auto *editor = static_cast<TFrm_AA_StaffEdit1 *>(widget);
        EXPECT_FALSE(editor->CB_DL->isChecked()) << "the entries stay";
        Press(editor->BitBtn3);
    });
    form.list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    ASSERT_FALSE(script.Messages().isEmpty());
    EXPECT_EQ(script.Messages().last(), QStringLiteral("保存失败！至少要保留一个可以登录的管理员！"));

    // Nor does the list delete him: it lists him as refused.
    form.list.cxGDBTV_M->clearSelection();
    form.list.cxGDBTV_M->SetRowSelected(administrator, true);
    QString failed;
    // One spy serves both deletes of this test, since each wait() asks for a new signal.
    QSignalSpy deleted(&form.list, &TListForm::RowsDeleted);
    script.ThenMessage(QMessageBox::Yes).Then(ReadFailedRows(&failed));
    form.list.SpBtDeleteClick();
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(failed,
              QStringLiteral("序号%1：删除失败！至少要保留一个可以登录的管理员！").arg(administrator + 1));
    // Counts the administrators who can log in. One must remain after both the refused save and
    // the refused delete.
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff"), AdministratorWhoCanLogInSqlCondition), 1);

    // He makes 李四 an administrator ...
    form.list.cxGDBTV_M->selectRow(member);
    script.Then(InStaffEditor([](TFrm_AA_StaffEdit1 *editor) { editor->CB_GLY->click(); }, "BitBtn2"));
    form.list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    // An ASSERT, because the rest of the test depends on a second administrator who can log in.
    ASSERT_EQ(CountRows(QStringLiteral("aa_staff"), QStringLiteral("staffid=2 and gly_flag=1")), 1);

    // ... and then the first one may lose 登录标志 and be deleted.
    form.list.cxGDBTV_M->selectRow(administrator);
    script.Then(InStaffEditor([](TFrm_AA_StaffEdit1 *editor) { editor->CB_DL->click(); }, "BitBtn2"));
    form.list.SpBtEditClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff"), QStringLiteral("staffid=1 and loginflag=0")), 1);
    form.list.cxGDBTV_M->clearSelection();
    form.list.cxGDBTV_M->SetRowSelected(administrator, true);
    // Only the question is scripted: with nothing refused no failed-rows dialog is expected.
    script.ThenMessage(QMessageBox::Yes);
    form.list.SpBtDeleteClick();
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(form.Names(), QStringList{QStringLiteral("李四")});
    EXPECT_EQ(RowTexts(QStringLiteral("select staffid from aa_staff where ") +
                       AdministratorWhoCanLogInSqlCondition),
              QStringList{QStringLiteral("2")});
}

// The delete tries every ticked row: it refuses only the operator himself and an administrator whose
// delete would leave none who can log in, deletes the others, and lists the refused rows from the bottom
// up with their reasons, after the one question.
TEST(StaffForms, DeleteRefusesOnlyTheRowsThatMustStay)
{
    // On screen: 1 管理员 (administrator), 2 李四 (the operator), 3 王五 (administrator), 4 赵六.
    const QString self = QStringLiteral("删除失败！不能删除当前登录的操作员！");
    const QString lastAdministrator = QStringLiteral("删除失败！至少要保留一个可以登录的管理员！");
    // Each case gives the ticked members, those who remain and the refusals. With everybody ticked
    // the delete runs from row 4 upwards: 赵六 goes, 王五 goes because 管理员 is still there, 李四 is
    // refused as the operator, and 管理员 is refused because 李四 is no administrator. Hence 序号2 is
    // listed before 序号1.
    const struct {
        const char *what;
        const char *setup; // run before the list opens, when given
        // Keep these names in screen order, because the refused ones are compared with the rows
        // still ticked, read from the grid.
        QStringList ticked;
        QStringList left;
        QStringList failures; // as listed
    } cases[] = {
        {"only himself",
         nullptr,
         {QStringLiteral("李四")},
         {QStringLiteral("管理员"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")},
         {QStringLiteral("序号2：") + self}},
        {"himself with another",
         nullptr,
         {QStringLiteral("李四"), QStringLiteral("赵六")},
         {QStringLiteral("管理员"), QStringLiteral("李四"), QStringLiteral("王五")},
         {QStringLiteral("序号2：") + self}},
        {"the last administrator who can log in with others",
         "update aa_staff set loginflag=0 where staffid=3",
         {QStringLiteral("管理员"), QStringLiteral("王五"), QStringLiteral("赵六")},
         {QStringLiteral("管理员"), QStringLiteral("李四")},
         {QStringLiteral("序号1：") + lastAdministrator}},
        // Deleting both would leave none: the lower goes first, the upper stays.
        {"both administrators",
         nullptr,
         {QStringLiteral("管理员"), QStringLiteral("王五")},
         {QStringLiteral("管理员"), QStringLiteral("李四"), QStringLiteral("赵六")},
         {QStringLiteral("序号1：") + lastAdministrator}},
        {"everybody",
         nullptr,
         {QStringLiteral("管理员"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")},
         {QStringLiteral("管理员"), QStringLiteral("李四")},
         {QStringLiteral("序号2：") + self, QStringLiteral("序号1：") + lastAdministrator}},
        {"nobody who must stay",
         nullptr,
         {QStringLiteral("王五"), QStringLiteral("赵六")},
         {QStringLiteral("管理员"), QStringLiteral("李四")},
         {}},
    };
    // Every case gets a new fixture and a new list, since the deletes of one case would spoil the
    // rows of the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StaffFixture fixture;
        StaffFixture::Exec(
            QStringLiteral("insert into aa_staff(staffid,name,gly_flag,loginflag,useflag) values"
                           "(2,'李四',0,1,0),(3,'王五',1,1,0),(4,'赵六',0,1,0)"));
        if (c.setup != nullptr)
            StaffFixture::Exec(QString::fromUtf8(c.setup));
        // Logs in as staffid 2, which makes 李四 the row that counts as the operator himself.
        StaffFixture::LoginWithRights(QStringLiteral("0100302-0100305"), 2);
        StaffListForm form;
        form.list.cxGDBTV_M->clearSelection();
        for (const QString &name : c.ticked)
            form.list.cxGDBTV_M->SetRowSelected(form.RowOf(name), true);

        ModalScript script;
        QString failed;
        script.ThenMessage(QMessageBox::Yes);
        // Queued only when a refusal is expected. A step that no dialog uses up would make Done()
        // fail for the case in which every ticked row goes.
        if (!c.failures.isEmpty())
            script.Then(ReadFailedRows(&failed));
        QSignalSpy deleted(&form.list, &TListForm::RowsDeleted);
        form.list.SpBtDeleteClick();
        ASSERT_TRUE(deleted.wait(10000));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("是否确定删除？")});
        // Without refusals the join is empty and failed was never filled, and Qt compares a null
        // and an empty string as equal.
        EXPECT_EQ(failed, c.failures.join(u'\n'));
        EXPECT_EQ(RowTexts(QStringLiteral("select name from aa_staff order by staffid")), c.left);
        // The refused rows stay in the list, still ticked.
        EXPECT_EQ(form.Names(), c.left);
        QStringList stillTicked;
        for (const int row : form.list.cxGDBTV_M->SelectedDisplayRows())
            stillTicked << form.list.cxGDBTV_M->Value(row, QStringLiteral("name")).toString();
        // The expected ticks are worked out from the case: those ticked who are also among the
        // ones left.
        QStringList refused;
        for (const QString &name : c.ticked)
            if (c.left.contains(name))
                refused << name;
        EXPECT_EQ(stillTicked, refused);
    }
}

TEST(StaffForms, TheOperatorsLayoutNamesTheLabelsAndTheListsFields)
{
    StaffFixture fixture;
    // The layout belongs to staffid 1, the member logged in here, and is stored before the list is
    // built, which reads it while loading. Each row ties a caption to a real field name.
    StaffFixture::Exec(QStringLiteral(
        "insert into aa_stafflvcfg(stafflvcfgid,staffid,gridname,m_colno,m_showflag,m_colcaption,m_colwidth,"
        "d_colcaption,d_colproperties,s_truecolname) values"
        "(1,1,'员工目录主项',1,1,'姓名',100,'员工姓名',0,'name'),"
        "(2,1,'员工目录主项',2,1,'所属部门',100,'部门',0,'department_name')"));
    StaffListForm form;
    EXPECT_TRUE(form.list.AID_Tree->isHidden());
    // Three fields: the key, which the layout does not mention, and then the two configured
    // columns in their order.
    ASSERT_EQ(form.list.FDM_Master1.FieldCount(), 3);
    EXPECT_EQ(form.list.FDM_Master1.Fields(2).FieldName(), QStringLiteral("department_name"));

    ModalScript script;
    script.Then(InStaffEditor(
        [](TFrm_AA_StaffEdit1 *editor) {
            EXPECT_TRUE(editor->AID_Label->isHidden());
            EXPECT_TRUE(editor->AID_Right->isHidden());
            // The text comes from m_colcaption with a colon added; d_colcaption, 员工姓名, is not the
            // one used.
            EXPECT_EQ(editor->Label11->text(), QStringLiteral("姓名："));
            EXPECT_EQ(editor->Label1->text(), QString()) << "a label of no shown column";
            QStringList captions;
            // All labels of the tab are searched by text, so the check does not depend on which
            // label shows the department caption.
            for (const QLabel *label : editor->TabSheet1->findChildren<QLabel *>())
                captions << label->text();
            EXPECT_TRUE(captions.contains(QStringLiteral("所属部门：")));
        },
        "BitBtn3"));
    form.list.SpBtAddClick();
    EXPECT_TRUE(script.Done());
}

TEST(StaffForms, PasswordResetIsForAdministrators)
{
    StaffFixture fixture;
    // Gives the member a known password, so that both the refusal and the reset can be seen in the
    // table.
    StaffFixture::Exec(QStringLiteral("update aa_staff set loginpwd='abc' where staffid=1"));
    // Holds the staff module's rights 02 to 06 and is still refused: a password reset is not
    // decided by the rights list.
    StaffFixture::LoginWithRights(QStringLiteral("0100302-0100303-0100304-0100305-0100306"));
    StaffListForm form;
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    form.list.N3Click();
    EXPECT_EQ(script.Messages().last(), MessageDisplayText(PasswordResetRefusalText()));
    EXPECT_EQ(ScalarText(QStringLiteral("select loginpwd from aa_staff where staffid=1")),
              QStringLiteral("abc"));

    // The label is the only thing changed, with the rights list left as it was, so it alone turns
    // the refusal into a reset.
    RightsLabel = QStringLiteral("管理员权限");
    QSignalSpy reset(&form.list, &TFrm_Clt_StaffList::PasswordReset);
    script.ThenMessage(QMessageBox::Yes).ThenMessage(QMessageBox::Ok);
    form.list.N3Click();
    // wait() counts signals that arrive while it runs. N3Click goes through two message boxes,
    // whose event loops may already have delivered the signal, and the size check covers that
    // case.
    ASSERT_TRUE(reset.wait(10000) || reset.size() == 1);
    EXPECT_EQ(script.Messages().last(), QStringLiteral("重置密码成功！"));
    EXPECT_EQ(ScalarText(QStringLiteral("select loginpwd from aa_staff where staffid=1")), QString());
}

TEST(StaffForms, NoCommandOfTheMainWindowReachesAChangeWithoutItsRight)
{
    StaffFixture fixture;
    // A logged-in session with one unrelated right. It is passed to CommandAllowed directly, so
    // this part needs neither a window nor the login globals.
    const RightsSession nobody{true, QStringLiteral("其他权限"), QStringLiteral("0100102")};
    for (const char *id : {"B_B_StaffList", "B_B_DepartmentList"}) {
        const mainwin::CommandEntry *command = mainwin::FindCommand(QLatin1String(id));
        ASSERT_NE(command, nullptr) << id;
        EXPECT_FALSE(mainwin::CommandAllowed(nobody, *command)) << id;
    }
    // Browsing only: every change the lists offer is refused before anything is written.
    StaffFixture::LoginWithRights(QStringLiteral("0100302-0100202"));
    StaffListForm form;
    form.list.cxGDBTV_M->selectRow(0);
    ModalScript script;
    // One message for each of the three commands below. All are queued beforehand, because each
    // command waits in its message box.
    for (int i = 0; i < 3; ++i)
        script.ThenMessage(QMessageBox::Ok);
    form.list.SpBtAddClick();
    form.list.SpBtEditClick();
    form.list.SpBtDeleteClick();
    EXPECT_EQ(script.Messages().size(), 3);
    for (const QString &message : script.Messages())
        EXPECT_TRUE(message.startsWith(QStringLiteral("操作被阻止！"))) << message.toStdString();

    // A department list without an owner, living on the stack. The same script goes on collecting
    // its messages, so the newest one is read with last().
    TFrm_Clt_DepartmentList departments(nullptr);
    QSignalSpy loaded(&departments, &TFrm_Clt_DepartmentList::RowsLoaded);
    departments.show();
    ASSERT_TRUE(loaded.wait(10000));
    script.ThenMessage(QMessageBox::Ok);
    departments.SpBtAddClick();
    EXPECT_TRUE(script.Messages().last().startsWith(QStringLiteral("操作被阻止！")));
    // The row counts are those from before the commands: the shipped administrator and no
    // department.
    EXPECT_EQ(CountRows(QStringLiteral("aa_staff")), 1);
    EXPECT_EQ(CountRows(QStringLiteral("aa_department")), 0);
}

// The department counterpart of InStaffEditor. If the load does not end in time, the ASSERT leaves
// the step before anything is filled in or pressed.
ModalScript::Step InDepartmentEditor(std::function<void(TFrm_Clt_DepartmentEdit1 *)> fill, const char *button)
{
    return [=](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_Clt_DepartmentEdit1 *>(widget);
        ASSERT_NE(editor, nullptr) << widget->metaObject()->className();
        ASSERT_TRUE(WaitForIdleWorkers());
        fill(editor);
        Press(editor->findChild<QPushButton *>(QString::fromLatin1(button)));
    };
}

TEST(DepartmentForms, AddEditDeleteFromTheList)
{
    StaffFixture fixture;
    StaffFixture::Exec(
        QStringLiteral("insert into aa_department(departmentid,name,useflag) values(1,'生产部',0)"));
    TFrm_Clt_DepartmentList list(nullptr);
    QSignalSpy loaded(&list, &TFrm_Clt_DepartmentList::RowsLoaded);
    list.show();
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_TRUE(WaitForIdleWorkers());
    ASSERT_EQ(list.cxGDBTV_M->RowCount(), 1);
    EXPECT_EQ(ShownNoDataText(*list.cxGDBTV_M), QString());

    ModalScript script;
    script.Then(InDepartmentEditor(
        [](TFrm_Clt_DepartmentEdit1 *editor) {
            // The blanks around the name must be gone after the save, and the name code XSB is
            // derived, as the step does not enter it.
            editor->Edit1->setText(QStringLiteral(" 销售部 "));
            editor->Edit4->setText(QStringLiteral("XS"));
        },
        "BitBtn2"));
    list.SpBtAddClick();
    EXPECT_EQ(RowTexts(QStringLiteral("select name||'|'||namecode||'|'||billmark from aa_department where "
                                      "departmentid<>1")),
              QStringList{QStringLiteral("销售部|XSB|XS")});
    ASSERT_EQ(list.cxGDBTV_M->RowCount(), 2);

    // A taken name is refused and the dialog stays open with its entries.
    script
        .Then(InDepartmentEditor(
            [](TFrm_Clt_DepartmentEdit1 *editor) { editor->Edit1->setText(QStringLiteral("生产部")); },
            "BitBtn2"))
        .ThenMessage(QMessageBox::Ok)
        .Then([](QWidget *widget) { Press(static_cast<TFrm_Clt_DepartmentEdit1 *>(widget)->BitBtn3); });
    // The script holds three steps for this call: the save of a taken name, the refusal, and
    // leaving the reopened editor through BitBtn3.
    list.SpBtAddClick();
    EXPECT_TRUE(script.Messages().last().contains(QStringLiteral("名称重复！")));
    EXPECT_EQ(CountRows(QStringLiteral("aa_department")), 2);

    list.cxGDBTV_M->selectRow(0);
    // The key is read from the grid, so the check below does not rest on which department is
    // displayed first.
    const int key = list.cxGDBTV_M->Value(0, QStringLiteral("departmentid")).toInt();
    script.Then(InDepartmentEditor(
        [](TFrm_Clt_DepartmentEdit1 *editor) { editor->CheckBox1->setChecked(true); }, "BitBtn2"));
    list.SpBtEditClick();
    // The flag is compared as ScalarText returns it, as the word True and not as 1.
    EXPECT_EQ(ScalarText(QStringLiteral("select useflag from aa_department where departmentid=%1").arg(key)),
              QStringLiteral("True"));
    // A department taken out of use stays in the list, so there are still two rows to delete
    // below.
    EXPECT_EQ(list.cxGDBTV_M->RowCount(), 2);

    // Rows are ticked for a delete explicitly, after dropping the selection left over from the
    // edit.
    list.cxGDBTV_M->clearSelection();
    list.cxGDBTV_M->SetRowSelected(0, true);
    QSignalSpy deleted(&list, &TFrm_Clt_DepartmentList::RowsDeleted);
    script.ThenMessage(QMessageBox::Yes);
    list.SpBtDeleteClick();
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_EQ(CountRows(QStringLiteral("aa_department")), 1);
    EXPECT_EQ(list.cxGDBTV_M->RowCount(), 1);

    // With the last row gone the grid says it has nothing to show.
    list.cxGDBTV_M->SetRowSelected(0, true);
    script.ThenMessage(QMessageBox::Yes);
    list.SpBtDeleteClick();
    // Waits for a second RowsDeleted on the same spy; the one from the first delete does not
    // satisfy it.
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_EQ(list.cxGDBTV_M->RowCount(), 0);
    EXPECT_EQ(ShownNoDataText(*list.cxGDBTV_M), QStringLiteral("提示：当前没有可显示的数据！"));
    EXPECT_TRUE(script.Done());
}

// The department editor a modal step receives, once its load has ended and it is the active window; null
// (and a failure) for another dialog.
TFrm_Clt_DepartmentEdit1 *ActiveDepartmentEditor(QWidget *widget)
{
    auto *editor = qobject_cast<TFrm_Clt_DepartmentEdit1 *>(widget);
    EXPECT_NE(editor, nullptr) << widget->metaObject()->className();
    // Returns before the waits, since a dialog of another kind has no department editor to
    // activate. Callers have to test for null.
    if (editor == nullptr)
        return nullptr;
    EXPECT_TRUE(WaitForIdleWorkers());
    // Key events and the application's focus widget are dependable only while the window is
    // active.
    EXPECT_TRUE(testsupport::ActivateForKeys(editor));
    return editor;
}

TEST(DepartmentForms, KeyboardInTheListAndTheEditor)
{
    StaffFixture fixture;
    StaffFixture::Exec(QStringLiteral(
        "insert into aa_department(departmentid,name,useflag) values(1,'生产部',0),(2,'销售部',0)"));
    // May change departments, not add them.
    StaffFixture::LoginWithRights(QStringLiteral("0100202-0100204"));
    TFrm_Clt_DepartmentList list(nullptr);
    QSignalSpy loaded(&list, &TFrm_Clt_DepartmentList::RowsLoaded);
    list.show();
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_TRUE(WaitForIdleWorkers());
    ASSERT_TRUE(testsupport::ActivateForKeys(&list));
    // Asks the application, not the form, for the focus. This gives a widget only while one of the
    // program's windows is active, hence the activation above.
    const auto focused = [] { return QApplication::focusWidget(); };
    EXPECT_EQ(focused(), list.cxGDBTV_M);
    EXPECT_EQ(list.cxGDBTV_M->currentIndex().row(), 0);
    // Kept to prove later that the editor opened on this row and that the save changed this one.
    const QString first = list.cxGDBTV_M->Value(0, QStringLiteral("name")).toString();

    // Tab leaves the grid, runs through the command buttons and comes back to the grid, which keeps its
    // row: it does not step through the cells from row to row.
    EXPECT_EQ(
        testsupport::TabStops(list.cxGDBTV_M),
        (QList<QWidget *>{list.SpBtAdd, list.SpBtEdit, list.SpBtDelete, list.SpBtClose, list.cxGDBTV_M}));
    EXPECT_EQ(list.cxGDBTV_M->currentIndex().row(), 0);

    // Enter on the focused 修改 opens the editor over the current row, with the focus in the name; Enter
    // walks the boxes to the first enabled save button, saves nothing from the stop flag, and Esc leaves
    // without saving.
    ModalScript script;
    script.Then([&](QWidget *widget) {
        TFrm_Clt_DepartmentEdit1 *editor = ActiveDepartmentEditor(widget);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(focused(), editor->Edit1);
        EXPECT_EQ(editor->Edit1->text(), first);
        // The cursor stands behind the last character, so typing appends to the name instead of
        // replacing it.
        EXPECT_EQ(editor->Edit1->cursorPosition(), first.size());
        // The operator may change but not add, so save-and-new is disabled and the Enter walk has
        // to end on BitBtn2.
        EXPECT_FALSE(editor->BitBtn1->isEnabled());
        QWidget *from = editor->Edit1;
        for (QWidget *next : std::initializer_list<QWidget *>{editor->Edit5, editor->Edit2, editor->Edit4,
                                                              editor->Edit3, editor->BitBtn2}) {
            QTest::keyClick(from, Qt::Key_Return);
            EXPECT_EQ(focused(), next) << from->objectName().toStdString();
            // Goes on from where the focus really is, so after a wrong stop the next Return is
            // sent to that widget and not to the expected one.
            from = focused();
        }
        // Tab runs down the panel to the enabled buttons and back to the name.
        EXPECT_EQ(testsupport::TabStops(editor->Edit1),
                  (QList<QWidget *>{editor->Edit5, editor->Edit2, editor->Edit4, editor->Edit3,
                                    editor->CheckBox1, editor->BitBtn2, editor->BitBtn3, editor->Edit1}));
        // Leaves an unsaved change in the editor. If Return on the stop flag or Esc saved after
        // all, the row count for 王五 below would no longer be 0.
        editor->Edit2->setText(QStringLiteral("王五"));
        editor->CheckBox1->setFocus();
        QTest::keyClick(editor->CheckBox1, Qt::Key_Return);
        EXPECT_TRUE(WaitForIdleWorkers());
        EXPECT_TRUE(editor->isVisible());
        QTest::keyClick(editor->CheckBox1, Qt::Key_Escape);
    });
    list.SpBtEdit->setFocus();
    // The key opens the modal editor and returns when the step has closed it with Esc, so the
    // script can be checked straight away.
    QTest::keyClick(list.SpBtEdit, Qt::Key_Return);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(CountRows(QStringLiteral("aa_department"), QStringLiteral("controller='王五'")), 0);

    // The mnemonic of 保存退出(&A) saves and closes.
    script.Then([&](QWidget *widget) {
        TFrm_Clt_DepartmentEdit1 *editor = ActiveDepartmentEditor(widget);
        ASSERT_NE(editor, nullptr);
        editor->Edit2->setText(QStringLiteral("王五"));
        // Sent to an edit box on purpose: the mnemonic must work while the focus is in a field and
        // not on the button.
        QTest::keyClick(editor->Edit2, Qt::Key_A, Qt::AltModifier);
    });
    QTest::keyClick(list.SpBtEdit, Qt::Key_Return);
    EXPECT_TRUE(script.Done());
    // Exactly one department has the new value, and it is the one from the first row, so the save
    // hit the row the editor was opened on.
    EXPECT_EQ(RowTexts(QStringLiteral("select name from aa_department where controller='王五'")),
              QStringList{first});

    // Esc closes the list.
    QTest::keyClick(list.cxGDBTV_M, Qt::Key_Escape);
    // Visibility is checked because this list lives on the stack and still exists after it has
    // been closed.
    EXPECT_FALSE(list.isVisible());
}

} // namespace
