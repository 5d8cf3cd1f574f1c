#include "customers/CompanyEdit.h"
#include "dictionaries/PopupEdit.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"
#include "ModalScript.h"

#include "base/Workers.h"
#include "records/RecordQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace
{

using testsupport::ModalScript;

bool WaitForIdleWorkers()
{
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000);
}

// A caller's grid over the customers, as the list or a lookup holds it, and the editor over it.
struct EditorOverGrid {
    explicit EditorOverGrid(int mode, int currentRow = 0)
    {
        QueryToMemTable(rows, CompanyJoinFrom, CompanyJoinFields, QStringLiteral("companyid asc"),
                        QStringLiteral("companyid"), QString());
        grid.View()->SetTable(&rows);
        grid.View()->SetKeyFieldNames(QStringLiteral("companyid"));
        grid.View()->setCurrentIndex(grid.View()->model()->index(currentRow, 0));
        editor = new TFrm_AA_CompanyEdit1(nullptr);
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        editor->iEditFlag = mode;
        editor->pListView = grid.View();
    }
    ~EditorOverGrid()
    {
        delete editor;
        grid.View()->SetTable(nullptr);
    }
    void Show()
    {
        editor->show();
        ASSERT_TRUE(WaitForIdleWorkers());
    }
    // Presses a save button and waits for the save; the message it shows is answered with OK.
    QStringList Save(QPushButton *button)
    {
        ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        button->click();
        EXPECT_TRUE(WaitForIdleWorkers());
        QTest::qWait(20);
        return script.Messages();
    }
    QString Cell(int row, const char *field) const
    {
        return grid.View()->Value(row, QString::fromLatin1(field)).toString();
    }
    db::MemTable rows;
    ui::Grid grid;
    TFrm_AA_CompanyEdit1 *editor;
};

} // namespace

TEST(CustomerEditor, RefusesBlankNamesAndAnEmptiedNumberOnSaveAndExit)
{
    CustomerFixture fixture;
    EditorOverGrid over(1);
    over.Show();
    TFrm_AA_CompanyEdit1 &editor = *over.editor;
    EXPECT_EQ(editor.Edit3->text(), QStringLiteral("KH00001"));
    EXPECT_EQ(editor.Box_Goodstype->Text(), QStringLiteral("华东"));
    EXPECT_EQ(editor.Box_Goodstype->Tag, 2);
    editor.Edit1->setText(QStringLiteral(" \t "));
    EXPECT_EQ(over.Save(editor.BitBtn2), QStringList{QStringLiteral("客户名称不能为空，请重新输入！")});
    editor.Edit1->setText(QStringLiteral(" 上海华联 "));
    editor.Edit3->clear();
    EXPECT_EQ(over.Save(editor.BitBtn2), QStringList{QStringLiteral("客户编号不能为空，请重新输入！")});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("tablecode"), QStringLiteral("上海华联超市")),
              QStringLiteral("KH00001"));

    // The same content saved with 保存新增 is another customer with an automatic number; the edited
    // customer stays as it was, also after a later 保存退出.
    EXPECT_TRUE(over.Save(editor.BitBtn1).isEmpty());
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("tablecode,companytypeid"), QStringLiteral(" 上海华联 ")),
              QStringLiteral("KH00004|2"));
    EXPECT_EQ(over.rows.RecordCount(), 5);
    EXPECT_EQ(over.Cell(4, "tablecode"), QStringLiteral("KH00004"));
    EXPECT_TRUE(editor.Edit1->text().isEmpty());
    editor.Edit1->setText(QStringLiteral("另一家"));
    EXPECT_TRUE(over.Save(editor.BitBtn2).isEmpty());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("tablecode"), QStringLiteral("上海华联超市")),
              QStringLiteral("KH00001"));
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("tablecode"), QStringLiteral("另一家")),
              QStringLiteral("KH00005"));
}

TEST(CustomerEditor, EditWritesChangesAndRefusalsKeepTheDialogOpen)
{
    CustomerFixture fixture;
    EditorOverGrid over(1, 1);
    over.Show();
    TFrm_AA_CompanyEdit1 &editor = *over.editor;
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("北京京客隆"));
    editor.Edit3->setText(QStringLiteral("KH00003"));
    EXPECT_EQ(over.Save(editor.BitBtn2), QStringList{QStringLiteral("保存失败！编号重复！")});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.Edit3->text(), QStringLiteral("KH00003"));

    // The category cleared through the tree's root, the stop flag set, a quote in the remark.
    editor.Edit3->setText(QStringLiteral("KH00002"));
    editor.TreeView1->setCurrentItem(editor.TreeView1->topLevelItem(0));
    editor.PickCategory();
    EXPECT_EQ(editor.Box_Goodstype->Tag, 0);
    editor.CheckBox1->setChecked(true);
    editor.Memo1->setPlainText(QStringLiteral("老客户'优先"));
    EXPECT_TRUE(over.Save(editor.BitBtn2).isEmpty());
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("companytypeid is null,useflag+0,remark"),
                                   QStringLiteral("北京京客隆")),
              QStringLiteral("1|1|老客户'优先"));
    EXPECT_EQ(over.rows.RecordCount(), 4);
    EXPECT_EQ(over.Cell(1, "remark"), QStringLiteral("老客户'优先"));
    EXPECT_EQ(over.Cell(1, "by_companytype"), QString());
}

TEST(CustomerEditor, NewCustomerTakesPresetNameInitialsAndCapitals)
{
    CustomerFixture fixture;
    Lower2Upper = true;
    EditorOverGrid over(0);
    over.editor->sPresetName = QStringLiteral("abc商店");
    over.editor->iTypeId = 3;
    over.editor->sTypeName = QStringLiteral("零售");
    over.Show();
    TFrm_AA_CompanyEdit1 &editor = *over.editor;
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("abc商店"));
    editor.Edit1->setFocus();
    editor.Edit4->setFocus(); // leaving the name
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("ABC商店"));
    EXPECT_EQ(editor.Edit2->text(), QStringLiteral("ABCSD"));
    EXPECT_TRUE(over.Save(editor.BitBtn1).isEmpty());
    EXPECT_EQ(
        CustomerFixture::Row(QStringLiteral("namecode,tablecode,companytypeid"), QStringLiteral("ABC商店")),
        QStringLiteral("ABCSD|KH00004|3"));
    // Ready for the next one: no preset name any more, the preselected category again.
    EXPECT_TRUE(editor.Edit1->text().isEmpty());
    EXPECT_EQ(editor.Box_Goodstype->Text(), QStringLiteral("零售"));
    // A typed mnemonic is kept.
    editor.Edit1->setText(QStringLiteral("第二家"));
    editor.Edit2->setText(QStringLiteral("自定"));
    editor.Edit2->setFocus();
    editor.Edit1->setFocus();
    editor.Edit4->setFocus();
    EXPECT_EQ(editor.Edit2->text(), QStringLiteral("自定"));
    // A save from the keyboard leaves no field: the save fills the initials as leaving the name would.
    editor.Edit1->setText(QStringLiteral("第三家"));
    editor.Edit2->clear();
    editor.Edit1->setFocus();
    EXPECT_TRUE(over.Save(editor.BitBtn1).isEmpty());
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("namecode"), QStringLiteral("第三家")),
              QStringLiteral("DSJ"));
}

TEST(CustomerEditor, RemarkTakesAtMost255Characters)
{
    CustomerFixture fixture;
    EditorOverGrid over(0);
    over.Show();
    QPlainTextEdit *memo = over.editor->Memo1;
    // Set whole: cut at the end.
    memo->setPlainText(QString(300, u'a'));
    EXPECT_EQ(memo->toPlainText(), QString(255, u'a'));
    // Typed at the end: what goes over stops at the limit.
    memo->setPlainText(QString(250, u'a'));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("bcdefghij"));
    EXPECT_EQ(memo->toPlainText(), QString(250, u'a') + QStringLiteral("bcdef"));
    // Pasted in the middle: only what fits goes in, where the caret was.
    memo->setPlainText(QString(253, u'a'));
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(10);
    memo->setTextCursor(cursor);
    memo->insertPlainText(QStringLiteral("XYZ"));
    EXPECT_EQ(memo->toPlainText(), QString(10, u'a') + QStringLiteral("XY") + QString(243, u'a'));
}

TEST(CustomerEditor, SaveButtonsFollowTheRights)
{
    CustomerFixture fixture;
    CustomerFixture::LoginWithRights(QStringLiteral("0100503"));
    {
        EditorOverGrid over(0);
        over.Show();
        EXPECT_TRUE(over.editor->BitBtn1->isEnabled());
        EXPECT_FALSE(over.editor->BitBtn2->isEnabled());
    }
    CustomerFixture::LoginWithRights(QStringLiteral("0100504"));
    EditorOverGrid over(1);
    over.Show();
    EXPECT_FALSE(over.editor->BitBtn1->isEnabled());
    EXPECT_TRUE(over.editor->BitBtn2->isEnabled());
}

TEST(CustomerEditor, KeyboardWalksTheFieldsAndSavesOnlyFromAButton)
{
    CustomerFixture fixture;
    EditorOverGrid over(1);
    over.Show();
    TFrm_AA_CompanyEdit1 &editor = *over.editor;
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    const auto focused = [] { return QApplication::focusWidget(); };
    const auto press = [&](QWidget *from, Qt::Key key) {
        from->setFocus();
        QTest::keyClick(from, key);
        return focused();
    };
    QWidget *box = editor.Box_Goodstype->Edit();
    const std::pair<QWidget *, QWidget *> enterMoves[] = {
        {editor.Edit1, editor.Edit2}, {editor.Edit3, editor.Edit4},   {editor.Edit4, box},
        {box, editor.Edit5},          {editor.Edit10, editor.Edit11}, {editor.Edit11, editor.Memo1},
    };
    for (const auto &[from, to] : enterMoves) {
        SCOPED_TRACE(from->objectName().toStdString());
        EXPECT_EQ(press(from, Qt::Key_Return), to);
    }

    // Enter where no field follows saves nothing: only a button saves.
    ModalScript none;
    none.ThenMessage(QMessageBox::Ok);
    press(editor.CheckBox1, Qt::Key_Return);
    EXPECT_TRUE(WaitForIdleWorkers());
    QTest::qWait(20);
    EXPECT_FALSE(none.Done());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_company")), 4);
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("updatetime"), QStringLiteral("上海华联超市")),
              QStringLiteral("2024-01-02 08:00:00"));

    // Tab visits every field, the stop flag and the buttons, and comes back to the name.
    QList<QWidget *> visited;
    editor.Edit1->setFocus();
    for (int step = 0; step < 30 && (visited.isEmpty() || visited.last() != editor.Edit1); ++step) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), Qt::Key_Tab);
        visited << focused();
    }
    for (QWidget *stop : std::initializer_list<QWidget *>{editor.Edit4, box, editor.Memo1, editor.CheckBox1,
                                                          editor.BitBtn1, editor.BitBtn3, editor.Edit1})
        EXPECT_TRUE(visited.contains(stop)) << stop->objectName().toStdString();

    // Down in the category box drops the tree; Enter there picks the node and moves on to the contact.
    press(box, Qt::Key_Down);
    EXPECT_TRUE(editor.PL_TreeView->isVisible());
    editor.TreeView1->setCurrentItem(editor.TreeView1->topLevelItem(0)->child(1));
    EXPECT_EQ(press(editor.TreeView1, Qt::Key_Return), editor.Edit5);
    EXPECT_FALSE(editor.PL_TreeView->isVisible());
    EXPECT_EQ(editor.Box_Goodstype->Text(), QStringLiteral("零售"));
    EXPECT_EQ(editor.Box_Goodstype->Tag, 3);

    // Enter on a focused button presses it: 取消退出 closes without saving.
    press(editor.BitBtn3, Qt::Key_Return);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(CustomerFixture::Row(QStringLiteral("companytypeid"), QStringLiteral("上海华联超市")),
              QStringLiteral("2"));
}
