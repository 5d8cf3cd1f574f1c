/*
 * Drives the backup log dialog over a test program folder set to the time Now and checks what its
 * list shows, deletes and exports. Rows go into xt_baklog through AddRow before Show, as the first
 * page is read then. Pages load asynchronously, so Show, Wait and ClickNode hold on until
 * PageLoaded comes, and only then do Keys, Panels and Buttons read the list back. A ModalScript
 * answers the questions and messages and has to be set up before the command that opens them.
 */
#include "backup/BackupLogDialog.h"
#include "backup/BackupLogRows.h"

#include "base/Globals.h"
#include "common/FailedRowsDialog.h"
#include "common/ListForm.h"
#include "platform/ui/GridView.h"

#include "DatabaseRows.h"
#include "KeyboardWalk.h"
#include "ListFormProbe.h"
#include "ModalScript.h"
#include "SheetReadBack.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

// 2025-01-02 is a Thursday.
const QDateTime Now(QDate(2025, 1, 2), QTime(10, 0, 0));

class BackupLogTest : public testing::Test
{
  protected:
    // This body runs after folder and dialog are made, but before Show asks for the first page, so
    // every load here uses 30 rows a page.
    BackupLogTest() { PageSize = 30; }

    // A row of an archive; the file itself is made when `makeFile`.
    QString AddRow(int id, const QString &bakdate, bool makeFile = true)
    {
        const QString archive = folder.filePath(QStringLiteral("自动备份数据/a%1.zip").arg(id));
        if (makeFile)
            testsupport::TouchFile(archive);
        // arg(id) uses up %1 first; the two-argument arg() then fills %2 and %3 in one pass, so a
        // percent sign in the path is not taken for a place marker.
        testsupport::ExecSql(
            QStringLiteral("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator)"
                           " values(%1,'退出备份','%2','%3','管理员')")
                .arg(id)
                .arg(bakdate, archive));
        // The same path stands in bakfile, so a test can look for the file after a delete.
        return archive;
    }

    void Show()
    {
        // wait() counts only signals that arrive while it runs: PageLoaded has to come from the
        // event loop, not from within show().
        QSignalSpy loaded(dialog.List, &TListForm::PageLoaded);
        dialog.show();
        ASSERT_TRUE(loaded.wait(10000));
    }
    // Runs a command that must load a page; false when none came within ten seconds. The test has
    // to assert the result itself.
    bool Wait(const std::function<void()> &command)
    {
        QSignalSpy loaded(dialog.List, &TListForm::PageLoaded);
        command();
        return loaded.wait(10000);
    }
    // Finds the node at any depth by its exact text, which must be unique in the tree, makes it
    // current and calls the click handler directly, without a mouse event.
    bool ClickNode(const QString &text)
    {
        const QList<QTreeWidgetItem *> found =
            dialog.TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        // value(0) gives a null item when nothing was found, where an index would be out of range.
        dialog.TreeView1->setCurrentItem(found.value(0));
        return Wait([this] { dialog.TreeView1Click(); });
    }
    // One character per paging button, "-" for one that is disabled: page 1 of 2 gives "--NLA",
    // page 2 gives "FP--A".
    QString Buttons() const { return testsupport::PagingButtons(*dialog.List); }
    QString Panels() const { return testsupport::StatusPanels(*dialog.List).join(u'|'); }
    // The keys of the rows in the grid, in grid order, as in "4,3,2,1": one string checks both the
    // filter and the sorting.
    QString Keys() const
    {
        return testsupport::ColumnValues(*dialog.List, QStringLiteral("baklogid")).join(u',');
    }

    // Declared before the dialog, so the folder is ready when the dialog is made and outlives it.
    testsupport::TestProgramFolder folder{Now};
    TFrm_Clt_BakLog dialog;
};

TEST_F(BackupLogTest, TabLeavesTheListAndEnterLoadsANodeOrPressesAButton)
{
    // Row 1 is of today and row 2 of last month, so the list opens with row 1 and the node 上月
    // finds only row 2.
    AddRow(1, QStringLiteral("2025-01-02 08:00:00"));
    AddRow(2, QStringLiteral("2024-12-20 08:00:00"));
    Show();
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog));
    QWidget *grid = dialog.List->cxGDBTV_M;
    EXPECT_EQ(QApplication::focusWidget(), grid); // today's backup, selected

    // Tab goes from the list on to the page tab, the tree and the buttons and back to the list (the paging
    // buttons are disabled).
    EXPECT_EQ(testsupport::TabStops(grid),
              (QList<QWidget *>{dialog.PageControl1->findChild<QTabBar *>(), dialog.TreeView1, dialog.SpBtDel,
                                dialog.SpBtClose, grid}));

    // Enter on a node loads its range, as a click does.
    dialog.TreeView1->setFocus();
    dialog.TreeView1->setCurrentItem(
        dialog.TreeView1->findItems(QStringLiteral("上月"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
    ASSERT_TRUE(Wait([this] { QTest::keyClick(dialog.TreeView1, Qt::Key_Return); }));
    EXPECT_EQ(Keys(), QStringLiteral("2"));

    // Enter on a focused command button presses it: 删除 asks first.
    {
        // The question opens inside keyClick and is answered there, so the messages can be checked
        // right after it.
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::No);
        dialog.SpBtDel->setFocus();
        QTest::keyClick(dialog.SpBtDel, Qt::Key_Return);
        EXPECT_EQ(script.Messages(), QStringList{BackupLogDeleteQuestion});
    }
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog)); // again, after the question
    dialog.SpBtClose->setFocus();
    QTest::keyClick(dialog.SpBtClose, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
}

// Id 1 gets 09:59 and id 31 gets 09:29; sorted by time, newest first, the list would start with 1
// instead of 31.
TEST_F(BackupLogTest, OpensOnTodayAndPagesNewestKeyFirst)
{
    // The keys run against the times: the list follows the keys.
    for (int id = 1; id <= 31; ++id)
        AddRow(id, QStringLiteral("2025-01-02 09:%1:00").arg(60 - id, 2, 10, QLatin1Char('0')), false);
    // One second before midnight: outside today, but within yesterday and this week.
    AddRow(40, QStringLiteral("2025-01-01 23:59:59"), false);
    AddRow(41, QStringLiteral("2024-03-01 08:00:00"), false);
    Show();
    EXPECT_EQ(dialog.TreeView1->currentItem()->text(0), QStringLiteral("今日"));
    EXPECT_GE(dialog.width(), 835);
    EXPECT_EQ(dialog.List->cxGDBTV_M->RowCount(), 30);
    EXPECT_TRUE(Keys().startsWith(QStringLiteral("31,30,29")));
    EXPECT_EQ(Panels(), QStringLiteral("总记录：31|总页数：2|当前页：1"));
    EXPECT_EQ(Buttons(), QStringLiteral("--NLA"));

    ASSERT_TRUE(Wait([this] { dialog.List->SpBtNext->click(); }));
    EXPECT_EQ(Keys(), QStringLiteral("1"));
    EXPECT_EQ(Panels(), QStringLiteral("总记录：31|总页数：2|当前页：2"));
    EXPECT_EQ(Buttons(), QStringLiteral("FP--A"));

    ASSERT_TRUE(Wait([this] { dialog.List->SpBtAll->click(); }));
    EXPECT_EQ(dialog.List->cxGDBTV_M->RowCount(), 31);
    EXPECT_EQ(Buttons(), QStringLiteral("-----"));
    ASSERT_TRUE(Wait([this] { dialog.N6->trigger(); })); // F5 keeps "全部"
    EXPECT_EQ(dialog.List->cxGDBTV_M->RowCount(), 31);

    // The tree filters on bakdate; a click returns to the first page.
    const std::pair<const char *, const char *> cases[] = {{"昨日", "40"}, {"去年", "41"}};
    for (const auto &[node, keys] : cases) {
        SCOPED_TRACE(node);
        ASSERT_TRUE(ClickNode(QString::fromUtf8(node)));
        EXPECT_EQ(Keys(), QString::fromLatin1(keys));
    }
    // Today's 31 rows and row 40 make 32. They are paged by 30 again, although SpBtAll had put all
    // rows on one page before.
    ASSERT_TRUE(ClickNode(QStringLiteral("本周")));
    EXPECT_EQ(Panels(), QStringLiteral("总记录：32|总页数：2|当前页：1"));
    // This is the tree's 全部, not the button SpBtAll: it lifts the date filter, adding row 41, and
    // keeps the paging.
    ASSERT_TRUE(ClickNode(QStringLiteral("全部")));
    EXPECT_EQ(Panels(), QStringLiteral("总记录：33|总页数：2|当前页：1"));
    EXPECT_EQ(Buttons(), QStringLiteral("--NLA"));
}

TEST_F(BackupLogTest, AnEmptyListDeletesNothingAndHasNothingToExport)
{
    Show();
    // The current page reads 1 even with no pages at all.
    EXPECT_EQ(Panels(), QStringLiteral("总记录：0|总页数：0|当前页：1"));
    EXPECT_EQ(Buttons(), QStringLiteral("-----"));
    testsupport::ModalScript script;
    // One answer serves both commands: a question from the delete button would appear in the
    // messages checked below.
    script.ThenMessage(QMessageBox::Ok);
    dialog.SpBtDel->click(); // no question
    dialog.N1->trigger();
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("当前无数据！")});
}

// Rows 1, 2 and 3 selected, the database refuses row 2: rows 1 and 3 go with their archives (row 3's is
// missing already), row 2 stays with its archive and is listed as refused.
TEST_F(BackupLogTest, DeletesTheSelectedRowsWithTheirArchives)
{
    // Newest key first puts id 4 in grid row 1 and id 3 in row 2, so the row refused below has key
    // 3 but position 2.
    const QString first = AddRow(4, QStringLiteral("2025-01-02 09:04:00"));
    const QString refused = AddRow(3, QStringLiteral("2025-01-02 09:03:00"));
    AddRow(2, QStringLiteral("2025-01-02 09:02:00"), false);
    const QString unselected = AddRow(1, QStringLiteral("2025-01-02 09:01:00"));
    // The abort hits only the delete of id 3; the other selected rows must still go.
    testsupport::ExecSql(
        QStringLiteral("create trigger keep_row before delete on xt_baklog when old.baklogid=3 "
                       "begin select raise(abort,'kept'); end"));
    Show();
    ASSERT_EQ(Keys(), QStringLiteral("4,3,2,1"));
    for (int row = 0; row < 4; ++row)
        dialog.List->cxGDBTV_M->SetRowSelected(row, row < 3);

    {
        testsupport::ModalScript no;
        no.ThenMessage(QMessageBox::No);
        dialog.SpBtDelClick();
        EXPECT_EQ(no.Messages(), QStringList{QStringLiteral("是否确定删除？备份文件将同时被删除，请慎重！")});
    }
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_baklog")), 4);

    QString failures;
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Yes).Then([&failures](QWidget *widget) {
        auto *shown = qobject_cast<TFrm_Clt_ShowBillInfo *>(widget);
        ASSERT_NE(shown, nullptr);
        failures = shown->Memo1->toPlainText();
        shown->close();
    });
    // The delete goes on after SpBtDelClick returns; RowsDeleted marks its end, with the failure
    // list already closed and the grid up to date.
    QSignalSpy deleted(dialog.List, &TListForm::RowsDeleted);
    dialog.SpBtDelClick();
    ASSERT_TRUE(deleted.wait(10000));
    // The number is the position in the grid, not the key.
    EXPECT_EQ(failures, QStringLiteral("序号2：删除失败！"));
    EXPECT_EQ(Keys(), QStringLiteral("3,1"));
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select baklogid from xt_baklog order by baklogid")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(refused));
    EXPECT_TRUE(QFileInfo::exists(unselected));
}

TEST_F(BackupLogTest, ExportsTheTickedRows)
{
    for (int id = 1; id <= 4; ++id)
        AddRow(id, QStringLiteral("2025-01-02 09:0%1:00").arg(id), false);
    Show();
    for (int row = 0; row < 4; ++row)
        dialog.List->cxGDBTV_M->SetRowSelected(row, row != 1);
    // Grid rows 0, 2 and 3 were selected; dropping row 3 leaves rows 0 and 2, which are ids 4 and
    // 2.
    dialog.List->cxGDBTV_M->SetRowSelected(3, false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.xlsx"));
    QString suggested;
    testsupport::ModalScript script;
    script.ThenChooseFile(path, &suggested).ThenMessage(QMessageBox::Ok);
    dialog.N1->trigger();
    // The digits are the folder's time Now, 2025-01-02 10:00:00.
    EXPECT_TRUE(suggested.startsWith(QStringLiteral("备份日志_20250102100000"))) << suggested.toStdString();
    EXPECT_EQ(script.Messages().value(0), QStringLiteral("导出成功！已保存到本机电脑上：") + path);
    const testsupport::ReadSheet sheet = testsupport::ReadBackSheet(QStringLiteral("xlsx"), path);
    ASSERT_EQ(sheet.error, QString()) << sheet.error.toStdString();
    // The heading row and the two selected rows.
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0][0].value.toString(), QStringLiteral("备份时间"));
    EXPECT_EQ(sheet.rows[1][0].value.toString(), QStringLiteral("2025-01-02 09:04:00"));
    EXPECT_EQ(sheet.rows[2][0].value.toString(), QStringLiteral("2025-01-02 09:02:00"));
    EXPECT_TRUE(sheet.rows[2][3].value.toString().endsWith(QStringLiteral("a2.zip")));
}

} // namespace
