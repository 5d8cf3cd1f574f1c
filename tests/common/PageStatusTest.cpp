#include "common/PageStatus.h"

#include <gtest/gtest.h>

namespace
{

// The paging commands of a list of 3 pages, one after the other, with the buttons they leave.
TEST(PageStatus, ButtonsThroughACommandSequence)
{
    struct Step {
        int action;
        int pageCountAfterLoad;
        const char *buttons; // FPNLA, '-' disabled
        int page;
    };
    const Step steps[] = {
        {PageActionFirst, 3, "--NLA", 1}, {PageActionNext, 3, "FPNLA", 2},  {PageActionNext, 3, "FP--A", 3},
        {PageActionNext, 3, "FP--A", 3}, // beyond the last: corrected back
        {PageActionPrior, 3, "FPNLA", 2}, {PageActionPrior, 3, "--NLA", 1}, {PageActionPrior, 3, "--NLA", 1},
        {PageActionLast, 3, "FP--A", 3},  {PageActionAll, 1, "-----", 1},   {PageActionFirst, 3, "--NLA", 1},
        {PageActionFirst, 1, "-----", 1}, {PageActionFirst, 0, "-----", 1},
    };
    ListPaging paging;
    PageButtonStates buttons;
    for (const Step &step : steps) {
        ApplyPagingCommand(paging, step.action);
        paging.PageCount = step.pageCountAfterLoad;
        buttons = NextPageButtonStates(buttons, paging);
        const QString shown = QString(buttons.first ? u'F' : u'-') + (buttons.prior ? u'P' : u'-') +
                              (buttons.next ? u'N' : u'-') + (buttons.last ? u'L' : u'-') +
                              (buttons.all ? u'A' : u'-');
        EXPECT_EQ(shown, QString::fromLatin1(step.buttons))
            << "action " << step.action << " to page " << step.page;
        EXPECT_EQ(paging.CurrentPage, step.page) << "action " << step.action;
    }
    paging.RecordCount = 61;
    EXPECT_EQ(PageStatusTexts(paging), (QStringList{QStringLiteral("总记录：61"), QStringLiteral("总页数：0"),
                                                    QStringLiteral("当前页：1")}));
}

} // namespace

namespace
{

TEST(PageStatus, DeletedRowsLeaveTheCountsAndTheLastPage)
{
    // 35 rows at 30 a page, first page shown: deleting 5 of its rows leaves one page.
    ListPaging paging;
    paging.RecordCount = 35;
    paging.PageCount = 2;
    PageButtonStates buttons = AfterRowCountChanged({false, false, true, true, true}, paging, -5, 30);
    EXPECT_EQ(buttons, (PageButtonStates{false, false, false, false, false}));
    EXPECT_EQ(PageStatusTexts(paging), (QStringList{QStringLiteral("总记录：30"), QStringLiteral("总页数：1"),
                                                    QStringLiteral("当前页：1")}));

    // Page 2 of 4 keeps its buttons while pages remain after it.
    paging = {PagedQueryOnePage, 2, PageActionNext, 4, 95};
    buttons = AfterRowCountChanged({true, true, true, true, true}, paging, -3, 30);
    EXPECT_EQ(buttons, (PageButtonStates{true, true, true, true, true}));
    EXPECT_EQ(paging.PageCount, 4);
    EXPECT_EQ(paging.RecordCount, 92);

    // Every row shown: one page while rows remain.
    paging = {PagedQueryAllRows, 1, PageActionAll, 1, 3};
    AfterRowCountChanged({}, paging, -3, 30);
    EXPECT_EQ(paging.PageCount, 0);
}

// Rows an editor added to the shown page count at once; a page that gains pages after it offers them.
TEST(PageStatus, AddedRowsRaiseTheCountsAndOfferTheNewPages)
{
    // An empty list (loaded or not) gains its first row.
    ListPaging paging;
    PageButtonStates buttons = AfterRowCountChanged({}, paging, 1, 30);
    EXPECT_EQ(buttons, PageButtonStates{});
    EXPECT_EQ(PageStatusTexts(paging), (QStringList{QStringLiteral("总记录：1"), QStringLiteral("总页数：1"),
                                                    QStringLiteral("当前页：1")}));

    // A full page of 30 gains two rows: a second page, offered with 全部.
    paging = {PagedQueryOnePage, 1, PageActionFirst, 1, 30};
    buttons = AfterRowCountChanged({false, false, false, false, false}, paging, 2, 30);
    EXPECT_EQ(buttons, (PageButtonStates{false, false, true, true, true}));
    EXPECT_EQ(paging.RecordCount, 32);
    EXPECT_EQ(paging.PageCount, 2);

    // Every row shown: still one page, nothing to page to.
    paging = {PagedQueryAllRows, 1, PageActionAll, 1, 40};
    buttons = AfterRowCountChanged({false, false, false, false, false}, paging, 1, 30);
    EXPECT_EQ(buttons, (PageButtonStates{false, false, false, false, false}));
    EXPECT_EQ(paging.RecordCount, 41);
    EXPECT_EQ(paging.PageCount, 1);
}

} // namespace
