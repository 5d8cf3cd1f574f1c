/*
 * Shows the dictionary kinds in a tree and the items of the chosen kind in a grid, with commands
 * to add, change and delete them. Picking a node copies the kind's table, key column and names
 * into the members; Refresh, the editor and the deletion work from these, so a kind must be picked
 * before a command is of use. showEvent does this for the first node. The editor writes its rows
 * into the grid itself, so nothing is reloaded after it closes.
 */
#include "dictionaries/BaseList.h"

#include "common/RightPrompts.h"
#include "dictionaries/BaseEdit.h"
#include "dictionaries/DictionaryKinds.h"
#include "dictionaries/FormParts.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ScreenFit.h"
#include "uikit/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

TFrm_AA_BaseList::TFrm_AA_BaseList(QWidget *owner)
    : TItemListDialog(owner, "TFrm_AA_BaseList", "系统字典", QStringLiteral("0100106"))
{
    ui::ResizeToFitScreen(this, QSize(664, 687));

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    TreeView1 = new QTreeWidget(Splitter1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QIcon nodeIcon = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The pixmap for the Selected mode makes the chosen node show an open folder.
    nodeIcon.addPixmap(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16),
                       QIcon::Selected);
    for (const DictionaryKind &kind : DictionaryKinds()) {
        auto *node = new QTreeWidgetItem(TreeView1, QStringList{kind.caption});
        node->setIcon(0, nodeIcon);
    }
    // The tree joined the splitter through its parent and has index 0; the grid becomes index 1,
    // which gets the extra width when the dialog grows.
    Splitter1->addWidget(cxGrid1);
    cxGDBTV_M->SetColumns({ui::GridColumnSpec(QStringLiteral("name"), QStringLiteral("名称"), 168),
                           ui::GridColumnSpec(QStringLiteral("namecode"), QStringLiteral("助记码"), 120),
                           ui::GridColumnSpec(QStringLiteral("defaultflag"), QStringLiteral("默认标志"), 90,
                                              ui::GridEditorKind::CheckBox),
                           ui::GridColumnSpec(QStringLiteral("useflag"), QStringLiteral("停用标志"), 90,
                                              ui::GridEditorKind::CheckBox)});
    Splitter1->setStretchFactor(1, 1);
    // 145 + 519 = 664, the width asked for above.
    Splitter1->setSizes({145, 519});
    LayOutListDialog(this, CommandBar(), Splitter1);

    // Setting the current item from code sends no click signal, which is why showEvent calls
    // TreeView1Click itself.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_AA_BaseList::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_AA_BaseList::SpBtEditClick);
    connect(cxGDBTV_M, &QAbstractItemView::doubleClicked, this, &TFrm_AA_BaseList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_AA_BaseList::SpBtDeleteClick);
}

void TFrm_AA_BaseList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    TreeView1Click();
}

void TFrm_AA_BaseList::closeEvent(QCloseEvent *event)
{
    FDM_Master1.Close();
    QDialog::closeEvent(event);
}

void TFrm_AA_BaseList::TreeView1Click()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    if (node == nullptr)
        return;
    WhereCondition.clear();
    KindCaption = node->text(0);
    if (const DictionaryKind *kind = FindDictionaryKindByCaption(KindCaption)) {
        KeyField = kind->keyField;
        KindName = kind->kindName;
        TableName = kind->table;
    }
    // The key column differs between kinds, so the grid learns it before Refresh brings in the
    // rows.
    cxGDBTV_M->SetKeyFieldNames(KeyField);
    NameField = QStringLiteral("name");
    Refresh();
}

void TFrm_AA_BaseList::Refresh()
{
    if (TableName.isEmpty())
        return;
    // With flags of 0 and 1, asc moves default items to the end and desc puts stopped ones in
    // front; the descending key orders the rest.
    LoadRows(TableName, QStringLiteral("defaultflag asc,useflag desc,") + KeyField + QStringLiteral(" desc"),
             KeyField, WhereCondition);
}

void TFrm_AA_BaseList::SpBtAddClick()
{
    if (CheckRight(this, QStringLiteral("0100103")))
        OpenEditor(0);
}

void TFrm_AA_BaseList::SpBtEditClick()
{
    if (!CheckRight(this, QStringLiteral("0100104")))
        return;
    if (FDM_Master1.Active() && !FDM_Master1.IsEmpty())
        OpenEditor(1);
}

void TFrm_AA_BaseList::OpenEditor(int mode)
{
    // Lives on the stack, since exec() returns only when the dialog is closed. The settings must
    // be complete before exec(), because the editor's first show reads them.
    TFrm_AA_BaseEdit1 editor(this);
    editor.KindCaption = KindCaption;
    editor.KindName = KindName;
    editor.TableName = TableName;
    editor.NameField = NameField;
    editor.KeyField = KeyField;
    editor.EditMode = mode;
    editor.CallerView = cxGDBTV_M;
    editor.exec();
}

// The right and the rows are checked before the question, so nobody confirms a deletion that could
// not start.
void TFrm_AA_BaseList::SpBtDeleteClick()
{
    if (!CheckRight(this, QStringLiteral("0100105")))
        return;
    if (!FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    DeleteTickedRows(TableName, KeyField);
}
