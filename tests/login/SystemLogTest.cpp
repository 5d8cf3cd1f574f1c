/*
 * Drives the system log window and the history viewer of a single record against real xt_log rows,
 * with the clock fixed so that date ranges can be predicted. A test fills the table first, then
 * opens the window through ShownSysLog, whose constructor waits for the first page. Each later
 * click or search goes through Wait, because pages load asynchronously and the grid is only worth
 * reading after PageLoaded. Modal questions and dialogs are answered by a ModalScript that must be
 * prepared before the action that opens them.
 */
#include "LoginFixture.h"

#include "common/FailedRowsDialog.h"
#include "common/GridExport.h"
#include "login/OperationLogDialog.h"
#include "login/SystemLogForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PanelStatusBar.h"
#include "platform/ui/TabHost.h"

#include "ListFormProbe.h"
#include "ModalScript.h"
#include "NoDataProbe.h"
#include "SheetReadBack.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// 2025-01-02 is a Thursday; its week began on Sunday 2024-12-29, across the year end.
const QDateTime Now(QDate(2025, 1, 2), QTime(10, 0, 0));

struct LogFixture : LoginFixture {
    // Thirty rows a page is what the paging test counts on: 61 rows make three pages, the last
    // with one row.
    LogFixture() : LoginFixture(Now) { PageSize = 30; }

    void AddLog(int logId, const QString &opdate, const QString &opName = QStringLiteral("管理员"),
                const QString &content = QStringLiteral("【修改】产品资料"), int billId = 1, int logFlag = 1)
    {
        db::Connection connection(DbPoolName);
        db::Query insert(connection);
        insert.SetSql(
            QStringLiteral("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag)"
                           "values(?1,?2,?3,?4,?5,?6,?7)"));
        insert.BindInt(1, logId);
        insert.BindText(2, opName);
        insert.BindText(3, opdate);
        insert.BindText(4, content);
        // The bill code comes from logId, so row 3 can be searched for as SP0003.
        insert.BindText(5, QStringLiteral("SP%1").arg(logId, 4, 10, QLatin1Char('0')));
        insert.BindInt(6, billId);
        insert.BindInt(7, logFlag);
        insert.Exec();
    }
};

// The four log columns share the grid's width as 90 : 150 : 150 : 400.
void ExpectLogColumnsShareTheWidth(ui::GridView &view)
{
    const std::vector<int> shown = view.VisibleTableColumns();
    ASSERT_EQ(shown.size(), 4u);
    // Both expected widths are shares of 790, the sum of the four weights. At a width of 790 the
    // last column would get 400 and the first 90; one pixel of slack covers rounding.
    const int available = view.viewport()->width();
    EXPECT_NEAR(view.horizontalHeader()->sectionSize(shown[3]), available * 400 / 790, 1);
    EXPECT_NEAR(view.horizontalHeader()->sectionSize(shown[0]), available * 90 / 790, 1);
}

// Owns a log window that has finished its first load. Build it after the fixture and the rows it
// should show, since the constructor already reads them.
struct ShownSysLog {
    ShownSysLog()
    {
        // The spy is connected before show() so that a quick load cannot be missed.
        QSignalSpy loaded(&form, &TListForm::PageLoaded);
        form.show();
        EXPECT_TRUE(loaded.wait(10000));
    }
    // Runs a command and reports whether a page arrived within ten seconds. QSignalSpy::wait
    // counts only signals that come after it starts, so the command must begin a load that
    // finishes in the event loop.
    bool Wait(const std::function<void()> &command)
    {
        QSignalSpy loaded(&form, &TListForm::PageLoaded);
        command();
        return loaded.wait(10000);
    }
    bool ClickNode(const QString &text)
    {
        const QList<QTreeWidgetItem *> found =
            form.TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        // With no match value(0) is null, which clears the current item instead of reading past
        // the list. The handler is then called directly, as a click on the current node would do.
        form.TreeView1->setCurrentItem(found.value(0));
        return Wait([this] { form.TreeView1Click(); });
    }
    QString Buttons() const { return testsupport::PagingButtons(form); }
    QStringList Panels() const { return testsupport::StatusPanels(form); }
    QStringList Column(const char *field) const
    {
        return testsupport::ColumnValues(form, QString::fromLatin1(field));
    }
    // Gives tests the form's own members through log->, while log. reaches the helpers of this
    // struct.
    TFrm_Clt_SysLog *operator->() { return &form; }
    TFrm_Clt_SysLog form;
};

TEST(SystemLog, DateNodesCountCalendarBoundariesAcrossTheYearEnd)
{
    LogFixture fixture;
    // Each row sits near a boundary. Row 5 is the first second of the year and is still yesterday;
    // row 4 is the Saturday before the current week; row 2 is the last second of November, so it
    // belongs to last year but not to last month; row 1 appears only under the node for
    // everything.
    fixture.AddLog(1, QStringLiteral("2023-06-01 08:00:00"));
    fixture.AddLog(2, QStringLiteral("2024-11-30 23:59:59"));
    fixture.AddLog(3, QStringLiteral("2024-12-15 12:00:00"));
    fixture.AddLog(4, QStringLiteral("2024-12-28 18:00:00"));
    fixture.AddLog(5, QStringLiteral("2025-01-01 00:00:00"));
    fixture.AddLog(6, QStringLiteral("2025-01-02 09:00:00"));
    ShownSysLog log;
    // It opens on today.
    EXPECT_EQ(log->TreeView1->currentItem()->text(0), QStringLiteral("今日"));
    EXPECT_EQ(log.Column("logid"), QStringList{QStringLiteral("6")});

    // This week and last month both reach back into 2024, while this year must not: rows 6 and 5
    // are all that it may show.
    const std::pair<const char *, const char *> cases[] = {
        {"今日", "6"},   {"昨日", "5"},   {"本周", "6,5"},   {"上周", "4"},          {"本月", "6,5"},
        {"上月", "4,3"}, {"今年", "6,5"}, {"去年", "4,3,2"}, {"全部", "6,5,4,3,2,1"}};
    for (const auto &[node, keys] : cases) {
        SCOPED_TRACE(node);
        ASSERT_TRUE(log.ClickNode(QString::fromUtf8(node)));
        EXPECT_EQ(log.Column("logid").join(u','), QString::fromLatin1(keys));
    }

    // Enter on the current node loads its range, as a click does.
    log->TreeView1->setCurrentItem(
        log->TreeView1->findItems(QStringLiteral("昨日"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
    // The node loaded before was the one for everything, so a single row 5 proves that Enter
    // loaded a new range.
    ASSERT_TRUE(log.Wait([&] { QTest::keyClick(log->TreeView1, Qt::Key_Return); }));
    EXPECT_EQ(log.Column("logid"), QStringList{QStringLiteral("5")});
}

TEST(SystemLog, PagesNewestFirstAndShowsTheEmptyState)
{
    LogFixture fixture;
    {
        ShownSysLog log;
        EXPECT_EQ(log->cxGDBTV_M->RowCount(), 0);
        // An empty result counts zero pages but still calls the current page 1.
        EXPECT_EQ(log.Panels(), (QStringList{QStringLiteral("总记录：0"), QStringLiteral("总页数：0"),
                                             QStringLiteral("当前页：1")}));
        EXPECT_EQ(log.Buttons(), QStringLiteral("-----"));
        EXPECT_EQ(testsupport::ShownNoDataText(*log->cxGDBTV_M),
                  QStringLiteral("提示：当前没有可显示的数据！"));
        ExpectLogColumnsShareTheWidth(*log->cxGDBTV_M);
    }
    // The minute wraps at 60, so row 60 is stamped 08:00 and row 61 shares 08:01 with row 1.
    // Expecting 61 first and 1 alone on the last page therefore fixes the order by logid, not by
    // opdate.
    for (int id = 1; id <= 61; ++id)
        fixture.AddLog(id, QStringLiteral("2025-01-02 08:%1:00").arg(id % 60, 2, 10, QLatin1Char('0')));
    ShownSysLog log;
    EXPECT_EQ(log.Panels(), (QStringList{QStringLiteral("总记录：61"), QStringLiteral("总页数：3"),
                                         QStringLiteral("当前页：1")}));
    EXPECT_EQ(log.Column("logid").first(), QStringLiteral("61"));
    EXPECT_EQ(log.Buttons(), QStringLiteral("--NLA"));
    ASSERT_TRUE(log.Wait([&] { log->SpBtNext->click(); }));
    ASSERT_TRUE(log.Wait([&] { log->SpBtNext->click(); }));
    EXPECT_EQ(log.Column("logid"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(log.Buttons(), QStringLiteral("FP--A"));
    // Showing all puts the 61 rows into one grid, after which no paging button is left to use.
    ASSERT_TRUE(log.Wait([&] { log->SpBtAll->click(); }));
    EXPECT_EQ(log->cxGDBTV_M->RowCount(), 61);
    EXPECT_EQ(log.Buttons(), QStringLiteral("-----"));
}

TEST(SystemLog, KeywordSearchMatchesLiterallyWithinTheDateRange)
{
    LogFixture fixture;
    fixture.AddLog(1, QStringLiteral("2025-01-02 08:00:00"), QStringLiteral("O'Brien"));
    fixture.AddLog(2, QStringLiteral("2025-01-02 08:01:00"), QStringLiteral("管理员"),
                   QStringLiteral("【打印】100%标签"));
    fixture.AddLog(3, QStringLiteral("2025-01-02 08:02:00"), QStringLiteral("管理员"),
                   QStringLiteral("【打印】100标签"));
    fixture.AddLog(4, QStringLiteral("2024-12-02 08:00:00"), QStringLiteral("O'Brien"));
    ShownSysLog log;
    // Every keyword hits a different column: operator, content, bill code and date text. "100%"
    // must find row 2 only; taken as a wildcard it would find row 3 too. Row 4 also belongs to
    // O'Brien but lies outside today, so it stays out.
    const std::pair<const char *, const char *> cases[] = {{"O'Brien", "1"}, {"100%", "2"}, {"SP0003", "3"},
                                                           {"08:01", "2"},   {"", "3,2,1"}, {"nothing", ""}};
    for (const auto &[keyword, keys] : cases) {
        SCOPED_TRACE(keyword);
        log->Edit1->setText(QString::fromUtf8(keyword));
        ASSERT_TRUE(log.Wait([&] { log->SpeedButton3Click(); }));
        EXPECT_EQ(log.Column("logid").join(u','), QString::fromLatin1(keys));
    }
    // A tree click drops the keyword (the box keeps it); a search applies it to the new range.
    log->Edit1->setText(QStringLiteral("O'Brien"));
    ASSERT_TRUE(log.ClickNode(QStringLiteral("全部")));
    EXPECT_EQ(log.Column("logid").join(u','), QStringLiteral("4,3,2,1"));
    EXPECT_EQ(log->Edit1->text(), QStringLiteral("O'Brien"));
    // The same keyword now finds rows 4 and 1, because the range is no longer limited to today.
    ASSERT_TRUE(log.Wait([&] { log->SpeedButton3Click(); }));
    EXPECT_EQ(log.Column("logid").join(u','), QStringLiteral("4,1"));
}

TEST(SystemLog, DeletesTheSelectedRowsAndListsThoseRefused)
{
    LogFixture fixture;
    for (int id = 1; id <= 6; ++id)
        fixture.AddLog(id, QStringLiteral("2025-01-02 08:0%1:00").arg(id));
    // The trigger makes the database refuse two of the three deletions. Row 4 lies between them in
    // the grid and must still go, so one refusal may not stop or undo the others.
    fixture.Exec(QStringLiteral("create trigger keep_log before delete on xt_log when old.logid in (5,2) "
                                "begin select raise(abort,'kept'); end"));
    ShownSysLog log;
    ASSERT_EQ(log.Column("logid").join(u','), QStringLiteral("6,5,4,3,2,1"));
    // Rows 2 (logid 5), 3 (logid 4) and 5 (logid 2) selected; 5 and 2 are refused.
    log->cxGDBTV_M->SetRowSelected(0, false);
    for (int row : {1, 2, 4})
        log->cxGDBTV_M->SetRowSelected(row, true);
    QString failures;
    testsupport::ModalScript script;
    // The answers are queued in the order the windows appear: first Yes to the question, then the
    // list of failures. Its text is copied before close(), and closing it lets the delete action
    // continue.
    script.ThenMessage(QMessageBox::Yes).Then([&failures](QWidget *widget) {
        auto *dialog = qobject_cast<TFrm_Clt_ShowBillInfo *>(widget);
        ASSERT_NE(dialog, nullptr);
        failures = dialog->Memo1->toPlainText();
        dialog->close();
    });
    QSignalSpy deleted(&log.form, &TListForm::RowsDeleted);
    log->SpBtDelClick();
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("是否确定删除？")});
    EXPECT_EQ(failures, QStringLiteral("序号5：删除失败！\n序号2：删除失败！"));
    EXPECT_EQ(log.Column("logid").join(u','), QStringLiteral("6,5,3,2,1"));
    EXPECT_EQ(fixture.Count(QStringLiteral("xt_log")), 5);
}

TEST(SystemLog, ExportsTheSelectedRows)
{
    LogFixture fixture;
    for (int id = 1; id <= 4; ++id)
        fixture.AddLog(id, QStringLiteral("2025-01-02 08:0%1:00").arg(id));
    ShownSysLog log;
    log->cxGDBTV_M->SetRowSelected(0, true);
    log->cxGDBTV_M->SetRowSelected(1, false);
    // Rows 0 and 2 hold logid 4 and 2, with an unselected row between them, so an export of the
    // whole span would be noticed.
    log->cxGDBTV_M->SetRowSelected(2, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.xlsx"));
    QString suggested;
    testsupport::ModalScript script;
    script.ThenChooseFile(path, &suggested).ThenMessage(QMessageBox::Ok);
    log->N1->trigger();
    // The time in the suggested name comes from the fixture's clock, 2025-01-02 10:00:00.
    EXPECT_TRUE(suggested.startsWith(QStringLiteral("系统日志_20250102100000")));
    EXPECT_EQ(script.Messages().value(0), QStringLiteral("导出成功！已保存到本机电脑上：") + path);
    const testsupport::ReadSheet sheet = testsupport::ReadBackSheet(QStringLiteral("xlsx"), path);
    ASSERT_EQ(sheet.error, QString()) << sheet.error.toStdString();
    // One heading row and two data rows; index 2 is the bill code column.
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[1][2].value.toString(), QStringLiteral("SP0004"));
    EXPECT_EQ(sheet.rows[2][2].value.toString(), QStringLiteral("SP0002"));
}

TEST(OperationLog, ShowsOneRecordsHistoryOfItsKindOldestFirst)
{
    LogFixture fixture;
    // Only rows 3 and 1 match both bill 9 and flag 1. Row 2 has the right bill with another flag,
    // and row 4 the right flag with another bill. The newer row goes in first, against the order
    // expected in the viewer.
    fixture.AddLog(3, QStringLiteral("2025-01-01 08:00:00"), QStringLiteral("张三"),
                   QStringLiteral("【修改】产品资料"), 9, 1);
    fixture.AddLog(1, QStringLiteral("2024-12-01 08:00:00"), QStringLiteral("张三"),
                   QStringLiteral("【新增】产品资料"), 9, 1);
    fixture.AddLog(2, QStringLiteral("2024-12-05 08:00:00"), QStringLiteral("张三"),
                   QStringLiteral("【打印】产品标签"), 9, 0);
    fixture.AddLog(4, QStringLiteral("2025-01-02 08:00:00"), QStringLiteral("张三"),
                   QStringLiteral("【修改】产品资料"), 8, 1);
    // The viewer opens centred over the main window.
    struct MainStandIn : QWidget {
        MainStandIn()
        {
            setGeometry(40, 30, 1200, 800);
            ui::SetApplicationMainWindow(this);
        }
        // Unregisters the window so that no pointer to a destroyed object stays behind. The viewer
        // is declared later and is therefore destroyed before it.
        ~MainStandIn() override { ui::SetApplicationMainWindow(nullptr); }
    } main;
    TFrm_Clt_OpLog viewer;
    // The record and its kind are set before show(), which starts the load.
    viewer.BillId = 9;
    viewer.LogFlag = 1;
    QSignalSpy loaded(&viewer, &TFrm_Clt_OpLog::Loaded);
    viewer.show();
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_EQ(viewer.cxGDBTV_M->RowCount(), 2);
    EXPECT_EQ(viewer.cxGDBTV_M->Value(0, QStringLiteral("opcontent")).toString(),
              QStringLiteral("【新增】产品资料"));
    EXPECT_EQ(viewer.cxGDBTV_M->Value(1, QStringLiteral("logid")).toInt(), 3);
    EXPECT_GE(viewer.width(), 835);
    EXPECT_GE(viewer.height(), 500);
    // The two centres may differ by two pixels in total, which leaves room for halving odd sizes.
    EXPECT_LE((viewer.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
    ExpectLogColumnsShareTheWidth(*viewer.cxGDBTV_M);

    // The first size fits three whole quarters of the area: 1366 / 4 = 341, times 3 is 1023, and
    // 728 / 4 * 3 is 546. For 1000 by 600 that would give 750 by 450, so the minimum of 835 by 500
    // applies.
    const std::pair<QSize, QSize> sizes[] = {{QSize(1366, 728), QSize(1023, 546)},
                                             {QSize(1000, 600), QSize(835, 500)}};
    for (const auto &[area, size] : sizes)
        EXPECT_EQ(OperationLogSize(area), size);
}

} // namespace
