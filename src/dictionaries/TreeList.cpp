/*
 * Shows one category table as a tree and either maintains it or lets the operator pick a node.
 * Configure sets the table and mode before the form is shown, since showEvent starts Reload with
 * those values. Reload queries on a worker thread and hands the rows back through QueueSync, where
 * BuildCategoryTree fills the tree from FDM_Master1. The commands work on the selected node:
 * adding and editing run TFrm_Clt_TreeEdit1 and reload when it saved, while deleting changes the
 * tree directly. In pick mode PickNode sets Picked, and PickCategory reads the selection after the
 * modal run.
 */
#include "dictionaries/TreeList.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/RightPrompts.h"
#include "dictionaries/CategoryRecords.h"
#include "dictionaries/FormParts.h"
#include "dictionaries/TreeEdit.h"
#include "platform/ui/ScreenFit.h"
#include "records/FailureText.h"
#include "records/RecordQuery.h"
#include "uikit/BusyState.h"
#include "uikit/Messages.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace
{

// These values become the last digit of the codes built in RightCode, so changing one changes
// which right is checked.
constexpr int OperationAdd = 3;
constexpr int OperationChange = 4;
constexpr int OperationDelete = 5;

} // namespace

TFrm_Clt_TreeList::TFrm_Clt_TreeList(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_Clt_TreeList"));
    setMinimumSize(470, 500);
    ui::ResizeToFitScreen(this, QSize(664, 687));

    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    SpBtAdd1 = MakeCommandButton(panel1, "SpBtAdd1", "新增同级", 100, QStyle::SP_FileDialogNewFolder);
    SpBtAdd2 = MakeCommandButton(panel1, "SpBtAdd2", "新增下级", 100, QStyle::SP_FileDialogNewFolder);
    SpBtEdit = MakeCommandButton(panel1, "SpBtEdit", "修改", 90, QStyle::SP_FileDialogDetailedView);
    SpBtDelete = MakeCommandButton(panel1, "SpBtDelete", "删除", 90, QStyle::SP_TrashIcon);
    auto *panel2 = new QWidget(panel1);
    panel2->setObjectName(QStringLiteral("Panel2"));
    SpeedButton1 = MakeCommandButton(panel2, "SpeedButton1", "开始更新", 100, QStyle::SP_DialogApplyButton);
    // Stays hidden until Configure selects pick mode, in line with the default ListMode 0.
    SpeedButton1->hide();
    SpBtClose = MakeCommandButton(panel2, "SpBtClose", "退出", 90, QStyle::SP_DialogCloseButton);
    auto *right = new QHBoxLayout(panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->addStretch();
    right->addWidget(SpeedButton1);
    right->addWidget(SpBtClose);
    auto *top = new QHBoxLayout(panel1);
    top->setContentsMargins(4, 0, 4, 0);
    for (QToolButton *button : {SpBtAdd1, SpBtAdd2, SpBtEdit, SpBtDelete})
        top->addWidget(button);
    top->addStretch();
    top->addWidget(panel2);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setIndentation(19);
    TreeView1->setToolTip(QStringLiteral("单击右键操作"));
    // A double click picks a node in pick mode, so it must not fold or unfold the node as well.
    TreeView1->setExpandsOnDoubleClick(false);

    AutoResfreshPop1 = MakeViewMenu(this, TreeView1);
    N6 = AddMenuCommand(AutoResfreshPop1, "N6", "刷新");
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    // Adding the action to the form itself lets F5 work while the context menu is closed.
    addAction(N6);
    N4 = AddMenuCommand(AutoResfreshPop1, "N4", "全部删除");
    AutoResfreshPop1->addSeparator()->setObjectName(QStringLiteral("N5"));
    N8 = AddMenuCommand(AutoResfreshPop1, "N8", "展开全部");
    N9 = AddMenuCommand(AutoResfreshPop1, "N9", "只显示第一级");
    LayOutListDialog(this, panel1, TreeView1);

    connect(SpBtAdd1, &QToolButton::clicked, this, [this] { AddCategory(false); });
    connect(SpBtAdd2, &QToolButton::clicked, this, [this] { AddCategory(true); });
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_Clt_TreeList::EditCategory);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_Clt_TreeList::DeleteCategory);
    connect(N4, &QAction::triggered, this, &TFrm_Clt_TreeList::DeleteAllCategories);
    connect(N6, &QAction::triggered, this, &TFrm_Clt_TreeList::Reload);
    connect(N8, &QAction::triggered, TreeView1, &QTreeView::expandAll);
    connect(N9, &QAction::triggered, TreeView1, &QTreeView::collapseAll);
    // Anywhere in the tree, not only on a node: the selected node is what a double click picks.
    TreeView1->viewport()->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_Clt_TreeList::PickNode);
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::close);
}

// Call this before the form is shown: the load takes the table, key and mode at that moment, and a
// later change reaches the tree only with the next Reload. A listMode other than 1 shows the
// editing commands.
void TFrm_Clt_TreeList::Configure(int listMode, const QString &table, const QString &keyField,
                                  const QString &caption)
{
    ListMode = listMode;
    TableName = table;
    KeyField = keyField;
    setWindowTitle(caption);
    const bool pick = listMode == 1;
    for (QToolButton *button : {SpBtAdd1, SpBtAdd2, SpBtEdit, SpBtDelete})
        button->setVisible(!pick);
    N4->setVisible(!pick);
    SpeedButton1->setVisible(pick);
}

// The form and its tree live only for this call, so the node's record is copied out before
// returning. When nothing was picked, the caller's variable is left untouched.
bool TFrm_Clt_TreeList::PickCategory(QWidget *owner, const QString &table, const QString &keyField,
                                     const QString &caption, CategoryNode &picked)
{
    TFrm_Clt_TreeList form(owner);
    form.Configure(1, table, keyField, caption);
    form.exec();
    if (!form.Picked)
        return false;
    picked = CategoryNodeOf(form.SelectedNode());
    return true;
}

// A tree receives its mouse events on the viewport, hence the filter there. PickNode returns at
// once in manage mode, and the event is passed on so that the tree still handles it.
bool TFrm_Clt_TreeList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        PickNode();
    return QDialog::eventFilter(watched, event);
}

void TFrm_Clt_TreeList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Reload();
}

void TFrm_Clt_TreeList::Reload()
{
    // The worker gets its own copies of the table, key and mode, so it does not read members that
    // the UI thread may change. The QPointer turns null if the form is destroyed while the query
    // runs.
    StartLoaderThread(
        [form = QPointer<TFrm_Clt_TreeList>(this), table = TableName, key = KeyField, pick = ListMode == 1] {
            {
                BusyScope busy(QPointer<QWidget>(form.data()), WaitLoadingText);
                try {
                    // Shared ownership keeps the rows alive for the queued callback, whether or
                    // not the worker has finished by then.
                    auto rows = std::make_shared<db::MemTable>();
                    QueryToMemTable(*rows, table, QStringLiteral("*"), QStringLiteral("tablecode asc"), key,
                                    QString());
                    QueueSync(form, [rows, key, pick](TFrm_Clt_TreeList *f) {
                        f->FDM_Master1.Swap(*rows);
                        BuildCategoryTree(f->TreeView1, key, f->FDM_Master1, pick);
                    });
                } catch (const std::exception &failure) {
                    // A failed query is only logged; the tree and FDM_Master1 keep what they held
                    // before.
                    WriteErrorLog(FailureText(failure), logcode::Query);
                }
            }
            // Queued after the inner block so that the busy scope has ended first. It also follows
            // a logged failure, so the signal means that loading is over, not that new rows
            // arrived.
            QueueSync(form, [](TFrm_Clt_TreeList *f) { emit f->TreeLoaded(); });
        });
}

QTreeWidgetItem *TFrm_Clt_TreeList::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// For aa_goodstype and OperationAdd the parts "01", "007", "0" and "3" give "0100703". Other
// tables than these two give an empty code, for which CheckCommandRight asks for no right.
QString TFrm_Clt_TreeList::RightCode(int operation) const
{
    QString module;
    if (TableName == QLatin1String("aa_goodstype"))
        module = QStringLiteral("007");
    else if (TableName == QLatin1String("aa_companytype"))
        module = QStringLiteral("004");
    else
        return QString();
    return QStringLiteral("01") + module + QStringLiteral("0") + QString::number(operation);
}

bool TFrm_Clt_TreeList::CheckCommandRight(int operation)
{
    const QString code = RightCode(operation);
    return code.isEmpty() || CheckRight(this, code);
}

// A sibling goes under the selected node's parent, a child under the selected node itself.
// ParentId is -1 when there is no such node: with nothing selected, or for a sibling of a
// top-level node.
void TFrm_Clt_TreeList::AddCategory(bool child)
{
    if (!CheckCommandRight(OperationAdd))
        return;
    const QTreeWidgetItem *selected = SelectedNode();
    const QTreeWidgetItem *parentNode =
        child ? selected : (selected != nullptr ? selected->parent() : nullptr);
    TFrm_Clt_TreeEdit1 editor(this);
    editor.EditMode = child ? 1 : 0;
    editor.ParentId = parentNode != nullptr ? CategoryNodeOf(parentNode).key : -1;
    editor.TableName = TableName;
    editor.KeyField = KeyField;
    editor.exec();
    if (editor.Saved)
        Reload();
}

void TFrm_Clt_TreeList::EditCategory()
{
    if (!CheckCommandRight(OperationChange))
        return;
    const QTreeWidgetItem *selected = SelectedNode();
    if (selected == nullptr)
        return;
    const CategoryNode node = CategoryNodeOf(selected);
    TFrm_Clt_TreeEdit1 editor(this);
    editor.EditMode = 2;
    editor.ParentId = selected->parent() != nullptr ? CategoryNodeOf(selected->parent()).key : -1;
    editor.RecordId = node.key;
    // The fields must be filled before exec, because the editor takes its old name and code from
    // them when it is shown.
    editor.Edit1->setText(node.name);
    editor.Edit2->setText(node.number);
    editor.TableName = TableName;
    editor.KeyField = KeyField;
    editor.BitBtn1->hide();
    editor.exec();
    if (editor.Saved)
        Reload();
}

void TFrm_Clt_TreeList::DeleteCategory()
{
    if (!CheckCommandRight(OperationDelete))
        return;
    QTreeWidgetItem *selected = SelectedNode();
    if (selected == nullptr)
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除数据？")))
        return;
    if (selected->childCount() > 0) {
        ShowInfoMessage(this, QStringLiteral("该类别包含下级分类，请先删除下级分类！"));
        return;
    }
    // The leading :: is needed because the member function of the same name hides the free
    // function that deletes the record.
    const Outcome deleted = ::DeleteCategory(TableName, KeyField, CategoryNodeOf(selected).key);
    if (!deleted) {
        ShowInfoMessage(this, deleted.error);
        return;
    }
    // Destroying a QTreeWidgetItem takes it out of its tree, so no reload is needed and the other
    // nodes stay expanded as they were.
    delete selected;
}

void TFrm_Clt_TreeList::DeleteAllCategories()
{
    if (!CheckCommandRight(OperationDelete))
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除所有数据？")))
        return;
    const Outcome deleted = ::DeleteAllCategories(TableName, KeyField);
    if (!deleted) {
        ShowInfoMessage(this, deleted.error);
        return;
    }
    TreeView1->clear();
}

void TFrm_Clt_TreeList::PickNode()
{
    if (ListMode != 1)
        return;
    if (SelectedNode() == nullptr) {
        ShowInfoMessage(this, QStringLiteral("请先选择类别！"));
        return;
    }
    // Picked is set nowhere else, so closing the form in another way reports no pick.
    Picked = true;
    accept();
}
