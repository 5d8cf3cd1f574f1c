/*
 * Shows the department table in a grid and routes add, change and delete to it, each behind its
 * own right. The first showEvent sizes the dialog and calls Refresh to load the rows. Add and
 * change both end in OpenEditor, whose editor writes into this grid's table itself, so no reload
 * follows. Delete asks first and then works on the ticked rows, not on the current one.
 */
#include "staff/DepartmentList.h"

#include "common/RightPrompts.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "staff/DepartmentEdit.h"
#include "uikit/Messages.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QToolButton>

TFrm_Clt_DepartmentList::TFrm_Clt_DepartmentList(QWidget *owner)
    : TItemListDialog(owner, "TFrm_Clt_DepartmentList", "部门目录", QStringLiteral("0100206"))
{
    setMinimumSize(835, 500);
    cxGDBTV_M->SetKeyFieldNames(QStringLiteral("departmentid"));
    cxGDBTV_M->SetColumns({ui::GridColumnSpec(QStringLiteral("name"), QStringLiteral("名称"), 150),
                           ui::GridColumnSpec(QStringLiteral("namecode"), QStringLiteral("助记码"), 80),
                           ui::GridColumnSpec(QStringLiteral("controller"), QStringLiteral("负责人"), 80),
                           ui::GridColumnSpec(QStringLiteral("billmark"), QStringLiteral("单据代号"), 80),
                           ui::GridColumnSpec(QStringLiteral("remark"), QStringLiteral("备注"), 160),
                           ui::GridColumnSpec(QStringLiteral("useflag"), QStringLiteral("停用标志"), 80,
                                              ui::GridEditorKind::CheckBox)});
    // The columns share the grid's width.
    cxGDBTV_M->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    LayOutListDialog(this, CommandBar(), cxGrid1);

    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_Clt_DepartmentList::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_Clt_DepartmentList::SpBtEditClick);
    // The slot drops the clicked index: the editor works on the view's current row, which the
    // double click has already moved to.
    connect(cxGDBTV_M, &QAbstractItemView::doubleClicked, this, &TFrm_Clt_DepartmentList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_Clt_DepartmentList::SpBtDeleteClick);
}

void TFrm_Clt_DepartmentList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later show events must neither undo a size the operator chose nor load the rows again.
    if (shown_)
        return;
    shown_ = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Three quarters of the free screen, but not below the minimum size: a width of 1920 gives
        // 1440, while 1000 gives 750 and is raised to 835.
        resize(std::max(area.width() / 4 * 3, 835), std::max(area.height() / 4 * 3, 500));
    }
    Refresh();
}

void TFrm_Clt_DepartmentList::Refresh()
{
    LoadRows(QStringLiteral("aa_department"), QStringLiteral("name asc"), QStringLiteral("departmentid"),
             QString());
}

void TFrm_Clt_DepartmentList::SpBtAddClick()
{
    if (CheckRight(this, QStringLiteral("0100203")))
        OpenEditor(0);
}

void TFrm_Clt_DepartmentList::SpBtEditClick()
{
    // An inactive or empty table has no current row to change, so the editor stays closed.
    if (CheckRight(this, QStringLiteral("0100204")) && FDM_Master1.Active() && !FDM_Master1.IsEmpty())
        OpenEditor(1);
}

void TFrm_Clt_DepartmentList::OpenEditor(int mode)
{
    // The editor lives on the stack; exec() blocks until it closes, so the view it is given
    // outlives it.
    TFrm_Clt_DepartmentEdit1 editor(this);
    editor.EditMode = mode;
    editor.CallerView = cxGDBTV_M;
    editor.exec();
}

void TFrm_Clt_DepartmentList::SpBtDeleteClick()
{
    // The right comes first, so an operator without it is not asked to confirm anything.
    if (!CheckRight(this, QStringLiteral("0100205")) || !FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    DeleteTickedRows(QStringLiteral("aa_department"), QStringLiteral("departmentid"));
}
