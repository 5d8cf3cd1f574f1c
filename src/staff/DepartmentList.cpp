#include "staff/DepartmentList.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/DeleteRows.h"
#include "common/FailedRowsDialog.h"
#include "common/GridExport.h"
#include "common/RightPrompts.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "records/FailureText.h"
#include "records/RecordQuery.h"
#include "staff/DepartmentEdit.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/GridBusy.h"
#include "uikit/Messages.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

namespace
{

// Runs the body between the busy state's start and end on the form.
template <class Body>
void WhileBusy(const QPointer<TFrm_Clt_DepartmentList> &form, const QString &text, bool keepPosition,
               Body body, const QString &logCode)
{
    QueueSync(form, [&](TFrm_Clt_DepartmentList *list) { list->SetGridBusy(true, text, keepPosition); });
    try {
        body();
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logCode);
    }
    QueueSync(form,
              [&](TFrm_Clt_DepartmentList *list) { list->SetGridBusy(false, QString(), keepPosition); });
}

} // namespace

TFrm_Clt_DepartmentList::TFrm_Clt_DepartmentList(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_Clt_DepartmentList"));
    setWindowTitle(QStringLiteral("部门目录"));
    setMinimumSize(835, 500);

    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    SpBtAdd = MakeCommandButton(panel2, "SpBtAdd", "新增", 90, QStyle::SP_FileDialogNewFolder);
    SpBtEdit = MakeCommandButton(panel2, "SpBtEdit", "修改", 90, QStyle::SP_FileDialogDetailedView);
    SpBtDelete = MakeCommandButton(panel2, "SpBtDelete", "删除", 90, QStyle::SP_TrashIcon);
    SpBtClose = MakeCommandButton(panel2, "SpBtClose", "退出", 90, QStyle::SP_DialogCloseButton);
    auto *top = new QHBoxLayout(panel2);
    top->setContentsMargins(4, 0, 4, 0);
    for (QToolButton *button : {SpBtAdd, SpBtEdit, SpBtDelete})
        top->addWidget(button);
    top->addStretch();
    top->addWidget(SpBtClose);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    cxGDBTV_M = cxGrid1->View();
    cxGDBTV_M->setObjectName(QStringLiteral("cxGDBTV_M"));
    cxGDBTV_M->SetTable(&FDM_Master1);
    cxGDBTV_M->SetKeyFieldNames(QStringLiteral("departmentid"));
    cxGDBTV_M->SetCheckBoxSelection(true);
    cxGDBTV_M->SetColumns({ui::GridColumnSpec(QStringLiteral("name"), QStringLiteral("名称"), 150),
                           ui::GridColumnSpec(QStringLiteral("namecode"), QStringLiteral("助记码"), 80),
                           ui::GridColumnSpec(QStringLiteral("controller"), QStringLiteral("负责人"), 80),
                           ui::GridColumnSpec(QStringLiteral("billmark"), QStringLiteral("单据代号"), 80),
                           ui::GridColumnSpec(QStringLiteral("remark"), QStringLiteral("备注"), 160),
                           ui::GridColumnSpec(QStringLiteral("useflag"), QStringLiteral("停用标志"), 80,
                                              ui::GridEditorKind::CheckBox)});
    ApplyDataModuleGridLook(*cxGrid1);
    // The columns share the grid's width.
    cxGDBTV_M->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    AutoResfreshPop1 = MakeViewMenu(this, cxGDBTV_M);
    N6 = AddMenuCommand(AutoResfreshPop1, "N6", "刷新");
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(N6);
    AutoResfreshPop1->addSeparator()->setObjectName(QStringLiteral("N5"));
    N8 = AddMenuCommand(AutoResfreshPop1, "N8", "导出数据");
    LayOutListDialog(this, panel2, cxGrid1);

    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_Clt_DepartmentList::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_Clt_DepartmentList::SpBtEditClick);
    connect(cxGDBTV_M, &QAbstractItemView::doubleClicked, this, &TFrm_Clt_DepartmentList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_Clt_DepartmentList::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::close);
    connect(N6, &QAction::triggered, this, &TFrm_Clt_DepartmentList::Refresh);
    connect(N8, &QAction::triggered, this,
            [this] { ExportGridToFile(this, cxGDBTV_M, QStringLiteral("0100206")); });
}

TFrm_Clt_DepartmentList::~TFrm_Clt_DepartmentList()
{
    // The grid's model watches FDM_Master1, which goes before the child widgets do.
    cxGDBTV_M->SetTable(nullptr);
}

void TFrm_Clt_DepartmentList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::max(area.width() / 4 * 3, 835), std::max(area.height() / 4 * 3, 500));
    }
    Refresh();
}

void TFrm_Clt_DepartmentList::Refresh()
{
    StartLoaderThread([form = QPointer<TFrm_Clt_DepartmentList>(this)] {
        WhileBusy(
            form, WaitLoadingText, false,
            [&form] {
                db::MemTable rows;
                QueryToMemTable(rows, QStringLiteral("aa_department"), QStringLiteral("*"),
                                QStringLiteral("name asc"), QStringLiteral("departmentid"), QString());
                QueueSync(form, [&rows](TFrm_Clt_DepartmentList *list) {
                    list->cxGDBTV_M->SwapTable(rows);
                    list->cxGDBTV_M->ResetSorting();
                });
            },
            logcode::Query);
        QueueSync(form, [](TFrm_Clt_DepartmentList *list) { emit list->DepartmentsLoaded(); });
    });
}

void TFrm_Clt_DepartmentList::SetGridBusy(bool busy, const QString &text, bool keepPosition)
{
    ::SetGridBusy(this, cxGDBTV_M, busy, text, keepPosition);
}

void TFrm_Clt_DepartmentList::SpBtAddClick()
{
    if (CheckRight(this, QStringLiteral("0100203")))
        OpenEditor(0);
}

void TFrm_Clt_DepartmentList::SpBtEditClick()
{
    if (CheckRight(this, QStringLiteral("0100204")) && FDM_Master1.Active() && !FDM_Master1.IsEmpty())
        OpenEditor(1);
}

void TFrm_Clt_DepartmentList::OpenEditor(int mode)
{
    TFrm_Clt_DepartmentEdit1 editor(this);
    editor.EditMode = mode;
    editor.CallerView = cxGDBTV_M;
    editor.exec();
}

void TFrm_Clt_DepartmentList::SpBtDeleteClick()
{
    if (!CheckRight(this, QStringLiteral("0100205")) || !FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    StartLoaderThread([form = QPointer<TFrm_Clt_DepartmentList>(this)] {
        QString failures;
        WhileBusy(
            form, WaitDeletingText, true,
            [&] {
                failures =
                    DeleteSelectedGridRows(QPointer<QWidget>(form.data()), QStringLiteral("cxGDBTV_M"),
                                           QStringLiteral("aa_department"), QStringLiteral("departmentid"));
            },
            logcode::Delete);
        QueueSync(form, [&failures](TFrm_Clt_DepartmentList *list) {
            if (!failures.isEmpty())
                ShowFailedRows(list, failures);
            emit list->DepartmentsDeleted();
        });
    });
}
