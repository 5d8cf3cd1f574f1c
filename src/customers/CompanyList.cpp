/*
 * Builds the customer list window and turns its category tree, status buttons and search box into
 * one row condition for the list form it derives from. The search part is kept in SearchCondition
 * between loads, while status and category are read from the widgets each time ListCondition runs,
 * so handlers change a widget or SearchCondition first and start the load afterwards. Adding and
 * editing run a modal editor that is given the grid view; deletes and batch changes are handed to
 * the base class. A batch change passes its values through the Batch fields, which must all be
 * filled before StartBatchChange reads them.
 */
#include "customers/CompanyList.h"

#include "base/Globals.h"
#include "common/RightCodes.h"
#include "common/RightPrompts.h"
#include "customers/CompanyEdit.h"
#include "customers/CustomerSave.h"
#include "dictionaries/FormParts.h"
#include "dictionaries/PatchEdit.h"
#include "dictionaries/PatchKinds.h"
#include "dictionaries/TreeList.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "settings/GridLayoutDialog.h"
#include "settings/GridLayoutStore.h"
#include "settings/ListColumnLoad.h"
#include "startup/DataModule.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/EnterKey.h"
#include "uikit/ListGridLook.h"
#include "uikit/Messages.h"
#include "uikit/NoDataHint.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Keeps the shared 72 in one place, so that the search button and the four command buttons stay
// alike.
QToolButton *SideButton(QWidget *parent, const char *name, const char *caption, QStyle::StandardPixmap icon)
{
    return MakeCommandButton(parent, name, caption, 72, icon);
}

} // namespace

// Only builds and connects widgets. No load starts here; that is left to FirstShow.
TFrm_AA_CompanyList::TFrm_AA_CompanyList(QWidget *parent) : TListForm(parent)
{
    setObjectName(QStringLiteral("TFrm_AA_CompanyList"));
    setWindowTitle(QStringLiteral("客户目录"));
    // Width and height fall back separately: with a main client width of 0 and a height of 700 the
    // window becomes 915 by 700.
    resize(MainClientWidth > 0 ? MainClientWidth : 915, MainClientHeight > 0 ? MainClientHeight : 508);

    // The category tree with its status options.
    SidePanel()->setObjectName(QStringLiteral("Panel18"));
    SidePanel()->setFixedWidth(195);
    TopPanel()->setObjectName(QStringLiteral("Panel2"));
    PageControl1 = new QTabWidget(SidePanel());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TreeView1 = new QTreeWidget(TabSheet1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setToolTip(QStringLiteral("单击右键更多操作......"));
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *sheet = new QVBoxLayout(TabSheet1);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->addWidget(TreeView1);
    PageControl1->addTab(TabSheet1, QStringLiteral("类别"));
    auto *indicator = new QProgressBar(SidePanel());
    indicator->setObjectName(QStringLiteral("AID_Tree"));
    // An equal minimum and maximum of 0 makes Qt draw a moving busy bar instead of a percentage.
    // StartTreeLoad passes this bar along with the tree.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedHeight(6);
    indicator->hide();
    AID_Tree = indicator;
    RadioButton1 = new QRadioButton(QStringLiteral("全部"), SidePanel());
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("正常"), SidePanel());
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("停用"), SidePanel());
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    // The list starts with customers in use. The buttons are connected through clicked, which
    // setChecked does not emit, so choosing the default here starts no load.
    RadioButton2->setChecked(true);
    auto *status = new QHBoxLayout;
    for (QRadioButton *option : {RadioButton1, RadioButton2, RadioButton3}) {
        status->addWidget(option);
        connect(option, &QRadioButton::clicked, this, &TFrm_AA_CompanyList::StatusClick);
    }
    auto *side = new QVBoxLayout(SidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(PageControl1, 1);
    side->addWidget(AID_Tree);
    side->addLayout(status);
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrm_AA_CompanyList::TreeView1Click);

    TreePop1 = new QMenu(this);
    TreePop1->setObjectName(QStringLiteral("TreePop1"));
    AddMenuCommand(TreePop1, "MenuItem13", "刷新");
    TreePop1->addSeparator();
    AddMenuCommand(TreePop1, "MenuItem16", "展开");
    AddMenuCommand(TreePop1, "MenuItem17", "收拢");
    // The separator is an action too and takes index 1, so the commands sit at 0, 2 and 3. Adding
    // or moving a menu entry above means adjusting these indexes.
    const QList<QAction *> treeCommands = TreePop1->actions();
    connect(treeCommands[0], &QAction::triggered, this, &TFrm_AA_CompanyList::StartTreeLoad);
    connect(treeCommands[2], &QAction::triggered, TreeView1, &QTreeWidget::expandAll);
    connect(treeCommands[3], &QAction::triggered, TreeView1, &QTreeWidget::collapseAll);
    // Without this policy Qt would not emit customContextMenuRequested and the tree menu would
    // never open.
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the signal's point is relative to the viewport, hence the mapping
    // through viewport() and not through the tree itself.
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { TreePop1->popup(TreeView1->viewport()->mapToGlobal(at)); });

    // The search and the commands.
    auto *Label6 = new QLabel(QStringLiteral("字段名："), TopPanel());
    Label6->setObjectName(QStringLiteral("Label6"));
    ComboBox1 = new QComboBox(TopPanel());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position of an entry is the search mode: SpeedButton3Click passes the index to
    // CustomerSearchCondition, and ComboBox1Change compares it with CustomerSearchShowAll. A new
    // or moved entry must be matched there.
    ComboBox1->addItems({QStringLiteral("模糊查询"), QStringLiteral("按客户编号查询"),
                         QStringLiteral("按客户名称查询"), QStringLiteral("按客户联系人查询"),
                         QStringLiteral("按联系电话查询"), QStringLiteral("按地址查询"),
                         QStringLiteral("按备注查询"), QStringLiteral("显示全部")});
    // Must follow addItems, since it takes the count from the filled box; all eight modes then
    // show without scrolling.
    ComboBox1->setMaxVisibleItems(ComboBox1->count());
    auto *Label7 = new QLabel(QStringLiteral("条件："), TopPanel());
    Label7->setObjectName(QStringLiteral("Label7"));
    Edit1 = new QLineEdit(TopPanel());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(180);
    SpeedButton3 = SideButton(TopPanel(), "SpeedButton3", "查询", QStyle::SP_FileDialogContentsView);
    auto *Panel3 = new QWidget(TopPanel());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    SpBtAdd = SideButton(Panel3, "SpBtAdd", "新增", QStyle::SP_FileDialogNewFolder);
    SpBtEdit = SideButton(Panel3, "SpBtEdit", "修改", QStyle::SP_FileDialogDetailedView);
    SpBtDelete = SideButton(Panel3, "SpBtDelete", "删除", QStyle::SP_TrashIcon);
    SpBtClose = SideButton(Panel3, "SpBtClose", "退出", QStyle::SP_DialogCloseButton);
    auto *commands = new QHBoxLayout(Panel3);
    commands->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *button : {SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose})
        commands->addWidget(button);
    auto *top = new QHBoxLayout(TopPanel());
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(Label6);
    top->addWidget(ComboBox1);
    top->addWidget(Label7);
    top->addWidget(Edit1);
    top->addWidget(SpeedButton3);
    top->addStretch();
    top->addWidget(Panel3);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrm_AA_CompanyList::SpeedButton3Click);
    OnEnterKey(Edit1, [this] { SpeedButton3Click(); });
    // activated fires only on a user's choice, also when the same entry is picked again, so the
    // setCurrentIndex in FirstShow does not trigger a reload.
    connect(ComboBox1, &QComboBox::activated, this, &TFrm_AA_CompanyList::ComboBox1Change);
    // Enter moves from the mode to the value, and Enter in the value runs the search, so a search
    // needs no mouse.
    OnEnterKey(ComboBox1, [this] { Edit1->setFocus(); });
    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_AA_CompanyList::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_AA_CompanyList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_AA_CompanyList::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QWidget::close);
    CloseOnEscape();

    // The grid and its menu.
    cxGDBTV_M->SetKeyFieldNames(QStringLiteral("companyid"));
    cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    ApplyDataModuleGridLook(*cxGrid1);
    ShowNoDataHint(cxGDBTV_M);
    // A double click takes the same path as the edit button, including its right check.
    connect(cxGDBTV_M, &QAbstractItemView::doubleClicked, this, &TFrm_AA_CompanyList::SpBtEditClick);
    AutoResfreshPop1 = MakeViewMenu(this, cxGDBTV_M);
    N6 = AddRefreshCommand(this, AutoResfreshPop1);
    AutoResfreshPop1->addSeparator();
    N20 = AddMenuCommand(AutoResfreshPop1, "N20", "更新客户类别");
    N2 = AddMenuCommand(AutoResfreshPop1, "N2", "更新客户标志");
    AutoResfreshPop1->addSeparator();
    N8 = AddMenuCommand(AutoResfreshPop1, "N8", "导出数据");
    AutoResfreshPop1->addSeparator();
    N1 = AddMenuCommand(AutoResfreshPop1, "N1", "表格列配置");
    connect(N6, &QAction::triggered, this, &TListForm::Refresh);
    connect(N20, &QAction::triggered, this, &TFrm_AA_CompanyList::N20Click);
    connect(N2, &QAction::triggered, this, &TFrm_AA_CompanyList::N2Click);
    connect(N8, &QAction::triggered, this, [this] { ExportRows(QStringLiteral("0100506")); });
    connect(N1, &QAction::triggered, this, &TFrm_AA_CompanyList::N1Click);
}

QString TFrm_AA_CompanyList::ListFrom() const
{
    return CompanyJoinFrom;
}

QString TFrm_AA_CompanyList::ListFields() const
{
    return CompanyJoinFields;
}

// Joins the three filters and keeps the result in WhereClause, which is why it is not const. With
// the start settings it combines "1=1", Active and an empty level code.
QString TFrm_AA_CompanyList::ListCondition()
{
    const CustomerStatus status = RadioButton1->isChecked()   ? CustomerStatus::All
                                  : RadioButton2->isChecked() ? CustomerStatus::Active
                                                              : CustomerStatus::Stopped;
    QString levelCode;
    // The first node is the root 全部: no category condition.
    if (QTreeWidgetItem *node = TreeView1->currentItem();
        node != nullptr && node->isSelected() && node != TreeView1->topLevelItem(0))
        levelCode = CategoryNodeOf(node).levelCode;
    WhereClause = CustomerListCondition(SearchCondition, status, levelCode);
    return WhereClause;
}

// Starts the tree and column loads but no row load of its own: the callback in StartColumnLoad
// refreshes the rows once the columns are there.
void TFrm_AA_CompanyList::FirstShow()
{
    ComboBox1->setCurrentIndex(0);
    SearchCondition = QStringLiteral("1=1");
    StartTreeLoad();
    StartColumnLoad();
}

void TFrm_AA_CompanyList::StartTreeLoad()
{
    StartCategoryTreeFill(this, TreeView1, QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
                          AID_Tree);
}

// The callback receives the list as its argument and captures nothing. Since it refreshes, each
// column load also reloads the rows, including the one after a layout change in N1Click.
void TFrm_AA_CompanyList::StartColumnLoad()
{
    StartListColumnLoad(this, CompanyGridName, [](TListForm &list) { list.Refresh(); });
}

// Drops the last search but not the status or the category, which ListCondition reads afresh.
// After a name search, clicking a category therefore lists all its customers of the chosen status.
// The text in Edit1 stays.
void TFrm_AA_CompanyList::ResetAndReload()
{
    SearchCondition = QStringLiteral("1=1");
    LoadFirstPage();
}

void TFrm_AA_CompanyList::TreeView1Click()
{
    if (TreeView1->currentItem() == nullptr)
        return;
    ResetAndReload();
}

void TFrm_AA_CompanyList::StatusClick()
{
    ResetAndReload();
}

// Only the show-all mode loads at once; the others need a value first, so the focus moves to the
// box for it.
void TFrm_AA_CompanyList::ComboBox1Change()
{
    if (ComboBox1->currentIndex() == CustomerSearchShowAll) {
        ResetAndReload();
        return;
    }
    Edit1->setFocus();
}

// The current condition is passed in along with mode and text. An empty result leaves both
// SearchCondition and the shown rows as they were.
void TFrm_AA_CompanyList::SpeedButton3Click()
{
    const std::optional<QString> condition =
        CustomerSearchCondition(ComboBox1->currentIndex(), Edit1->text(), SearchCondition);
    if (!condition)
        return;
    SearchCondition = *condition;
    LoadFirstPage();
}

void TFrm_AA_CompanyList::SpBtAddClick()
{
    if (!CheckRight(this, QStringLiteral("0100503")))
        return;
    TFrm_AA_CompanyEdit1 editor(this);
    editor.iEditFlag = 0;
    editor.pListView = cxGDBTV_M;
    // The same test as in ListCondition: with the root or no selected node, the editor keeps its
    // category key of 0 and an empty name.
    if (QTreeWidgetItem *node = TreeView1->currentItem();
        node != nullptr && node->isSelected() && node != TreeView1->topLevelItem(0)) {
        const CategoryNode category = CategoryNodeOf(node);
        editor.iTypeId = category.key;
        editor.sTypeName = category.name;
    }
    RunRowEditor(editor);
}

void TFrm_AA_CompanyList::SpBtEditClick()
{
    if (!CheckRight(this, QStringLiteral("0100504")))
        return;
    // The editor works on the view's current row, so there must be an open, non-empty row set
    // before it is opened.
    if (!FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    TFrm_AA_CompanyEdit1 editor(this);
    editor.iEditFlag = 1;
    editor.pListView = cxGDBTV_M;
    RunRowEditor(editor);
}

void TFrm_AA_CompanyList::SpBtDeleteClick()
{
    DeleteSelected(QStringLiteral("aa_company"), QStringLiteral("companyid"), QStringLiteral("0100505"));
}

void TFrm_AA_CompanyList::N2Click()
{
    BatchChangeCustomers(PatchCustomerFlag, QStringLiteral("useflag"));
}

// Asks for the new value in a modal dialog and copies the answer into the Batch fields, since the
// dialog is gone when this method returns. Cancelling leaves the fields untouched and starts
// nothing.
void TFrm_AA_CompanyList::BatchChangeCustomers(int kind, const QString &keyField)
{
    if (!CanChangeRows(QStringLiteral("0100504")))
        return;
    TFrm_AA_PatchEdit1 dialog(this);
    dialog.PatchKind = kind;
    dialog.exec();
    if (!dialog.Confirmed)
        return;
    BatchTextField = dialog.GoodsNameField;
    BatchText = dialog.ChosenText;
    BatchKind = kind;
    BatchValue = dialog.ChosenId;
    BatchKeyField = keyField;
    StartBatchChange();
}

// Takes the category from a tree picker instead of the batch dialog, then joins the same path
// through StartBatchChange.
void TFrm_AA_CompanyList::N20Click()
{
    if (!CanChangeRows(QStringLiteral("0100504")))
        return;
    CategoryNode picked;
    if (!TFrm_Clt_TreeList::PickCategory(this, QStringLiteral("aa_companytype"),
                                         QStringLiteral("companytypeid"), QStringLiteral("客户分类"), picked))
        return;
    BatchKind = CustomerBatchCategory;
    BatchTextField = QStringLiteral("by_companytype");
    // The root 全部 takes the customers out of every category.
    const bool root = picked.key == -1;
    BatchText = root ? QString() : picked.name;
    // The picker's root has key -1, which must not be stored: it becomes key 0 with an empty name.
    // A category with key 7 is passed on as 7 with its own name.
    BatchValue = root ? 0 : picked.key;
    BatchKeyField = QStringLiteral("companytypeid");
    StartBatchChange();
}

// Sends two column and value pairs: the key column with its new value, then the text column with
// the matching text. Both callers set them together so that key and text agree.
void TFrm_AA_CompanyList::StartBatchChange()
{
    ChangeSelected(CustomerBatchChange(BatchKeyField, BatchValue, BatchTextField, BatchText));
}

void TFrm_AA_CompanyList::N1Click()
{
    if (!CheckRight(this, QStringLiteral("0101403")))
        return;
    TFrm_Clt_GridCfg dialog;
    dialog.GridName = CompanyGridName;
    dialog.exec();
    // Closing the dialog without a layout change skips the reload, so rows and columns stay as
    // they are.
    if (dialog.LayoutChanged != 0)
        StartColumnLoad();
}
