/*
 * Builds the shared list dialog and runs its loads and deletes on worker threads. A worker enters
 * the busy state, does its database work, leaves the busy state and then emits the matching
 * signal; steps that touch the dialog go through QueueSync. The worker holds the dialog through a
 * QPointer, which turns null if the dialog is destroyed meanwhile. Exceptions derived from
 * std::exception are logged and not passed on, so the end signals tell that the work has ended,
 * not that it succeeded.
 */
#include "dictionaries/ItemListDialog.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/DeleteRows.h"
#include "common/FailedRowsDialog.h"
#include "common/GridExport.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "records/FailureText.h"
#include "records/RecordQuery.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/GridBusy.h"
#include "uikit/NoDataHint.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace
{

// Runs the body between the busy state's start and end on the form; a failure of the body is logged
// under `logCode` and the busy state is left all the same.
template <class Body>
void WhileBusy(const QPointer<TItemListDialog> &form, const QString &text, bool keepPosition,
               const QString &logCode, Body body)
{
    QueueSync(form, [&](TItemListDialog *list) { list->SetGridBusy(true, text, keepPosition); });
    try {
        body();
    } catch (const std::exception &failure) {
        // The failure stops here so that the busy state is still ended below; otherwise the
        // exception would skip that step and leave the grid busy.
        WriteErrorLog(FailureText(failure), logCode);
    }
    QueueSync(form, [&](TItemListDialog *list) { list->SetGridBusy(false, QString(), keepPosition); });
}

} // namespace

// Creates the widgets and wires closing, refreshing and exporting. The add, edit and delete
// buttons are left unconnected for the derived dialog, as are the outer layout and the grid's
// columns.
TItemListDialog::TItemListDialog(QWidget *owner, const char *name, const char *title,
                                 const QString &exportRight)
    : QDialog(owner)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(title));

    commandBar_ = new QWidget(this);
    commandBar_->setObjectName(QStringLiteral("Panel2"));
    SpBtAdd = MakeCommandButton(commandBar_, "SpBtAdd", "新增", 90, QStyle::SP_FileDialogNewFolder);
    SpBtEdit = MakeCommandButton(commandBar_, "SpBtEdit", "修改", 90, QStyle::SP_FileDialogDetailedView);
    SpBtDelete = MakeCommandButton(commandBar_, "SpBtDelete", "删除", 90, QStyle::SP_TrashIcon);
    SpBtClose = MakeCommandButton(commandBar_, "SpBtClose", "退出", 90, QStyle::SP_DialogCloseButton);
    auto *bar = new QHBoxLayout(commandBar_);
    bar->setContentsMargins(4, 0, 4, 0);
    for (QToolButton *button : {SpBtAdd, SpBtEdit, SpBtDelete})
        bar->addWidget(button);
    bar->addStretch();
    bar->addWidget(SpBtClose);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    cxGDBTV_M = cxGrid1->View();
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    // The view keeps a pointer to this member, so it must be detached before the member is
    // destroyed; the destructor does that.
    cxGDBTV_M->SetTable(&FDM_Master1);
    cxGDBTV_M->SetCheckBoxSelection(true);
    ApplyDataModuleGridLook(*cxGrid1);
    ShowNoDataHint(cxGDBTV_M);

    AutoResfreshPop1 = MakeViewMenu(this, cxGDBTV_M);
    N6 = AddRefreshCommand(this, AutoResfreshPop1);
    AutoResfreshPop1->addSeparator()->setObjectName(QStringLiteral("N5"));
    N8 = AddMenuCommand(AutoResfreshPop1, "N8", "导出数据");

    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::close);
    connect(N6, &QAction::triggered, this, [this] { Refresh(); });
    // exportRight is captured by value because the constructor's reference may be gone by the time
    // the command is used.
    connect(N8, &QAction::triggered, this,
            [this, exportRight] { ExportGridToFile(this, cxGDBTV_M, exportRight); });
}

TItemListDialog::~TItemListDialog()
{
    // The grid's model watches FDM_Master1, which goes before the child widgets do.
    cxGDBTV_M->SetTable(nullptr);
}

// The leading :: is needed: inside the class the plain name finds this three-argument member and
// hides the free function.
void TItemListDialog::SetGridBusy(bool busy, const QString &text, bool keepPosition)
{
    ::SetGridBusy(this, cxGDBTV_M, busy, text, keepPosition);
}

void TItemListDialog::LoadRows(const QString &table, const QString &order, const QString &key,
                               const QString &condition)
{
    // The texts are copied into the worker, since the caller's strings may not outlive this call.
    StartLoaderThread([form = QPointer<TItemListDialog>(this), table, order, key, condition] {
        WhileBusy(form, WaitLoadingText, false, logcode::Query, [&] {
            db::MemTable rows;
            QueryToMemTable(rows, table, QStringLiteral("*"), order, key, condition);
            // The lambda borrows the worker's local rows, so it has to finish before rows goes out
            // of scope. The query has succeeded by then; if it throws, the swap is skipped and the
            // grid keeps its former rows.
            QueueSync(form, [&rows](TItemListDialog *list) {
                list->cxGDBTV_M->SwapTable(rows);
                list->cxGDBTV_M->ResetSorting();
            });
        });
        // Emitted outside WhileBusy, so listeners run after the busy state has ended, and also
        // after a load that failed and was logged.
        QueueSync(form, [](TItemListDialog *list) { emit list->RowsLoaded(); });
    });
}

void TItemListDialog::DeleteTickedRows(const QString &table, const QString &key)
{
    StartLoaderThread([form = QPointer<TItemListDialog>(this), table, key] {
        // Declared outside the busy body because it is read after the busy state has ended. If the
        // delete throws, it stays empty: no failed-rows dialog appears, yet RowsDeleted is still
        // emitted.
        QString failures;
        WhileBusy(form, WaitDeletingText, true, logcode::Delete, [&] {
            // The name must match the object name the constructor gives the view.
            failures = DeleteSelectedGridRows(QPointer<QWidget>(form.data()), QStringLiteral("cxGDBTV_M"),
                                              table, key);
        });
        QueueSync(form, [&failures](TItemListDialog *list) {
            if (!failures.isEmpty())
                ShowFailedRows(list, failures);
            emit list->RowsDeleted();
        });
    });
}
