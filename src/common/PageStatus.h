#pragma once
// The paging state of a list form and what each load makes of its paging buttons and status panels.
// Plain logic; ShowPageStatus (ListForm.h) puts it on the form's controls.

#include "common/PagedQuery.h"

#include <QString>
#include <QStringList>

// The paging command that started a load.
enum PageActionCode {
    PageActionFirst = 0,
    PageActionPrior = 1,
    PageActionNext = 2,
    PageActionLast = 3,
    PageActionAll = 4
};

// The paging fields of a list form.
struct ListPaging {
    int QueryMode = PagedQueryOnePage; // or PagedQueryAllRows
    int CurrentPage = 1;               // the page shown, from 1
    int PageAction = PageActionFirst;
    int PageCount = 0;   // of the last load
    int RecordCount = 0; // of the last load: the rows counted (one page) or loaded (every row)
};

// Sets the paging fields for a command before its load: first page (also every fresh load), previous,
// next, last or all rows. A refresh leaves them as they are.
void ApplyPagingCommand(ListPaging &paging, int action);

// The enabled states of the five paging buttons 首页, 上一页, 下一页, 尾页 and 全部.
struct PageButtonStates {
    bool first = false;
    bool prior = false;
    bool next = false;
    bool last = false;
    bool all = false;
    bool operator==(const PageButtonStates &) const = default;
};

// The buttons after a load, from their states before it; a button keeps its state unless the load's
// command concerns it. A previous command below page 1 and a next command beyond the last page correct
// CurrentPage.
PageButtonStates NextPageButtonStates(PageButtonStates buttons, ListPaging &paging);

// After rows of the shown page were deleted (rowChange below 0) or added to it by an editor (above 0),
// the page not loaded again: the record count follows the change and the page count follows it; a page
// that is now the last no longer offers 下一页 and 尾页, and a list of one page no longer offers 全部,
// while a page that now has pages after it offers them, and a list of several pages offers 全部.
PageButtonStates AfterRowCountChanged(PageButtonStates buttons, ListPaging &paging, int rowChange,
                                      int pageSize);

// The three status panels: "总记录：<n>", "总页数：<n>", "当前页：<n>".
QStringList PageStatusTexts(const ListPaging &paging);
