/*
 * Runs the product list window: a category tree and two pages of tickable conditions beside the
 * grid, with commands above it and in its context menu. The constructor builds the widgets;
 * FirstShow then fills them and starts the tree, column and caption loads, and the first page is
 * requested from the callback of the column load. For a query the widgets are gathered into one
 * GoodsConditionInput, which feeds the condition text, the count statement and the cached key
 * search alike. The add, edit, batch and layout commands check a right before they open their
 * dialog.
 */
#include "products/GoodsListForm.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/CategoryTree.h"
#include "common/RightPrompts.h"
#include "dictionaries/FormParts.h"
#include "dictionaries/OneQuery.h"
#include "dictionaries/PatchEdit.h"
#include "dictionaries/PopupEdit.h"
#include "dictionaries/TreeList.h"
#include "dictionaries/TwoQuery.h"
#include "login/OperationLogDialog.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "products/GoodsBatchUpdate.h"
#include "products/GoodsEditForm.h"
#include "products/GoodsListColumns.h"
#include "products/GoodsListLayout.h"
#include "settings/CaptionLoad.h"
#include "settings/GridLayoutStore.h"
#include "settings/ListColumnLoad.h"
#include "startup/DataModule.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/ListGridLook.h"
#include "uikit/Messages.h"
#include "uikit/NoDataHint.h"
#include "uikit/TextButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

QToolButton *CommandButton(QWidget *parent, const char *name, const char *text)
{
    QToolButton *button = MakeTextButton(parent, name, text);
    button->setMinimumSize(56, 30);
    return button;
}

// The picture of a product not printed yet.
QIcon NotPrintedIcon()
{
    QPixmap pixmap(14, 14);
    // A new QPixmap has undefined content, so it is cleared to transparent before the dot is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xF5, 0x7C, 0x00));
    painter.setPen(Qt::NoPen);
    // The 12-pixel circle starts at 1,1 in the 14-pixel picture, which leaves a one-pixel margin
    // for the smoothed edge.
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(pixmap);
}

} // namespace

// The order of the build steps matters: BuildMenus connects its expand, collapse and context menu
// handlers to TreeView1, which BuildSide creates. Nothing is loaded here; that waits for
// FirstShow.
TFrm_AA_GoodsList::TFrm_AA_GoodsList(QWidget *parent) : TListForm(parent)
{
    setObjectName(QStringLiteral("TFrm_AA_GoodsList"));
    setWindowTitle(QStringLiteral("产品目录"));
    // Width and height fall back separately, to 1000 and 600, when the main window's client size
    // is not yet known (0 or less).
    resize(MainClientWidth > 0 ? MainClientWidth : 1000, MainClientHeight > 0 ? MainClientHeight : 600);
    setMinimumSize(835, 500);

    BuildSide();
    BuildTop();
    BuildMenus();

    cxGDBTV_M->SetKeyFieldNames(QStringLiteral("goodsid"));
    cxGDBTV_M->SetCheckBoxSelection(true);
    cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    ApplyDataModuleGridLook(*cxGrid1);
    ShowNoDataHint(cxGDBTV_M);
    // Runs while cells are painted, so it must stay cheap. A null is passed as an empty text and
    // therefore never turns grey like a real zero; an invalid colour leaves the view's own.
    cxGDBTV_M->SetCustomDrawCell(
        [](const QString &field, const QVariant &value, QFont &font, QColor &colour) {
            const CellEmphasis emphasis =
                GoodsCellEmphasis(field, value.isNull() ? QString() : db::ValueAsString(value));
            if (emphasis.bold)
                font.setBold(true);
            colour = emphasis.colour;
        });
    connect(cxGDBTV_M, &QAbstractItemView::doubleClicked, this, &TFrm_AA_GoodsList::SpBtEditClick);
    CloseOnEscape();
}

QString TFrm_AA_GoodsList::ListFrom() const
{
    return GoodsJoinFrom;
}

QString TFrm_AA_GoodsList::ListFields() const
{
    return GoodsJoinFields;
}

// Creates the condition widgets, lays them out in two pages, and binds the pickers to their
// lookups. The position of a tick box in CheckBox is what ties it to its value: ConditionInput
// relies on the same order, so a new condition has to be inserted in both places.
void TFrm_AA_GoodsList::BuildSide()
{
    auto *side = new QVBoxLayout(SidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(SidePanel());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedWidth(250);
    side->addWidget(PageControl1, 1);

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    PageControl1->addTab(TreeView1, QStringLiteral("类别"));
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrm_AA_GoodsList::TreeView1Click);

    GridPanel1 = new QWidget;
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    GridPanel2 = new QWidget;
    GridPanel2->setObjectName(QStringLiteral("GridPanel2"));
    PageControl1->addTab(GridPanel1, QStringLiteral("查询条件1"));
    PageControl1->addTab(GridPanel2, QStringLiteral("查询条件2"));

    // Boxes 0 to 12 belong to the first page and 13 to 16 to the second. Object names count from
    // 1, so CheckBox[12] is named "CheckBox13".
    for (int i = 0; i < 17; ++i) {
        CheckBox[i] = new QCheckBox(i < 13 ? GridPanel1 : GridPanel2);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
    }
    const auto lineEdit = [](QWidget *parent, const char *name) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    const auto popupBox = [](QWidget *parent, const char *name) {
        auto *box = new TPopupEdit(parent);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    DateTimePicker1 = new QDateEdit(GridPanel1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(GridPanel1);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
    }
    Edit5 = lineEdit(GridPanel1, "Edit5");
    Edit2 = lineEdit(GridPanel1, "Edit2");
    Edit3 = lineEdit(GridPanel1, "Edit3");
    Edit4 = lineEdit(GridPanel1, "Edit4");
    Box_Texture = popupBox(GridPanel1, "Box_Texture");
    Box_Parea = popupBox(GridPanel1, "Box_Parea");
    Box_Unit = popupBox(GridPanel1, "Box_Unit");
    Box_Brand = popupBox(GridPanel1, "Box_Brand");
    Box_Color = popupBox(GridPanel1, "Box_Color");
    Box_Company = popupBox(GridPanel1, "Box_Company");
    Edit6 = lineEdit(GridPanel1, "Edit6");
    Box_Store = popupBox(GridPanel1, "Box_Store");
    Edit7 = lineEdit(GridPanel2, "Edit7");
    Edit8 = lineEdit(GridPanel2, "Edit8");
    Edit9 = lineEdit(GridPanel2, "Edit9");
    Box_UseFlag = new QComboBox(GridPanel2);
    Box_UseFlag->setObjectName(QStringLiteral("Box_UseFlag"));

    // Tick box, caption, value; the date range takes two rows.
    const auto fill = [](QWidget *panel,
                         const std::vector<std::tuple<QCheckBox *, const char *, QWidget *>> &rows) {
        auto *grid = new QGridLayout(panel);
        int row = 0;
        for (const auto &[tick, caption, value] : rows) {
            auto *label = new QLabel(QString::fromUtf8(caption), panel);
            // The label is named after its tick box, for example "LB_CheckBox6" for CheckBox[5].
            // FirstShow hands both panels to the caption load, and the fuzzy search label is
            // looked up by this name below.
            label->setObjectName(QStringLiteral("LB_") + tick->objectName());
            grid->addWidget(tick, row, 0);
            grid->addWidget(label, row, 1, Qt::AlignRight);
            grid->addWidget(value, row, 2);
            ++row;
        }
        // After the loop, row is one past the last condition, so the spare height collects under
        // the rows instead of spreading them apart.
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(2, 1);
        return grid;
    };
    // Both date pickers share one container because a row of the grid takes a single value widget.
    auto *dates = new QWidget(GridPanel1);
    auto *datesLayout = new QVBoxLayout(dates);
    datesLayout->setContentsMargins(0, 0, 0, 0);
    datesLayout->addWidget(DateTimePicker1);
    datesLayout->addWidget(DateTimePicker2);
    fill(GridPanel1, {{CheckBox[0], "更新时间：", dates},
                      {CheckBox[1], "产品编号：", Edit5},
                      {CheckBox[2], "产品名称：", Edit2},
                      {CheckBox[3], "规格型号：", Edit3},
                      {CheckBox[4], "原厂编号：", Edit4},
                      {CheckBox[5], "材质：", Box_Texture},
                      {CheckBox[6], "产地：", Box_Parea},
                      {CheckBox[7], "单位：", Box_Unit},
                      {CheckBox[8], "品牌：", Box_Brand},
                      {CheckBox[9], "颜色：", Box_Color},
                      {CheckBox[10], "客户名称：", Box_Company},
                      {CheckBox[11], "保质期：", Edit6},
                      {CheckBox[12], "默认仓库：", Box_Store}});
    fill(GridPanel2, {{CheckBox[13], "条码：", Edit7},
                      {CheckBox[14], "备注：", Edit8},
                      {CheckBox[15], "模糊查询：", Edit9},
                      {CheckBox[16], "停用标志：", Box_UseFlag}});
    // The fuzzy search keeps its caption whatever the layout says.
    GridPanel2->findChild<QLabel *>(QStringLiteral("LB_CheckBox16"))
        ->setObjectName(QStringLiteral("LB_FixedFlag_Like"));
    // The use-flag condition cannot be switched off: the box is ticked and disabled, and
    // TickEnabledBoxes skips disabled boxes. Choosing "全部" in the combo box is the way to list
    // products of either state.
    CheckBox[16]->setChecked(true);
    CheckBox[16]->setEnabled(false);

    // The lookups of the condition pickers.
    auto *oneHost = new QWidget(this);
    // The lookup forms live in hidden host widgets owned by this window, so they exist as long as
    // the boxes bound to them.
    oneHost->setObjectName(QStringLiteral("PL_OneQuery"));
    oneHost->hide();
    Frm_AA_OneQuery1 = new TFrm_AA_OneQuery(oneHost);
    Frm_AA_OneQuery1->setObjectName(QStringLiteral("Frm_AA_OneQuery1"));
    const std::pair<TPopupEdit *, const char *> pickers[] = {
        {Box_Texture, "aa_texture"}, {Box_Parea, "aa_parea"}, {Box_Unit, "aa_unit"},
        {Box_Brand, "aa_brand"},     {Box_Color, "aa_color"}, {Box_Store, "aa_store"}};
    for (const auto &[box, table] : pickers) {
        const QString name = QString::fromLatin1(table);
        // The key field is derived from the table name by dropping the "aa_" prefix and adding
        // "id": "aa_texture" gives "textureid". A table that breaks this pattern needs its key
        // field given explicitly, as the company lookup does.
        Frm_AA_OneQuery1->BindBox(box, name, name.mid(3) + QStringLiteral("id"));
    }
    auto *twoHost = new QWidget(this);
    twoHost->setObjectName(QStringLiteral("PL_TwoQuery"));
    twoHost->hide();
    Frm_AA_TwoQuery1 = new TFrm_AA_TwoQuery(twoHost);
    Frm_AA_TwoQuery1->setObjectName(QStringLiteral("Frm_AA_TwoQuery1"));
    Frm_AA_TwoQuery1->BindBox(Box_Company, QStringLiteral("aa_company"), QStringLiteral("companyid"),
                              QStringLiteral("companyid,tablecode,name,linkman,phone,adr"));

    auto *buttons = new QHBoxLayout;
    SpeedButton26 = CommandButton(SidePanel(), "SpeedButton26", "全勾");
    SpeedButton27 = CommandButton(SidePanel(), "SpeedButton27", "全清");
    SpeedButton28 = CommandButton(SidePanel(), "SpeedButton28", "查询");
    buttons->addWidget(SpeedButton26);
    buttons->addWidget(SpeedButton27);
    buttons->addWidget(SpeedButton28);
    side->addLayout(buttons);
    // The two notice labels start hidden. They are handed to the tree fill and the caption load,
    // which run independently and so need one each.
    AID_Tree = new QLabel(QStringLiteral("正在加载类别..."), SidePanel());
    AID_Tree->setObjectName(QStringLiteral("AID_Tree"));
    AID_Tree->hide();
    AID_Label = new QLabel(QStringLiteral("正在加载标题..."), SidePanel());
    AID_Label->setObjectName(QStringLiteral("AID_Label"));
    AID_Label->hide();
    side->addWidget(AID_Tree);
    side->addWidget(AID_Label);
    connect(SpeedButton26, &QToolButton::clicked, this, &TFrm_AA_GoodsList::SpeedButton26Click);
    connect(SpeedButton27, &QToolButton::clicked, this, &TFrm_AA_GoodsList::SpeedButton27Click);
    connect(SpeedButton28, &QToolButton::clicked, this, &TFrm_AA_GoodsList::SpeedButton28Click);
}

void TFrm_AA_GoodsList::BuildTop()
{
    auto *top = new QHBoxLayout(TopPanel());
    LB_Hint = new QLabel(QStringLiteral("提示：表格中的产品字段可以自定义配置"), TopPanel());
    LB_Hint->setObjectName(QStringLiteral("LB_Hint"));
    LB_Hint->setToolTip(QStringLiteral("点我进行配置"));
    LB_Hint->setCursor(Qt::PointingHandCursor);
    LB_Hint->setStyleSheet(QStringLiteral("color: #1565C0;"));
    // QLabel has no click signal, so eventFilter watches this label for the mouse release and
    // opens the column layout.
    LB_Hint->installEventFilter(this);
    top->addWidget(LB_Hint);
    top->addStretch();
    SpBtAdd = CommandButton(TopPanel(), "SpBtAdd", "新增");
    SpBtEdit = CommandButton(TopPanel(), "SpBtEdit", "修改");
    SpBtDelete = CommandButton(TopPanel(), "SpBtDelete", "删除");
    SpeedButton19 = CommandButton(TopPanel(), "SpeedButton19", "打印");
    SpBtClose = CommandButton(TopPanel(), "SpBtClose", "退出");
    for (QToolButton *button : {SpBtAdd, SpBtEdit, SpBtDelete, SpeedButton19, SpBtClose})
        top->addWidget(button);
    PM_Print = new QMenu(this);
    PM_Print->setObjectName(QStringLiteral("PM_Print"));
    connect(SpBtAdd, &QToolButton::clicked, this, &TFrm_AA_GoodsList::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TFrm_AA_GoodsList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TFrm_AA_GoodsList::SpBtDeleteClick);
    connect(SpeedButton19, &QToolButton::clicked, this, &TFrm_AA_GoodsList::SpeedButton19Click);
    connect(SpBtClose, &QToolButton::clicked, this, &QWidget::close);
}

// Builds the grid's context menu, with the batch submenu generated from GoodsBatchItems, and the
// tree's own menu. Both widgets use the custom context menu policy, so Qt emits a signal and the
// handlers here open the menus.
void TFrm_AA_GoodsList::BuildMenus()
{
    AutoResfreshPop1 = new QMenu(this);
    AutoResfreshPop1->setObjectName(QStringLiteral("AutoResfreshPop1"));
    N6 = AddRefreshCommand(this, AutoResfreshPop1);
    connect(N6, &QAction::triggered, this, &TListForm::Refresh);
    BatchMenu = AutoResfreshPop1->addMenu(QStringLiteral("批量更新"));
    BatchMenu->setObjectName(QStringLiteral("BatchMenu"));
    const std::vector<GoodsBatchItem> &items = GoodsBatchItems();
    for (size_t i = 0; i < items.size(); ++i) {
        // Separators set off the first and the last entry from the middle ones. With five items
        // they come before the second and the fifth.
        if (i == 1 || i + 1 == items.size())
            BatchMenu->addSeparator();
        QAction *action = BatchMenu->addAction(QString::fromUtf8(items[i].caption));
        action->setObjectName(QString::fromLatin1(items[i].objectName));
        // The item is copied into the handler, which runs long after the loop variable is gone.
        const GoodsBatchItem item = items[i];
        connect(action, &QAction::triggered, this, [this, item] {
            // Kind -20 is the category change, which picks from a tree and so takes its own path;
            // the other kinds share the general batch dialog.
            if (item.kind == -20)
                N20Click();
            else
                StartBatchUpdate(item.kind, QString::fromLatin1(item.idField));
        });
    }
    N5 = AutoResfreshPop1->addAction(QStringLiteral("操作日志"));
    N5->setObjectName(QStringLiteral("N5"));
    N8 = AutoResfreshPop1->addAction(QStringLiteral("导出数据"));
    N8->setObjectName(QStringLiteral("N8"));
    N1 = AutoResfreshPop1->addAction(QStringLiteral("表格列配置"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N5, &QAction::triggered, this, &TFrm_AA_GoodsList::N5Click);
    connect(N8, &QAction::triggered, this, &TFrm_AA_GoodsList::N8Click);
    connect(N1, &QAction::triggered, this, &TFrm_AA_GoodsList::N1Click);
    cxGDBTV_M->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the grid, Qt reports the position in viewport coordinates, so it
    // is mapped through the viewport and not the widget itself. Otherwise the menu would be
    // shifted by the header.
    connect(cxGDBTV_M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { AutoResfreshPop1->popup(cxGDBTV_M->viewport()->mapToGlobal(at)); });

    TreePopup = new QMenu(this);
    TreePopup->setObjectName(QStringLiteral("TreePopup"));
    QAction *refresh = TreePopup->addAction(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("MenuItem13"));
    QAction *expand = TreePopup->addAction(QStringLiteral("展开"));
    expand->setObjectName(QStringLiteral("MenuItem16"));
    QAction *collapse = TreePopup->addAction(QStringLiteral("收拢"));
    collapse->setObjectName(QStringLiteral("MenuItem17"));
    connect(refresh, &QAction::triggered, this, &TFrm_AA_GoodsList::ReloadTree);
    connect(expand, &QAction::triggered, TreeView1, &QTreeWidget::expandAll);
    connect(collapse, &QAction::triggered, TreeView1, &QTreeWidget::collapseAll);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { TreePopup->popup(TreeView1->viewport()->mapToGlobal(at)); });
}

// Sets the default conditions and starts the loads. The defaults must be in place before
// ReloadColumns, because its callback requests the first page and that query reads these widgets.
void TFrm_AA_GoodsList::FirstShow()
{
    const QDate today = QDate::currentDate();
    // The range runs from the first of the current month to today: on 17 May it is 1 May to 17
    // May. It takes effect when the date box is ticked.
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
    Box_UseFlag->clear();
    // The item data, not the index, is the flag that ConditionInput reads: -1 for all, 0 for
    // normal, 1 for stopped. Index 1 therefore preselects the products in normal use.
    Box_UseFlag->addItem(QStringLiteral("全部"), -1);
    Box_UseFlag->addItem(QStringLiteral("正常"), 0);
    Box_UseFlag->addItem(QStringLiteral("停用"), 1);
    Box_UseFlag->setCurrentIndex(1);
    ReloadTree();
    // Mode 0 makes ReloadColumns finish with LoadFirstPage; N1Click sets 1 for later reloads.
    ColumnSetupMode = 0;
    ReloadColumns();
    // The search index is read while the operator looks at the first page, so the first search is quick.
    connect(
        this, &TListForm::PageLoaded, this,
        [cache = searchCache_] {
            // The worker opens its own connection and holds a copy of searchCache_, not the form,
            // so it touches no widget and does not depend on the window staying open. The
            // single-shot connection keeps later pages from starting it again.
            StartLoaderThread([cache] {
                db::Connection connection(DbPoolName);
                db::Transaction read(connection, db::TransactionMode::Deferred);
                cache->CatchUp(connection);
                read.Commit();
            });
        },
        Qt::SingleShotConnection);
    // The condition captions follow the operator's column captions.
    StartCaptionLoad(this, AID_Label, GoodsGridName, {GridPanel1, GridPanel2});
}

bool TFrm_AA_GoodsList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LB_Hint && event->type() == QEvent::MouseButtonRelease) {
        N1Click();
        // Returning true ends the handling of this release; other events go on to the base class.
        return true;
    }
    return TListForm::eventFilter(watched, event);
}

void TFrm_AA_GoodsList::ReloadTree()
{
    StartCategoryTreeFill(this, TreeView1, QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
                          AID_Tree);
}

// Loads the layout and applies it through two callbacks: one sets the columns, the other requests
// the rows. It serves both the first show and a changed layout, told apart by ColumnSetupMode.
void TFrm_AA_GoodsList::ReloadColumns()
{
    // The columns always change with a fresh load of the shown page.
    const bool firstLoad = ColumnSetupMode == 0;
    StartListColumnLoad(
        this, GoodsGridName,
        [firstLoad](TListForm &list) {
            if (firstLoad)
                list.LoadFirstPage();
            else
                list.Refresh();
        },
        [](ui::GridView &view, const db::MemTable &layout) {
            view.SetColumns(GoodsColumnsFromLayout(layout));
            // This follows SetColumns because it refers to a column of the new layout. Only the
            // value 0 is given a picture and caption here, which marks products still waiting to
            // be printed.
            view.SetImageComboItems(QStringLiteral("printqty"),
                                    {{0, QStringLiteral("待打印"), NotPrintedIcon()}});
        });
}

// Takes a snapshot of the condition widgets. The condition, the count statement and the key finder
// each call it, so they agree as long as the widgets are unchanged between the calls.
GoodsConditionInput TFrm_AA_GoodsList::ConditionInput() const
{
    GoodsConditionInput input;
    input.dateTicked = CheckBox[0]->isChecked();
    input.dateFrom = DateTimePicker1->date();
    input.dateTo = DateTimePicker2->date();
    // The entries must keep the order of the tick boxes, since entry i is paired with CheckBox[i +
    // 1]. Entry 4, for example, is the texture and belongs to CheckBox[5]. The first box is the
    // date and the last the use flag, both handled apart; GoodsTextConditionCount must not exceed
    // the number of entries.
    const std::pair<int, QString> texts[] = {
        {CondCode, Edit5->text()},          {CondName, Edit2->text()},
        {CondModel, Edit3->text()},         {CondProviderNo, Edit4->text()},
        {CondTexture, Box_Texture->Text()}, {CondParea, Box_Parea->Text()},
        {CondUnit, Box_Unit->Text()},       {CondBrand, Box_Brand->Text()},
        {CondColor, Box_Color->Text()},     {CondCompany, Box_Company->Text()},
        {CondPdays, Edit6->text()},         {CondStore, Box_Store->Text()},
        {CondBarcode, Edit7->text()},       {CondRemark, Edit8->text()},
        {CondFuzzy, Edit9->text()}};
    for (int i = 0; i < GoodsTextConditionCount; ++i) {
        input.ticked[texts[i].first] = CheckBox[i + 1]->isChecked();
        input.texts[texts[i].first] = texts[i].second;
    }
    // Before FirstShow has filled the combo box there is no current data, and the flag falls back
    // to 0, normal products.
    input.useFlag = Box_UseFlag->currentData().isValid() ? Box_UseFlag->currentData().toInt() : 0;
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // The first top-level node stands for all categories, so selecting it, or nothing, leaves
    // levelCode at its default and adds no category limit.
    if (node != nullptr && node != TreeView1->topLevelItem(0))
        input.levelCode = CategoryNodeOf(node).levelCode;
    return input;
}

QString TFrm_AA_GoodsList::BuildGoodsCondition()
{
    // The leading :: is required: without it the name would resolve to this member, which takes no
    // argument, and hide the free function.
    return ::BuildGoodsCondition(ConditionInput());
}

QString TFrm_AA_GoodsList::ListCountStatement(const QString &condition)
{
    return GoodsCountStatement(ConditionInput(), condition);
}

ListKeyFinder TFrm_AA_GoodsList::ListKeys()
{
    // The widgets are read here and the finder keeps the copied input, so it can run later with
    // just a connection. An empty finder is returned when the cache cannot answer these
    // conditions.
    const GoodsConditionInput input = ConditionInput();
    if (!GoodsSearchCache::Answers(input))
        return {};
    return [cache = searchCache_, input](db::Connection &connection) {
        return cache->FindKeys(connection, input);
    };
}

void TFrm_AA_GoodsList::TreeView1Click()
{
    if (TreeView1->currentItem() != nullptr)
        LoadFirstPage();
}

void TFrm_AA_GoodsList::SpeedButton28Click()
{
    LoadFirstPage();
}

void TFrm_AA_GoodsList::SpeedButton26Click()
{
    TickEnabledBoxes(true);
}

void TFrm_AA_GoodsList::SpeedButton27Click()
{
    TickEnabledBoxes(false);
}

void TFrm_AA_GoodsList::TickEnabledBoxes(bool ticked)
{
    // The use-flag box is disabled: its condition always holds.
    for (QCheckBox *box : CheckBox)
        if (box->isEnabled())
            box->setChecked(ticked);
}

// Opens the editor for a new product, starting in the selected category. With the root or no node
// selected the presets stay at 0 and an empty name.
void TFrm_AA_GoodsList::SpBtAddClick()
{
    if (!CheckRight(this, QStringLiteral("0100803")))
        return;
    TFrm_AA_GoodsEdit1 editor(this);
    editor.EditMode = 0;
    editor.TargetGridView = cxGDBTV_M;
    const QTreeWidgetItem *node = TreeView1->currentItem();
    if (node != nullptr && node != TreeView1->topLevelItem(0)) {
        const CategoryNode category = CategoryNodeOf(node);
        editor.PresetTypeId = category.key;
        editor.PresetTypeName = category.name;
    }
    RunRowEditor(editor);
}

// Also reached by a double click on the grid. The editor takes the current row from the grid's
// table, so an inactive or empty table has to be ruled out before it opens.
void TFrm_AA_GoodsList::SpBtEditClick()
{
    if (!CheckRight(this, QStringLiteral("0100804")))
        return;
    if (!FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    TFrm_AA_GoodsEdit1 editor(this);
    editor.EditMode = 1;
    editor.TargetGridView = cxGDBTV_M;
    RunRowEditor(editor);
}

void TFrm_AA_GoodsList::SpBtDeleteClick()
{
    DeleteSelected(QStringLiteral("aa_goods"), QStringLiteral("goodsid"), QStringLiteral("0100805"));
}

void TFrm_AA_GoodsList::StartBatchUpdate(int kind, const QString &idField)
{
    // The right and the rows are checked before the dialog, so the operator is not asked for a
    // value that could not be applied.
    if (!CanChangeRows(QStringLiteral("0100804")))
        return;
    TFrm_AA_PatchEdit1 dialog(this);
    dialog.PatchKind = kind;
    dialog.exec();
    // The dialog's result is read after exec returns, and leaving it without confirming changes
    // nothing.
    if (!dialog.Confirmed)
        return;
    ChangeSelected(
        GoodsBatchChange({kind, idField, dialog.GoodsNameField, dialog.ChosenId, dialog.ChosenText}));
}

void TFrm_AA_GoodsList::N20Click()
{
    if (!CanChangeRows(QStringLiteral("0100804")))
        return;
    CategoryNode picked;
    if (!TFrm_Clt_TreeList::PickCategory(this, QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
                                         QStringLiteral("产品分类"), picked))
        return;
    // A key below 1 means no category: 0 and an empty name are then stored together, so the id and
    // the shown name stay in step. A picked key of 7 is stored as 7 with its name.
    const bool none = picked.key < 1;
    ChangeSelected(GoodsBatchChange({-20, QStringLiteral("goodstypeid"), QStringLiteral("by_goodstype"),
                                     none ? 0 : picked.key, none ? QString() : picked.name}));
}

void TFrm_AA_GoodsList::N5Click()
{
    if (!FDM_Master1.Active() || FDM_Master1.IsEmpty())
        return;
    const QModelIndex current = cxGDBTV_M->currentIndex();
    // Without a current cell the first row is used; it exists because the table was found not to
    // be empty.
    const int row = current.isValid() ? current.row() : 0;
    ShowOperationLog(this, cxGDBTV_M->Value(row, QStringLiteral("goodsid")).toInt(), 1);
}

void TFrm_AA_GoodsList::N8Click()
{
    ExportRows(QStringLiteral("0100806"));
}

// Reached from the context menu and from the hint label. Cancelling the layout dialog keeps the
// present columns; otherwise mode 1 makes the reload end in Refresh and not in a jump to the first
// page.
void TFrm_AA_GoodsList::N1Click()
{
    if (!CheckRight(this, QStringLiteral("0101403")))
        return;
    if (!OpenGoodsLayoutDialog(this, GoodsGridName))
        return;
    ColumnSetupMode = 1;
    ReloadColumns();
}

void TFrm_AA_GoodsList::SpeedButton19Click()
{
    if (!CheckRight(this, QStringLiteral("0100807")))
        return;
    // The form does no printing itself. Whoever handles the signal can take the rows from
    // SelectedGoodsIds and report the result through CountPrintedGoods.
    emit PrintRequested();
}

// Raises the shown print counts in the grid's table without reloading the list. It does nothing
// when there was no output or when the loaded rows have no "printqty" field.
void TFrm_AA_GoodsList::CountPrintedGoods(const std::vector<int> &goodsIds, int outputs)
{
    db::MemTable *rows = cxGDBTV_M->Table();
    if (outputs <= 0 || rows == nullptr || !rows->Active() || rows->FindField(QStringLiteral("printqty")) < 0)
        return;
    for (int id : goodsIds) {
        // Products that are not among the loaded rows are skipped.
        if (!rows->Locate(QStringLiteral("goodsid"), {id}))
            continue;
        rows->Edit();
        const db::Field count = rows->FieldByName(u"printqty");
        // A null count reads as 0, so a first run with 3 outputs shows 3, and a count of 2 becomes
        // 5. An id listed twice is raised twice. The change has to stand between Edit and Post.
        count.SetValue(count.Value().toInt() + outputs);
        rows->Post();
    }
}

std::vector<int> TFrm_AA_GoodsList::SelectedGoodsIds() const
{
    std::vector<int> ids;
    // The selection gives display rows, and Value takes the same numbering, so sorting in the view
    // does not mix up the ids. With nothing selected the result is empty.
    for (int row : cxGDBTV_M->SelectedDisplayRows())
        ids.push_back(cxGDBTV_M->Value(row, QStringLiteral("goodsid")).toInt());
    return ids;
}
