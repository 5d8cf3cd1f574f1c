/*
 * Holds the paging rules as plain calculations on ListPaging, with no widget or database involved.
 * ApplyPagingCommand runs before a load and may leave a page out of range; NextPageButtonStates
 * runs after it, with the new page count, and corrects that. AfterRowCountChanged takes its place
 * when rows come or go without a load. PageStatusTexts comes last, since both may change the
 * numbers it shows.
 */
#include "common/PageStatus.h"

#include <algorithm>

void ApplyPagingCommand(ListPaging &paging, int action)
{
    paging.PageAction = action;
    switch (action) {
    case PageActionFirst:
        paging.QueryMode = PagedQueryOnePage;
        paging.CurrentPage = 1;
        break;
    case PageActionPrior:
        paging.QueryMode = PagedQueryOnePage;
        // Not limited here: from page 1 this gives 0, which NextPageButtonStates sets back to 1 if
        // the load hasn't.
        --paging.CurrentPage;
        break;
    case PageActionNext:
        paging.QueryMode = PagedQueryOnePage;
        ++paging.CurrentPage;
        break;
    case PageActionLast:
        paging.QueryMode = PagedQueryOnePage;
        paging.CurrentPage = paging.PageCount;
        break;
    case PageActionAll:
        paging.QueryMode = PagedQueryAllRows;
        paging.CurrentPage = 1;
        break;
    default:
        break;
    }
}

PageButtonStates NextPageButtonStates(PageButtonStates buttons, ListPaging &paging)
{
    // Applies to every action, so a refresh that finds fewer or more pages is covered too. The
    // switch below then adjusts the result.
    if (paging.CurrentPage == 1) {
        const bool more = paging.PageCount >= 2;
        buttons.next = buttons.last = buttons.all = more;
        buttons.first = buttons.prior = false;
    }
    switch (paging.PageAction) {
    case PageActionFirst:
        buttons.first = buttons.prior = false;
        if (paging.PageCount > paging.CurrentPage)
            buttons.next = buttons.last = true;
        break;
    case PageActionPrior:
        if (paging.CurrentPage <= 1) {
            buttons.first = buttons.prior = false;
            if (paging.CurrentPage < 1)
                paging.CurrentPage = 1;
        }
        if (paging.PageCount > paging.CurrentPage)
            buttons.next = buttons.last = true;
        break;
    case PageActionNext:
        // Page 5 of 4 becomes 4, with next and last off and first and prior on.
        if (paging.CurrentPage >= paging.PageCount) {
            buttons.next = buttons.last = false;
            if (paging.CurrentPage > paging.PageCount)
                paging.CurrentPage = paging.PageCount;
        }
        if (paging.CurrentPage >= 2)
            buttons.first = buttons.prior = true;
        break;
    case PageActionLast:
        buttons.next = buttons.last = false;
        if (paging.CurrentPage >= 2)
            buttons.first = buttons.prior = true;
        break;
    case PageActionAll:
        // Discards what the page 1 branch set, since all rows are already shown.
        buttons = PageButtonStates{};
        break;
    default:
        break;
    }
    return buttons;
}

PageButtonStates AfterRowCountChanged(PageButtonStates buttons, ListPaging &paging, int rowChange,
                                      int pageSize)
{
    paging.RecordCount = std::max(0, paging.RecordCount + rowChange);
    const int rowsPerPage = std::max(pageSize, 1);
    const bool paged = paging.QueryMode == PagedQueryOnePage;
    // Rounds up: 41 records at 20 a page give 60 / 20 = 3 pages, 40 give 59 / 20 = 2, and 0 give
    // 0. With all rows loaded there is one page, or none when empty.
    paging.PageCount =
        paged ? (paging.RecordCount + rowsPerPage - 1) / rowsPerPage : (paging.RecordCount > 0 ? 1 : 0);
    // Deleted rows can only switch buttons off; added rows can switch them on, and only in a paged
    // list.
    if (paging.CurrentPage >= paging.PageCount)
        buttons.next = buttons.last = false;
    else if (rowChange > 0 && paged)
        buttons.next = buttons.last = true;
    if (paging.PageCount < 2)
        buttons.all = false;
    else if (rowChange > 0 && paged)
        buttons.all = true;
    return buttons;
}

QStringList PageStatusTexts(const ListPaging &paging)
{
    // The position in the list is the number of the status bar panel.
    return {QStringLiteral("总记录：") + QString::number(paging.RecordCount),
            QStringLiteral("总页数：") + QString::number(paging.PageCount),
            QStringLiteral("当前页：") + QString::number(paging.CurrentPage)};
}
