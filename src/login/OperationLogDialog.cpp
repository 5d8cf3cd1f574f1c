/*
 * Shows the log rows of one record in a grid that can be exported. ShowOperationLog sets the
 * record's key and log kind and then runs the dialog; the show event sizes and places the window,
 * builds the query condition from those two values and starts a worker. The worker reads the rows
 * into a table of its own and has the UI thread swap them into the grid. Until the busy overlay is
 * gone, done() refuses to close the dialog.
 */
#include "login/OperationLogDialog.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/GridExport.h"
#include "login/SystemLogFilter.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/TabHost.h"
#include "records/RecordQuery.h"
#include "startup/DataModule.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/BusyState.h"
#include "uikit/ListGridLook.h"
#include "uikit/NoDataHint.h"

#include <QHBoxLayout>

#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

constexpr int MinimumLogWidth = 835;
constexpr int MinimumLogHeight = 500;

} // namespace

// The division comes first and drops the remainder: a width of 1366 gives 341 x 3 = 1023. A work
// area of 1024 x 600 gives 768 x 450, and both are raised to the minimum, 835 x 500.
QSize OperationLogSize(const QSize &workArea)
{
    return QSize(std::max(workArea.width() / 4 * 3, MinimumLogWidth),
                 std::max(workArea.height() / 4 * 3, MinimumLogHeight));
}

TFrm_Clt_OpLog::TFrm_Clt_OpLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Clt_OpLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    setMinimumSize(MinimumLogWidth, MinimumLogHeight);

    auto *Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(60);
    SpBtAdd = new QToolButton(Panel1);
    SpBtAdd->setObjectName(QStringLiteral("SpBtAdd"));
    SpBtAdd->setText(QStringLiteral("导出"));
    SpBtClose = new QToolButton(Panel1);
    SpBtClose->setObjectName(QStringLiteral("SpBtClose"));
    SpBtClose->setText(QStringLiteral("退出"));
    auto *bar = new QHBoxLayout(Panel1);
    bar->addWidget(SpBtAdd);
    bar->addStretch();
    bar->addWidget(SpBtClose);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGDBTV_M = cxGrid1->View();
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    cxGDBTV_M->SetTable(&FDM_Master1);
    cxGDBTV_M->SetKeyFieldNames(QStringLiteral("logid"));
    cxGDBTV_M->SetColumns({{QStringLiteral("op_name"), QStringLiteral("操作员"), 90},
                           {QStringLiteral("opdate"), QStringLiteral("操作时间"), 150},
                           {QStringLiteral("billcode"), QStringLiteral("单据编号"), 150},
                           {QStringLiteral("opcontent"), QStringLiteral("事件"), 400}});
    cxGDBTV_M->SetColumnsFitWidth(true); // the widths are the columns' shares of the grid
    cxGDBTV_M->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGDBTV_M->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ApplyDataModuleGridLook(*cxGrid1);
    ShowNoDataHint(cxGDBTV_M);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(cxGrid1, 1);

    connect(SpBtAdd, &QToolButton::clicked, this, [this] { ExportGridToFile(this, cxGDBTV_M); });
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);
}

// The view points at FDM_Master1, a member that is destroyed before the QDialog base deletes the
// child widgets. Detaching it first keeps the grid from referring to a dead table.
TFrm_Clt_OpLog::~TFrm_Clt_OpLog()
{
    cxGDBTV_M->SetTable(nullptr);
}

// Nothing limits this to the first show, so each show event places the window and loads the rows
// again.
void TFrm_Clt_OpLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen()) {
        resize(OperationLogSize(screen->availableGeometry().size()));
        // Centred over the main window (over the screen without one) at its new size.
        const QWidget *main = ui::ApplicationMainWindow();
        const QRect over = main != nullptr ? main->frameGeometry() : screen->availableGeometry();
        // Taken after the resize, so the centre is worked out from the new size including the
        // window frame.
        QRect placed = frameGeometry();
        placed.moveCenter(over.center());
        move(placed.topLeft());
    }
    const QString condition = OperationLogCondition(BillId, LogFlag);
    StartLoaderThread([form = QPointer<TFrm_Clt_OpLog>(this), condition] {
        {
            BusyScope busy(QPointer<QWidget>(form.data()), WaitLoadingText);
            db::MemTable rows;
            QueryToMemTable(rows, QStringLiteral("xt_log"), QStringLiteral("*"), QStringLiteral("logid asc"),
                            QStringLiteral("logid"), condition);
            // Swapping on the UI thread keeps the grid from drawing a half-filled table. The
            // lambda refers to the worker's local rows, so this relies on QueueSync waiting for
            // it. The sorting is reset so that the new rows appear in the order of the query, by
            // logid.
            QueueSync(form, [&rows](TFrm_Clt_OpLog *dialog) {
                dialog->cxGDBTV_M->SwapTable(rows);
                dialog->cxGDBTV_M->ResetSorting();
            });
        }
        // Queued after the busy scope has ended, so that a receiver of Loaded can close the dialog
        // without done() refusing it. An empty log has no row to focus.
        QueueSync(form, [](TFrm_Clt_OpLog *dialog) {
            if (dialog->cxGDBTV_M->RowCount() > 0)
                dialog->cxGDBTV_M->FocusFirstRow();
            emit dialog->Loaded();
        });
    });
}

// The exit button and Esc arrive here through reject(). During a load the call returns without any
// effect, and the user has to close the dialog again afterwards.
void TFrm_Clt_OpLog::done(int result)
{
    // While the load runs its worker still refers to the viewer.
    if (BusyOverlayFor(this) != nullptr)
        return;
    FDM_Master1.Close();
    QDialog::done(result);
}

// Both values must be set before exec(), because the show event builds the condition from them;
// the dialog's lifetime ends with this call.
void ShowOperationLog(QWidget *owner, int billId, int logFlag)
{
    TFrm_Clt_OpLog dialog(owner);
    dialog.BillId = billId;
    dialog.LogFlag = logFlag;
    dialog.exec();
}
