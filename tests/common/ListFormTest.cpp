/*
 * Drives a customer list form against a filled test database and checks what its user would see:
 * enabled paging buttons, status panels, grid rows, selection and messages. Each test builds a
 * fixture, adds customers, shows the form and loads a page before it does anything else. Loads are
 * confirmed by the result of list.Load, while deletes are confirmed by waiting for the RowsDeleted
 * signal. Dialogs are answered by a ModalScript, which has to be prepared before the
 * DeleteSelected call that opens them. Statements sent straight through db::Connection change the
 * table behind the form's back or add triggers that make chosen deletes fail.
 */
#include "ListFixture.h"

#include "common/FailedRowsDialog.h"
#include "platform/ui/PanelStatusBar.h"

#include "ErrorLogLines.h"
#include "ModalScript.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace
{

// Holds copies of the displayed values, so one snapshot of the form can be compared piece by
// piece.
struct Status {
    QString buttons; // "F P N L A" letters of the enabled buttons, '-' for disabled ones
    QStringList panels;
    int rows;
    QString firstCode;
};

// Reads the widgets rather than the paging state behind them, so a correct state that was not
// shown still fails a test.
Status Read(CustomerList &list)
{
    Status status;
    // The order must match the letters below: the loop pairs button i with letter i, so with only
    // 全部 disabled the result is "FPNL-".
    const QToolButton *buttons[] = {list.SpBtFirst, list.SpBtPrior, list.SpBtNext, list.SpBtLast,
                                    list.SpBtAll};
    const char letters[] = "FPNLA";
    for (int i = 0; i < 5; ++i)
        status.buttons += buttons[i]->isEnabled() ? QChar(letters[i]) : QChar(u'-');
    for (int i = 0; i < 3; ++i)
        status.panels << list.StatusBar1->PanelText(i);
    status.rows = list.cxGDBTV_M->RowCount();
    // On an empty grid there is no row 0; the tests then expect the text of this value to be
    // empty.
    status.firstCode = list.cxGDBTV_M->Value(0, QStringLiteral("tablecode")).toString();
    return status;
}

// Uses non-fatal checks, so one wrong step reports all its differences at once. The caller's
// SCOPED_TRACE tells which step they belong to.
void Expect(CustomerList &list, const char *buttons, int records, int pages, int page, int rows,
            const char *firstCode)
{
    const Status status = Read(list);
    EXPECT_EQ(status.buttons, QString::fromLatin1(buttons));
    EXPECT_EQ(status.panels,
              (QStringList{QStringLiteral("总记录：%1").arg(records), QStringLiteral("总页数：%1").arg(pages),
                           QStringLiteral("当前页：%1").arg(page)}));
    EXPECT_EQ(status.rows, rows);
    EXPECT_EQ(status.firstCode, QString::fromLatin1(firstCode));
}

TEST(ListForm, PagesThroughNinetyFiveRows)
{
    ListFixture fixture;
    fixture.AddCustomers(95);
    CustomerList list;
    list.show();

    using Load = void (TListForm::*)();
    struct Step {
        const char *name;
        Load load;
        const char *buttons;
        int records, pages, page, rows;
        const char *firstCode;
    };
    // The steps share one form, so each expectation depends on the steps before it and a step
    // inserted in the middle shifts those that follow. At 30 rows a page, 95 rows make 4 pages;
    // the last starts at row 91 and holds 95 - 90 = 5 rows.
    const Step steps[] = {
        {"first page", &TListForm::LoadFirstPage, "--NLA", 95, 4, 1, 30, "KH00001"},
        {"page 2", &TListForm::LoadNextPage, "FPNLA", 95, 4, 2, 30, "KH00031"},
        {"page 3", &TListForm::LoadNextPage, "FPNLA", 95, 4, 3, 30, "KH00061"},
        {"page 4", &TListForm::LoadNextPage, "FP--A", 95, 4, 4, 5, "KH00091"},
        {"back to page 3", &TListForm::LoadPriorPage, "FPNLA", 95, 4, 3, 30, "KH00061"},
        {"first page again", &TListForm::LoadFirstPage, "--NLA", 95, 4, 1, 30, "KH00001"},
        {"last page", &TListForm::LoadLastPage, "FP--A", 95, 4, 4, 5, "KH00091"},
        {"first page once more", &TListForm::LoadFirstPage, "--NLA", 95, 4, 1, 30, "KH00001"},
        {"next", &TListForm::LoadNextPage, "FPNLA", 95, 4, 2, 30, "KH00031"},
        {"prior back to page 1", &TListForm::LoadPriorPage, "--NLA", 95, 4, 1, 30, "KH00001"},
        {"all rows", &TListForm::LoadAllRows, "-----", 95, 1, 1, 95, "KH00001"},
        // Only a fresh load enables 全部 again.
        {"fresh load after all rows", &TListForm::LoadFirstPage, "--NLA", 95, 4, 1, 30, "KH00001"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Fatal on purpose: after a failed load the remaining steps would start from the wrong
        // page.
        ASSERT_TRUE(list.Load(step.load));
        Expect(list, step.buttons, step.records, step.pages, step.page, step.rows, step.firstCode);
        // After a page load the grid has the focus on its first row and shows its updates.
        EXPECT_EQ(list.cxGDBTV_M->currentIndex().row(), 0);
        EXPECT_FALSE(list.cxGDBTV_M->UpdatesSuspended());
    }

    // No customer has this name, so the load succeeds with nothing to show. The page count drops
    // to 0 while the current page stays 1, and all five buttons are off.
    list.condition = QStringLiteral("a.name='没有这个客户'");
    ASSERT_TRUE(list.Load(&TListForm::LoadFirstPage));
    {
        SCOPED_TRACE("empty list");
        Expect(list, "-----", 0, 0, 1, 0, "");
    }
}

TEST(ListForm, SortingEndsWithEveryLoadAndNumbersFollowIt)
{
    ListFixture fixture;
    fixture.AddCustomers(12);
    CustomerList list;
    list.show();
    ASSERT_TRUE(list.Load(&TListForm::LoadFirstPage));
    ui::GridView &view = *list.cxGDBTV_M;
    // The field index also serves as the column index below, so the grid's columns have to follow
    // the order of the dataset's fields.
    const int codeColumn = list.FDM_Master1.FindField(u"tablecode");
    view.sortByColumn(codeColumn, Qt::DescendingOrder);
    EXPECT_EQ(view.Value(0, QStringLiteral("tablecode")).toString(), QStringLiteral("KH00012"));
    // The row header numbers the displayed position, not the record: KH00012 stands first after
    // the descending sort and is still number 1.
    EXPECT_EQ(view.model()->headerData(0, Qt::Vertical).toInt(), 1);

    // Reloading drops the sort the user chose, so the query's own order is back and KH00001 leads
    // again.
    ASSERT_TRUE(list.Load(&TListForm::Refresh));
    EXPECT_FALSE(view.IsSorted());
    EXPECT_EQ(view.Value(0, QStringLiteral("tablecode")).toString(), QStringLiteral("KH00001"));
}

TEST(ListForm, APageGoneSinceTheCountShowsTheLastPage)
{
    ListFixture fixture;
    fixture.AddCustomers(95);
    CustomerList list;
    list.show();
    ASSERT_TRUE(list.Load(&TListForm::LoadLastPage)); // before any count: page 0 is corrected to 1
    // The same command now has a page count of 4 from the load before, so it reaches the real last
    // page.
    ASSERT_TRUE(list.Load(&TListForm::LoadLastPage));
    Expect(list, "FP--A", 95, 4, 4, 5, "KH00091");

    // Another workstation deletes rows: page 4 no longer exists.
    db::Connection(DbPoolName).ExecSql(QStringLiteral("delete from aa_company where companyid>50"));
    // The form still stands on page 4, but 50 rows fill only 2 pages. The load falls back to page
    // 2, which holds rows 31 to 50, that is 20 rows from KH00031 on.
    ASSERT_TRUE(list.Load(&TListForm::Refresh));
    Expect(list, "FP--A", 50, 2, 2, 20, "KH00031");
}

TEST(ListForm, DeletesCheckedRowsAndReportsTheOnesThatStay)
{
    ListFixture fixture;
    fixture.AddCustomers(10);
    // Customer 5 is held by something the delete cannot get past.
    db::Connection(DbPoolName)
        .ExecSql(QStringLiteral("create trigger keep5 before delete on aa_company when old.companyid=5 "
                                "begin select raise(abort, 'customer 5 is in use'); end"));
    CustomerList list;
    list.show();
    ASSERT_TRUE(list.Load(&TListForm::LoadFirstPage));
    ui::GridView &view = *list.cxGDBTV_M;
    // Unselects the first row, so that only the three rows picked next are deleted.
    view.SetRowSelected(0, false);
    for (int row : {2, 4, 7}) // numbers 3, 5 and 8
        view.SetRowSelected(row, true);

    // The dialog step writes to this string by reference, so it is declared before the script and
    // outlives it.
    QString shown;
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Yes).Then([&shown](QWidget *dialog) {
        auto *failed = qobject_cast<TFrm_Clt_ShowBillInfo *>(dialog);
        // A fatal assertion leaves only the function it stands in, here the lambda and not the
        // test.
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->windowTitle(), QStringLiteral("提示"));
        EXPECT_EQ(failed->focusWidget(), failed->BitBtn3);
        shown = failed->Memo1->toPlainText();
        failed->BitBtn3->click();
    });
    // The spy must be connected before the delete starts. Its wait succeeds only for a signal that
    // arrives during the wait, so DeleteSelected has to return before the deletion is reported.
    QSignalSpy deleted(&list, &TListForm::RowsDeleted);
    list.DeleteSelected(QStringLiteral("aa_company"), QStringLiteral("companyid"), QStringLiteral("0100505"));
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("是否确定删除？")});
    EXPECT_EQ(shown, QStringLiteral("序号5：删除失败！"));

    // Of the keys 3, 5 and 8 only 5 is left, so one blocked row does not keep the others from
    // being deleted.
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company"), QStringLiteral("companyid in (3,5,8)")), 1);
    EXPECT_EQ(view.RowCount(), 8);
    // Keys 1, 2, 4, 5, 6, 7, 9 and 10 remain, which puts customer 5 at index 3. It stays selected,
    // and the second delete below relies on that.
    EXPECT_EQ(view.SelectedDisplayRows(), std::vector<int>{3}); // customer 5, now number 4
    EXPECT_EQ(view.KeyValue(3).toInt(), 5);
    // The status bar counts without the deleted rows.
    EXPECT_EQ(list.StatusBar1->PanelText(0), QStringLiteral("总记录：8"));
    EXPECT_TRUE(
        testsupport::ErrorLogLines(fixture.folder.path()).join(u'\n').contains(QStringLiteral("A_10003")));

    // Two failures: the higher number first; a full delete shows nothing.
    db::Connection(DbPoolName)
        .ExecSql(QStringLiteral("create trigger keep9 before delete on aa_company when old.companyid=9 "
                                "begin select raise(abort, 'customer 9 is in use'); end"));
    // Together with customer 5, still selected and still blocked, this delete covers the keys 5, 9
    // and 1.
    view.SetRowSelected(view.FindDisplayRowByKey(9), true);
    view.SetRowSelected(view.FindDisplayRowByKey(1), true);
    testsupport::ModalScript second;
    second.ThenMessage(QMessageBox::Yes).Then([&shown](QWidget *dialog) {
        shown = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
        dialog->close();
    });
    list.DeleteSelected(QStringLiteral("aa_company"), QStringLiteral("companyid"), QStringLiteral("0100505"));
    ASSERT_TRUE(deleted.wait(10000));
    // The numbers are display positions from before this delete: customer 9 was seventh and
    // customer 5 fourth. Customer 1 goes without a mention, which leaves 7 rows.
    EXPECT_EQ(shown, QStringLiteral("序号7：删除失败！\n序号4：删除失败！"));
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company")), 7);
}

TEST(ListForm, ARowDeletedInAnotherWindowLeavesTheGridWithoutAFailure)
{
    ListFixture fixture;
    fixture.AddCustomers(5);
    CustomerList list;
    list.show();
    ASSERT_TRUE(list.Load(&TListForm::LoadFirstPage));
    ui::GridView &view = *list.cxGDBTV_M;
    view.SetRowSelected(0, false);
    for (int row : {1, 3}) // customers 2 and 4
        view.SetRowSelected(row, true);
    // The grid was loaded earlier and still shows customer 4, so the form will try to delete a row
    // that no longer exists.
    db::Connection(DbPoolName).ExecSql(QStringLiteral("delete from aa_company where companyid=4"));

    QString failures; // what a failed-rows dialog would list
    testsupport::ModalScript script;
    // The second step is a trap for a dialog that should not come. It is expected to stay unused,
    // so Done() is not checked here.
    script.ThenMessage(QMessageBox::Yes).Then([&failures](QWidget *dialog) {
        if (auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
            failures = memo->toPlainText();
        dialog->close();
    });
    QSignalSpy deleted(&list, &TListForm::RowsDeleted);
    list.DeleteSelected(QStringLiteral("aa_company"), QStringLiteral("companyid"), QStringLiteral("0100505"));
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("是否确定删除？")});
    EXPECT_EQ(failures, QString());
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company")), 3);
    ASSERT_EQ(view.RowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(view.KeyValue(row).toInt() % 2, 0) << "row " << row; // 1, 3 and 5 stay
    // The total falls from 5 to 3: it drops for the row deleted elsewhere as well as for the one
    // deleted here.
    EXPECT_EQ(list.StatusBar1->PanelText(0), QStringLiteral("总记录：3"));
}

TEST(ListForm, DeleteAsksFirstAndNeedsItsRight)
{
    ListFixture fixture;
    fixture.AddCustomers(3);
    CustomerList list;
    list.show();
    ASSERT_TRUE(list.Load(&TListForm::LoadFirstPage));
    // With rows selected, a delete that does nothing can only be due to the answer or the missing
    // right.
    list.cxGDBTV_M->selectAll();

    testsupport::ModalScript no;
    no.ThenMessage(QMessageBox::No);
    QSignalSpy deleted(&list, &TListForm::RowsDeleted);
    list.DeleteSelected(QStringLiteral("aa_company"), QStringLiteral("companyid"), QStringLiteral("0100505"));
    EXPECT_TRUE(no.Done());
    // Waits the full 300 ms for a signal that must not come, so a delete that ran in spite of the
    // answer would be noticed.
    EXPECT_FALSE(deleted.wait(300));
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company")), 3);

    // The session now has a label other than the administrator's, and its list lacks 0100505, the
    // code passed to DeleteSelected.
    RightsLabel = QStringLiteral("其他权限");
    RightsList = QStringLiteral("0100502-0100503");
    testsupport::ModalScript refused;
    refused.ThenMessage(QMessageBox::Ok);
    list.DeleteSelected(QStringLiteral("aa_company"), QStringLiteral("companyid"), QStringLiteral("0100505"));
    // The refusal is the only message, so the right is checked before the question is asked. The
    // box shows plain \n where the refusal text has \r\n.
    EXPECT_EQ(refused.Messages(),
              QStringList{QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在基础"
                                         "数据->员工资料->客户目录中添加【删除】权限！")
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))});
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company")), 3);
}

} // namespace
