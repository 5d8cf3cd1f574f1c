/*
 * Drives a paged list: commands start on the UI thread, copy what they need into a worker, and the
 * worker reaches the form again only through QueueSync with a guarded pointer. ListBusyScope
 * surrounds the database work and ends before the last hand-back, so dialogs and end signals come
 * when the form is no longer busy. FDM_Master1 feeds the grid, the row counts and the checks for
 * an empty list. Paging is set by a command, corrected by the load's result and then written to
 * buttons and panels by the status functions at the end.
 */
#include "common/ListForm.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/BatchChange.h"
#include "common/DeleteRows.h"
#include "common/FailedRowsDialog.h"
#include "common/GridExport.h"
#include "common/PagedQuery.h"
#include "common/RightCodes.h"
#include "common/RightPrompts.h"
#include "common/TabActivation.h"
#include "platform/os/Clock.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PanelStatusBar.h"
#include "records/FailureText.h"
#include "uikit/BusyState.h"
#include "uikit/GridBusy.h"
#include "uikit/Messages.h"
#include "uikit/TextButton.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace
{

// Disabled until a load's ShowPageStatus decides which pages can be reached.
QToolButton *PagingButton(QWidget *parent, const char *name, const char *caption)
{
    QToolButton *button = MakeTextButton(parent, name, caption);
    button->setEnabled(false);
    return button;
}

// What a list load hands from the UI thread to its worker.
struct LoadRequest {
    // Copied on the UI thread, so the worker calls none of the list's virtual methods for these
    // and doesn't see later changes to Paging. The condition is missing here because the worker
    // fetches it in a hand-back of its own.
    ListPaging paging;
    QString from;
    QString fields;
    QString key;
    QString order;
};

} // namespace

ListBusyScope::ListBusyScope(QPointer<TListForm> form, const QString &waitText, int mode)
    : form_(std::move(form)), mode_(mode)
{
    // The text can be captured by reference because the hand-back is synchronous: the lambda has
    // finished before the constructor returns.
    QueueSync(form_, [&waitText, mode](TListForm *list) { list->SetListBusy(true, waitText, mode); });
}

ListBusyScope::~ListBusyScope()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program; it is
    // logged instead.
    try {
        QueueSync(form_, [mode = mode_](TListForm *list) { list->SetListBusy(false, QString(), mode); });
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Query);
    }
}

void TListForm::CloseOnEscape()
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Reacts while the focus is in the list or one of its children, so Esc in another tab doesn't
    // close this one.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Builds and connects the controls but loads nothing: a derived list's ListFrom and its companions
// can't be reached from a base constructor. Loads start from FirstShow or a later command.
TListForm::TListForm(QWidget *parent) : QWidget(parent)
{
    // Closing deletes the form, possibly while a worker still runs, which is why workers hold a
    // QPointer and not a plain one.
    setAttribute(Qt::WA_DeleteOnClose);
    topPanel_ = new QWidget(this);
    topPanel_->setObjectName(QStringLiteral("TopPanel"));
    sidePanel_ = new QWidget(this);
    sidePanel_->setObjectName(QStringLiteral("SidePanel"));

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGDBTV_M = cxGrid1->View();
    // The status functions find the view, the paging buttons and the status bar by object name and
    // skip what they don't find, so a changed name would silently stop the updates.
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    cxGDBTV_M->SetTable(&FDM_Master1);
    cxGDBTV_M->SetCheckBoxSelection(true);

    SpBtFirst = PagingButton(this, "SpBtFirst", "首页");
    SpBtPrior = PagingButton(this, "SpBtPrior", "上一页");
    SpBtNext = PagingButton(this, "SpBtNext", "下一页");
    SpBtLast = PagingButton(this, "SpBtLast", "尾页");
    SpBtAll = PagingButton(this, "SpBtAll", "全部");
    connect(SpBtFirst, &QToolButton::clicked, this, &TListForm::LoadFirstPage);
    connect(SpBtPrior, &QToolButton::clicked, this, &TListForm::LoadPriorPage);
    connect(SpBtNext, &QToolButton::clicked, this, &TListForm::LoadNextPage);
    connect(SpBtLast, &QToolButton::clicked, this, &TListForm::LoadLastPage);
    connect(SpBtAll, &QToolButton::clicked, this, &TListForm::LoadAllRows);

    StatusBar1 = new ui::PanelStatusBar({160, 160, 160, 0}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(sidePanel_);
    body->addWidget(cxGrid1, 1);
    auto *paging = new QHBoxLayout;
    for (QToolButton *button : {SpBtFirst, SpBtPrior, SpBtNext, SpBtLast, SpBtAll})
        paging->addWidget(button);
    paging->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    layout->addWidget(topPanel_);
    layout->addLayout(body, 1);
    layout->addLayout(paging);
    layout->addWidget(StatusBar1);
}

TListForm::~TListForm()
{
    // The grid's model watches FDM_Master1, which goes before the child widgets do.
    cxGDBTV_M->SetTable(nullptr);
}

void TListForm::LoadFirstPage()
{
    StartLoad(PageActionFirst);
}
void TListForm::LoadPriorPage()
{
    StartLoad(PageActionPrior);
}
void TListForm::LoadNextPage()
{
    StartLoad(PageActionNext);
}
void TListForm::LoadLastPage()
{
    StartLoad(PageActionLast);
}
void TListForm::LoadAllRows()
{
    StartLoad(PageActionAll);
}
// The -1 leaves Paging as the last command set it: on page 3 of a paged list, page 3 is read
// again, and after SpBtAll all rows are.
void TListForm::Refresh()
{
    StartLoad(-1);
}

void TListForm::StartLoad(int action)
{
    if (action >= 0)
        ApplyPagingCommand(Paging, action);
    // Taken after the paging command, so the request carries the new page. A further click changes
    // Paging but not this request.
    const LoadRequest request{Paging, ListFrom(), ListFields(), ListKey(), ListOrder()};
    StartLoaderThread([form = QPointer<TListForm>(this), request] {
        {
            ListBusyScope busy(form, WaitLoadingText, 0);
            try {
                QString condition;
                QString countStatement;
                ListKeyFinder findKeys;
                const bool onePage = request.paging.QueryMode == PagedQueryOnePage;
                // Condition, count statement and key finder are built in one hand-back, so they
                // describe the same state of the list's controls; the condition comes first
                // because the count statement needs it. If the hand-back answers false, the worker
                // stops here and PageLoaded is not emitted.
                if (!QueueSync(form, [&](TListForm *list) {
                        condition = list->ListCondition();
                        countStatement = list->ListCountStatement(condition);
                        if (onePage)
                            findKeys = list->ListKeys();
                    }))
                    return;
                // The grid doesn't know this table, so the worker can fill it while the old rows
                // stay in place.
                db::MemTable rows;
                // A key finder is used only for one-page loads. That path receives neither the
                // condition nor the order, so the finder itself must respect the list's condition.
                const PagedQueryResult result =
                    findKeys ? KeyedPageToMemTable(rows, request.from, request.fields, request.key,
                                                   request.paging.CurrentPage, findKeys)
                             : PagedQueryToMemTable(rows, request.paging.QueryMode, request.from,
                                                    request.fields, request.order, request.key,
                                                    request.paging.CurrentPage, condition, countStatement);
                QueueSync(form, [&](TListForm *list) {
                    list->cxGDBTV_M->SwapTable(rows);
                    list->Paging.PageCount = result.pageCount;
                    list->Paging.RecordCount = result.recordCount;
                    // The load may settle on another page than the one asked for, and that page is
                    // taken over. After a failed load or one of all rows, CurrentPage stays as the
                    // command set it.
                    if (result.ok && request.paging.QueryMode == PagedQueryOnePage)
                        list->Paging.CurrentPage = result.page;
                    ShowPageStatus(list, list->Paging);
                });
            } catch (const std::exception &failure) {
                WriteErrorLog(FailureText(failure), logcode::Query);
            }
        }
        // Outside the block, so the busy state has been left. It also follows a load whose error
        // was logged, so PageLoaded is no proof of success.
        QueueSync(form, [](TListForm *list) { emit list->PageLoaded(); });
    });
}

void TListForm::SetListBusy(bool busy, const QString &waitText, int mode)
{
    // Loads pass mode 0, deletes and batch changes 1.
    SetGridBusy(this, cxGDBTV_M, busy, waitText, mode != 0);
}

void TListForm::DeleteSelected(const QString &table, const QString &keyColumn, const QString &rightCode,
                               const QString &question, std::function<void(const QString &key)> afterDelete,
                               std::function<QString(db::Connection &, const QString &key)> check)
{
    // An empty right code means the command needs no right. The refusal comes before the check for
    // rows, so it also appears on an empty list.
    if (!rightCode.isEmpty() && !HasRight(rightCode)) {
        ShowInfoMessage(this, RightRefusalText(rightCode));
        return;
    }
    if (!FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    if (!AskQuestion(this, question))
        return;
    // The status bar is corrected by the difference in rows: 20 before and 17 after gives -3. Rows
    // that failed to delete are still in the table and so don't count.
    const int rowsBefore = FDM_Master1.RecordCount();
    // The two callbacks move into the worker and outlive this call, so whatever they capture must
    // live as long.
    StartLoaderThread([form = QPointer<TListForm>(this), table, keyColumn, rowsBefore,
                       afterDelete = std::move(afterDelete), check = std::move(check)] {
        // Declared outside the busy block because the text is shown after the busy state has been
        // left.
        QString failures;
        {
            ListBusyScope busy(form, WaitDeletingText, 1);
            try {
                failures = DeleteSelectedRows(form, table, keyColumn, afterDelete, check);
            } catch (const std::exception &failure) {
                WriteErrorLog(FailureText(failure), logcode::Delete);
            }
        }
        QueueSync(form, [&failures, rowsBefore](TListForm *list) {
            // closeEvent closes the table, so a closed one has to count as 0 rows here. The counts
            // are set before the dialog opens.
            const int rowsNow = list->FDM_Master1.Active() ? list->FDM_Master1.RecordCount() : 0;
            ShowPageStatusAfterRowCountChange(list, list->Paging, rowsNow - rowsBefore);
            if (!failures.isEmpty())
                ShowFailedRows(list, failures);
            emit list->RowsDeleted();
        });
    });
}

void TListForm::RunRowEditor(QDialog &editor)
{
    // Reads the count anew at each call: 20 rows before the editor and 22 after it give a change
    // of 2. An editor that only altered existing rows gives 0 and leaves the status bar alone.
    const auto shownRows = [this] { return FDM_Master1.Active() ? FDM_Master1.RecordCount() : 0; };
    const int rowsBefore = shownRows();
    editor.exec();
    if (const int change = shownRows() - rowsBefore; change != 0)
        ShowPageStatusAfterRowCountChange(this, Paging, change);
}

bool TListForm::CanChangeRows(const QString &rightCode)
{
    // The right is checked first, so an operator without it sees the refusal even when the list is
    // empty.
    return CheckRight(this, rightCode) && FDM_Master1.Active() && !FDM_Master1.IsEmpty();
}

void TListForm::ChangeSelected(const BatchChange &change)
{
    // One stamp for every row of the command.
    const QDateTime now = os::CurrentDateTime();
    // The change, the stamp and the operator's name are copied here, so all rows get the same
    // values whatever happens on the UI thread meanwhile.
    StartLoaderThread([form = QPointer<TListForm>(this), change, now, operatorName = OperatorName] {
        QString failures;
        {
            ListBusyScope busy(form, WaitSavingText, 1);
            try {
                std::vector<BatchRow> rows;
                // Row numbers and keys are collected in one go before the first update, so a
                // selection altered later doesn't change which rows are processed. Display rows
                // count from 0 and are recorded from 1: row 3 becomes 4.
                QueueSync(form, [&](TListForm *list) {
                    const std::vector<int> selected = list->cxGDBTV_M->SelectedDisplayRows();
                    // The lowest row first, as a delete walks them.
                    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
                        rows.push_back(
                            {*row + 1, list->cxGDBTV_M->Value(*row, change.keyColumn).toLongLong()});
                });
                // The callback runs on the worker and passes each key to the UI thread, where the
                // shown row gets its new value.
                failures = UpdateBatchRows(change, rows, now, operatorName, [&](qint64 key) {
                    QueueSync(form,
                              [&](TListForm *list) { ShowBatchChange(list->FDM_Master1, change, key); });
                });
            } catch (const HandBackClosed &) {
                // Passed on instead of being logged as a failed update. This handler must stand
                // before the general one, since the first that matches is taken. Unwinding still
                // leaves the busy scope and skips the final hand-back.
                throw;
            } catch (const std::exception &failure) {
                WriteErrorLog(FailureText(failure), logcode::Update);
            }
        }
        QueueSync(form, [&failures](TListForm *list) {
            if (!failures.isEmpty())
                ShowFailedRows(list, failures);
            emit list->RowsChanged();
        });
    });
}

void TListForm::ExportRows(const QString &rightCode)
{
    ExportGridToFile(this, cxGDBTV_M, rightCode);
}

void TListForm::closeEvent(QCloseEvent *event)
{
    // From here on the table is inactive, which the commands and the worker's hand-backs test with
    // Active().
    FDM_Master1.Close();
    // The tab is found by the window title, so the title must be the same as when the list was
    // shown.
    ActivateOrCloseTab(false, windowTitle());
    event->accept();
}

void TListForm::showEvent(QShowEvent *event)
{
    // A list shown by code brings its tab forward (a tab the operator picks is in front already).
    ActivateOrCloseTab(true, windowTitle());
    QWidget::showEvent(event);
    if (!firstShown_) {
        // Set before the call, so a show event raised inside FirstShow can't run it a second time.
        firstShown_ = true;
        FirstShow();
    }
}

namespace
{

// The paging buttons and status panels of a list form, found by name; `change` turns the buttons'
// states before into those after.
void UpdatePagingControls(QWidget *listForm, const ListPaging &paging,
                          const std::function<PageButtonStates(PageButtonStates)> &change)
{
    // The order is that of the fields in PageButtonStates; the state lists below rely on the same
    // positions.
    const char *names[] = {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"};
    QAbstractButton *buttons[5];
    for (int i = 0; i < 5; ++i)
        buttons[i] = listForm->findChild<QAbstractButton *>(QString::fromLatin1(names[i]));
    const auto enabled = [](QAbstractButton *button) { return button != nullptr && button->isEnabled(); };
    // The present states are passed in because the rules change only some buttons and keep the
    // others. A missing button counts as disabled.
    const PageButtonStates states = change({enabled(buttons[0]), enabled(buttons[1]), enabled(buttons[2]),
                                            enabled(buttons[3]), enabled(buttons[4])});
    const bool after[] = {states.first, states.prior, states.next, states.last, states.all};
    for (int i = 0; i < 5; ++i)
        if (buttons[i] != nullptr)
            buttons[i]->setEnabled(after[i]);
    // Written after `change` has run, because it may correct the page or the counts in the same
    // `paging` object.
    if (auto *status = listForm->findChild<ui::PanelStatusBar *>(QStringLiteral("StatusBar1"))) {
        const QStringList texts = PageStatusTexts(paging);
        for (int i = 0; i < texts.size(); ++i)
            status->SetPanelText(i, texts[int(i)]);
    }
}

} // namespace

void ShowPageStatus(QWidget *listForm, ListPaging &paging)
{
    if (auto *view = listForm->findChild<ui::GridView *>(QStringLiteral("cxGDBTV_M")))
        view->ResetSorting();
    UpdatePagingControls(listForm, paging,
                         [&paging](PageButtonStates before) { return NextPageButtonStates(before, paging); });
}

void ShowPageStatusAfterRowCountChange(QWidget *listForm, ListPaging &paging, int rowChange)
{
    // Unlike after a load, the rows in the grid stay, and so does the sorting the operator chose.
    UpdatePagingControls(listForm, paging, [&](PageButtonStates before) {
        return AfterRowCountChanged(before, paging, rowChange, PageSize);
    });
}
