/*
 * Builds the log browser and feeds its filters to the TListForm base. Two things narrow the list:
 * the current tree node and SearchCondition, which ListCondition joins into one where text. Each
 * handler therefore updates SearchCondition before it calls LoadFirstPage. A tree click drops the
 * keyword, while a search keeps the selected date range.
 */
#include "login/SystemLogForm.h"

#include "base/Globals.h"
#include "common/DateRangeTree.h"
#include "login/SystemLogFilter.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "startup/DataModule.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/ListGridLook.h"
#include "uikit/NoDataHint.h"
#include "uikit/TextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

QToolButton *CommandButton(QWidget *parent, const char *name, const char *text)
{
    QToolButton *button = MakeTextButton(parent, name, text);
    button->setMinimumSize(60, 32);
    return button;
}

} // namespace

TFrm_Clt_SysLog::TFrm_Clt_SysLog(QWidget *parent) : TListForm(parent)
{
    setObjectName(QStringLiteral("TFrm_Clt_SysLog"));
    setWindowTitle(QStringLiteral("系统日志"));
    // Each dimension falls back on its own: a main client area of 1200 by 0 gives 1200 by 508.
    resize(MainClientWidth > 0 ? MainClientWidth : 915, MainClientHeight > 0 ? MainClientHeight : 508);

    // The date tree.
    PageControl1 = new QTabWidget(SidePanel());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(160);
    TreeView1 = MakeDateRangeTree([this] { TreeView1Click(); });
    PageControl1->addTab(TreeView1, QStringLiteral("日期"));
    auto *side = new QVBoxLayout(SidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(PageControl1);

    // The keyword and the commands.
    auto *Label4 = new QLabel(QStringLiteral("请输入查询关键词："), TopPanel());
    Label4->setObjectName(QStringLiteral("Label4"));
    Edit1 = new QLineEdit(TopPanel());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(160);
    Edit1->setPlaceholderText(QStringLiteral("操作员/单据编号/事件等"));
    SpeedButton3 = CommandButton(TopPanel(), "SpeedButton3", "查询");
    SpBtDel = CommandButton(TopPanel(), "SpBtDel", "删除");
    SpBtClose = CommandButton(TopPanel(), "SpBtClose", "退出");
    auto *top = new QHBoxLayout(TopPanel());
    top->addWidget(Label4);
    top->addWidget(Edit1);
    top->addWidget(SpeedButton3);
    top->addStretch();
    top->addWidget(SpBtDel);
    top->addWidget(SpBtClose);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrm_Clt_SysLog::SpeedButton3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrm_Clt_SysLog::SpeedButton3Click);
    connect(SpBtDel, &QToolButton::clicked, this, &TFrm_Clt_SysLog::SpBtDelClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QWidget::close);
    CloseOnEscape();

    // The grid and its menu.
    cxGDBTV_M->SetKeyFieldNames(QStringLiteral("logid"));
    // With fit-to-width turned on below, these widths act as proportions. They add up to 790, so
    // 事件 with 400 takes about half of the grid.
    cxGDBTV_M->SetColumns({{QStringLiteral("op_name"), QStringLiteral("操作员"), 90},
                           {QStringLiteral("opdate"), QStringLiteral("操作时间"), 150},
                           {QStringLiteral("billcode"), QStringLiteral("单据编号"), 150},
                           {QStringLiteral("opcontent"), QStringLiteral("事件"), 400}});
    cxGDBTV_M->SetColumnsFitWidth(true); // the widths are the columns' shares of the grid
    cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    ApplyDataModuleGridLook(*cxGrid1);
    ShowNoDataHint(cxGDBTV_M);
    AutoResfreshPop1 = new QMenu(this);
    AutoResfreshPop1->setObjectName(QStringLiteral("AutoResfreshPop1"));
    N6 = AutoResfreshPop1->addAction(QStringLiteral("刷新"));
    N6->setObjectName(QStringLiteral("N6"));
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 works while the focus is in this form or one of its children, so other open forms do not
    // react to it. The context is judged by the widgets that hold the action, which is why the
    // form itself gets it as well as the menu.
    N6->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(N6);
    AutoResfreshPop1->addSeparator();
    N1 = AutoResfreshPop1->addAction(QStringLiteral("导出数据"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N6, &QAction::triggered, this, &TListForm::Refresh);
    connect(N1, &QAction::triggered, this, [this] { ExportRows(QString()); });
    // This policy makes the view emit customContextMenuRequested instead of handling the menu
    // itself. Scroll areas report the position in viewport coordinates, so it is mapped through
    // the viewport; mapping through the view would shift the menu by the header and frame.
    cxGDBTV_M->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGDBTV_M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { AutoResfreshPop1->popup(cxGDBTV_M->viewport()->mapToGlobal(at)); });
}

QString TFrm_Clt_SysLog::ListCondition()
{
    // The node is read at the time of the call, so the condition follows the current selection.
    // Without a current node the empty text leaves the date unrestricted.
    const QTreeWidgetItem *node = TreeView1->currentItem();
    return SystemLogCondition(SearchCondition, node != nullptr ? node->text(0) : QString());
}

void TFrm_Clt_SysLog::FirstShow()
{
    // Today's entries first; selecting the node from here loads once.
    TreeView1->setCurrentItem(TodayNode(TreeView1));
    SearchCondition = QStringLiteral("1=1");
    LoadFirstPage();
}

void TFrm_Clt_SysLog::TreeView1Click()
{
    // Without a current node there is no range to load, so the list and the keyword filter stay as
    // they are.
    if (TreeView1->currentItem() == nullptr)
        return;
    // Only the filter is reset. The text typed in Edit1 stays in the box and applies again at the
    // next search.
    SearchCondition = QStringLiteral("1=1");
    LoadFirstPage();
}

void TFrm_Clt_SysLog::SpeedButton3Click()
{
    // An empty box gives "1=1", so searching with it lifts the keyword filter and leaves the
    // tree's range in force. The text is not trimmed, so a single space is searched for as a
    // space.
    SearchCondition = KeywordCondition(Edit1->text());
    LoadFirstPage();
}

void TFrm_Clt_SysLog::SpBtDelClick()
{
    // The key column has to match the grid's key field and ListKey, since it identifies the
    // selected rows in xt_log.
    DeleteSelected(QStringLiteral("xt_log"), QStringLiteral("logid"), QString());
}
