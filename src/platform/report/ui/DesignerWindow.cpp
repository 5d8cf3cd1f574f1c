/*
 * Builds the dialog in which an operator edits a label template, and keeps the report, the scene's
 * items, the inspector and the undo stack in step. An edit from the toolbar, a drop, a key or the
 * inspector is handed as a function to Change, which copies the template before and after it,
 * checks that the result can be read back, and pushes one undo step. Undo and redo go through
 * Restore, which loads a whole copy and so may replace the objects; selections are therefore
 * carried by name, and object pointers must not be kept across a restore. Code that rebuilds the
 * scene blocks its signals, so the inspector and status line are refreshed explicitly afterwards.
 * The zoom either follows the size of the view or stays where the operator set it.
 */
#include "platform/report/ui/DesignerWindow.h"

#include "platform/report/Arrange.h"
#include "platform/report/Band.h"
#include "platform/report/BuiltinFunctions.h"
#include "platform/report/Expression.h"
#include "platform/report/MemoView.h"
#include "platform/report/ObjectRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/ui/DesignScene.h"
#include "platform/report/ui/PageSetupDialog.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/report/ui/PropertyInspector.h"
#include "platform/report/ui/ReportWindows.h"
#include "platform/report/ui/Ruler.h"
#include "platform/report/ui/ZoomBox.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QVBoxLayout>

#include <algorithm>

namespace report
{

namespace
{

const QString Caption = QStringLiteral("提示");
const QString QuestionCaption = QStringLiteral("询问");
// The field list shows this data set's fields, dropped fields are bound to it, new master bands
// run on it, and the inspector falls back to it when an object names no data set that can be
// found.
const QString FieldDataset = QStringLiteral("rptDBDataset1");
const QString ObjectsMimeType = QStringLiteral("application/x-vorla-report-objects");
// Negative, so it cannot be mistaken for a zoom factor: the box's handler calls FitPage for a
// value below 0 and SetZoom for the others.
constexpr double FitPageItem = -1; // the zoom box's entry "整页"
// In the palette these two roles hold the class name and creation flag; in the function tree they
// hold the function's name and its help text as HTML. Category rows set neither, so an empty
// ClassRole marks a heading.
constexpr int ClassRole = Qt::UserRole + 1;
constexpr int FlagRole = Qt::UserRole + 2;
constexpr double DefaultMemoWidth = 120;
constexpr double DefaultMemoHeight = 20;

// The object palette: entries drag onto the page as "class name \n flag".
class PaletteTree : public QTreeWidget
{
  public:
    using QTreeWidget::QTreeWidget;

  protected:
    // The scene receives the class name and the flag with a line break between them, for example
    // "Memo", a break and "0". Returning null for a category heading makes the view start no drag.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty() || items.first()->data(0, ClassRole).toString().isEmpty())
            return nullptr;
        auto *mime = new QMimeData;
        mime->setData(ObjectMimeType, items.first()->data(0, ClassRole).toString().toUtf8() + '\n' +
                                          QByteArray::number(items.first()->data(0, FlagRole).toInt()));
        return mime;
    }
    QStringList mimeTypes() const override { return {ObjectMimeType}; }
};

// The field list: a field drags onto the page as a text object that prints it.
class FieldList : public QListWidget
{
  public:
    using QListWidget::QListWidget;

  protected:
    // Carries the first item in two forms: the bare field name for the page, and a text form for
    // other drop targets. A field Name gives [<rptDBDataset1."Name">], the same expression that
    // InsertField writes into a text object.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto *mime = new QMimeData;
        mime->setData(FieldMimeType, items.first()->text().toUtf8());
        mime->setText(QStringLiteral("[<%1.\"%2\">]").arg(FieldDataset, items.first()->text()));
        return mime;
    }
    QStringList mimeTypes() const override { return {FieldMimeType}; }
};

// The palette's caption of a category the object kinds register under.
QString CategoryCaption(const QString &category)
{
    // A category without an entry here is shown under its own name, so new object kinds need no
    // change to this table to appear in the palette.
    static const QHash<QString, QString> captions{{QStringLiteral("Barcode"), QStringLiteral("条码")}};
    return captions.value(category, category);
}

QString Millimetres(double units)
{
    return QString::number(UnitsToMm(units), 'f', 1);
}

} // namespace

// One step of the designer: copies of the template before and after, restored whole. The copies share
// the template's pictures.
class SnapshotCommand : public QUndoCommand
{
  public:
    SnapshotCommand(DesignerWindow &window, const QString &text, TemplateCopy before, TemplateCopy after,
                    QStringList selectionBefore, QStringList selectionAfter)
        : QUndoCommand(text), window_(window), before_(std::move(before)), after_(std::move(after)),
          selectionBefore_(std::move(selectionBefore)), selectionAfter_(std::move(selectionAfter))
    {
    }
    void undo() override { window_.Restore(before_, selectionBefore_); }
    // QUndoStack::push calls redo() at once. Without the flag, that first call would load the
    // after copy over the report that already holds the change, and the object pointers that
    // InsertObject or Paste are about to return could be lost.
    void redo() override
    {
        if (first_) {
            first_ = false; // the change was made before the step was pushed
            return;
        }
        window_.Restore(after_, selectionAfter_);
    }

  private:
    DesignerWindow &window_;
    TemplateCopy before_, after_;
    QStringList selectionBefore_, selectionAfter_;
    bool first_ = true;
};

// The order matters. The toolbar comes first because it creates the page and zoom boxes, and the
// inspector and status label must exist before RebuildScene, which refreshes both. FitPage comes
// after RebuildScene because it measures the scene rectangle of the page.
DesignerWindow::DesignerWindow(Report &report, QWidget *parent) : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("rptDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar(layout);

    scene_ = new DesignScene(report_, this);
    view_ = new QGraphicsView(scene_, this);
    view_->setObjectName(QStringLiteral("designView"));
    view_->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view_->setDragMode(QGraphicsView::RubberBandDrag);
    view_->setAcceptDrops(true);
    view_->setAlignment(Qt::AlignCenter);
    view_->setFrameShape(QFrame::NoFrame);
    view_->installEventFilter(this);
    // Both objects are watched because they receive different events: key presses arrive at the
    // view, while painting, resizing and the wheel arrive at its viewport.
    view_->viewport()->installEventFilter(this);

    auto *left = new QTabWidget(this);
    left->setObjectName(QStringLiteral("tabTools"));
    left->addTab(BuildPalette(), QStringLiteral("对象"));
    left->addTab(BuildFieldList(), QStringLiteral("字段"));
    left->addTab(BuildFunctionList(), QStringLiteral("函数"));

    inspector_ = new PropertyInspector(this);
    QStringList datasetNames;
    for (const auto &dataset : report_.Datasets())
        datasetNames << dataset->UserName();
    inspector_->SetDatasetNames(datasetNames);
    connect(inspector_, &PropertyInspector::ValueEdited, this, &DesignerWindow::ApplyInspectorEdit);

    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(left);
    // The view with rulers in millimetres above and to its left.
    auto *canvas = new QWidget(this);
    auto *grid = new QGridLayout(canvas);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    topRuler_ = new Ruler(Qt::Horizontal, view_, canvas);
    leftRuler_ = new Ruler(Qt::Vertical, view_, canvas);
    // The rulers take row 0 and column 0 of the grid and the view takes cell 1,1, so each ruler is
    // exactly as long as the side of the view it measures and the corner between them stays empty.
    grid->addWidget(topRuler_, 0, 1);
    grid->addWidget(leftRuler_, 1, 0);
    grid->addWidget(view_, 1, 1);
    splitter->addWidget(canvas);
    splitter->addWidget(inspector_);
    // Only the canvas has a stretch factor, so extra window width goes to the page and the side
    // panels keep their widths.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 640, 290});
    layout->addWidget(splitter, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(status_);

    // This covers selections made by the operator. Code that rebuilds the scene blocks its signals
    // and has to call these two refreshes itself, directly or by way of Change.
    connect(scene_, &QGraphicsScene::selectionChanged, this, [this] {
        RefreshInspector();
        UpdateStatus();
    });
    connect(scene_, &DesignScene::GeometryEdited, this, &DesignerWindow::CommitItemGeometry);
    connect(scene_, &DesignScene::FieldDropped, this,
            [this](const QString &field, const QPointF &point) { DropField(field, point); });
    connect(scene_, &DesignScene::ObjectDropped, this,
            [this](const QString &className, int flag, const QPointF &point) {
                InsertObject(className, flag, point);
            });
    // The stack changes its clean state on Save, on the first step after it, and when undo or redo
    // comes back to the saved step; the title is worked out again each time.
    connect(&undo_, &QUndoStack::cleanChanged, this, &DesignerWindow::UpdateTitle);

    ui::ResizeToFitScreen(this, QSize(1160, 740));
    RebuildScene({});
    UpdateTitle();
    FitPage(); // again whenever the view gets its size, until the operator picks a zoom
    view_->setFocus();
}

// Runs before the scene and the view exist, so the slots may use scene_ and view_ only when they
// are triggered, not while the bar is being built.
void DesignerWindow::BuildToolBar(QVBoxLayout *layout)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("designerToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    // Creates one toolbar button. SP_CustomBase stands for "no icon" here, and an empty key
    // sequence leaves out both the shortcut and its mention in the tooltip. The object name is
    // what findChild looks up later. The action is returned for callers that need to adjust it.
    const auto action = [&](const QString &name, const QString &text, QStyle::StandardPixmap icon,
                            const QKeySequence &keys, auto slot) {
        QAction *a =
            bar->addAction(icon == QStyle::SP_CustomBase ? QIcon() : style()->standardIcon(icon), text);
        a->setObjectName(name);
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setToolTip(QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText)));
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action(QStringLiteral("actSave"), QStringLiteral("保存"), QStyle::SP_DialogSaveButton, QKeySequence::Save,
           [this] { Save(); });
    bar->addSeparator();
    QAction *undoAction = action(QStringLiteral("actUndo"), QStringLiteral("撤销"), QStyle::SP_ArrowBack,
                                 QKeySequence::Undo, [this] { undo_.undo(); });
    QAction *redoAction = action(QStringLiteral("actRedo"), QStringLiteral("重做"), QStyle::SP_ArrowForward,
                                 QKeySequence::Redo, [this] { undo_.redo(); });
    // Every redo key of the platform, and Ctrl+Y everywhere.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
    // setShortcuts replaces the single key that action() has just set, so the list must hold the
    // standard keys as well.
    redoAction->setShortcuts(redoKeys);
    // An empty stack sends no canUndoChanged or canRedoChanged, so the starting state has to be
    // set by hand; from then on the signals keep both buttons right.
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
    connect(&undo_, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(&undo_, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    action(QStringLiteral("actDelete"), QStringLiteral("删除"), QStyle::SP_TrashIcon, QKeySequence::Delete,
           [this] { DeleteSelection(); });
    action(QStringLiteral("actCopy"), QStringLiteral("复制"), QStyle::SP_CustomBase, QKeySequence::Copy,
           [this] { CopySelection(); });
    action(QStringLiteral("actPaste"), QStringLiteral("粘贴"), QStyle::SP_CustomBase, QKeySequence::Paste,
           [this] { Paste(); });
    action(QStringLiteral("actDuplicate"), QStringLiteral("再制"), QStyle::SP_CustomBase,
           QKeySequence(Qt::CTRL | Qt::Key_D), [this] { DuplicateSelection(); });
    auto *arrangeButton = new QToolButton(bar);
    arrangeButton->setObjectName(QStringLiteral("btnArrange"));
    arrangeButton->setText(QStringLiteral("排列"));
    arrangeButton->setPopupMode(QToolButton::InstantPopup);
    auto *arrangeMenu = new QMenu(arrangeButton);
    // The caption serves twice, as the menu text and as the name of the undo step. It and the
    // operation are captured by value because the menu entries outlive this function.
    const auto arrange = [&](const char *name, const QString &caption,
                             std::function<void(const std::vector<ReportComponent *> &)> operation) {
        QAction *a = arrangeMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this,
                [this, caption, operation] { ArrangeSelection(caption, operation); });
    };
    using Objects = const std::vector<ReportComponent *> &;
    arrange("actAlignLeft", QStringLiteral("左对齐"), [](Objects o) { AlignObjects(o, AlignEdge::Left); });
    arrange("actAlignCenter", QStringLiteral("水平居中对齐"),
            [](Objects o) { AlignObjects(o, AlignEdge::HorizontalCenter); });
    arrange("actAlignRight", QStringLiteral("右对齐"), [](Objects o) { AlignObjects(o, AlignEdge::Right); });
    arrange("actAlignTop", QStringLiteral("顶端对齐"), [](Objects o) { AlignObjects(o, AlignEdge::Top); });
    arrange("actAlignMiddle", QStringLiteral("垂直居中对齐"),
            [](Objects o) { AlignObjects(o, AlignEdge::VerticalCenter); });
    arrange("actAlignBottom", QStringLiteral("底端对齐"),
            [](Objects o) { AlignObjects(o, AlignEdge::Bottom); });
    arrangeMenu->addSeparator();
    arrange("actSpreadHorizontal", QStringLiteral("水平等距分布"),
            [](Objects o) { SpreadObjects(o, SpreadAxis::Horizontal); });
    arrange("actSpreadVertical", QStringLiteral("垂直等距分布"),
            [](Objects o) { SpreadObjects(o, SpreadAxis::Vertical); });
    arrangeMenu->addSeparator();
    arrange("actBringToFront", QStringLiteral("置于顶层"), [](Objects o) { BringToFront(o); });
    arrange("actSendToBack", QStringLiteral("置于底层"), [](Objects o) { SendToBack(o); });
    arrangeButton->setMenu(arrangeMenu);
    bar->addWidget(arrangeButton);
    bar->addSeparator();
    action(QStringLiteral("actPageSetup"), QStringLiteral("页面设置"), QStyle::SP_FileDialogDetailedView,
           QKeySequence(), [this] { OpenPageSetup(); });
    pageBox_ = new QComboBox(bar);
    pageBox_->setObjectName(QStringLiteral("cmbPage"));
    pageBox_->setToolTip(QStringLiteral("要编辑的页面"));
    // activated is sent only when the operator picks an entry, so RebuildScene can refill the box
    // and set its index without coming back into ShowPage. The zoom box relies on the same rule.
    connect(pageBox_, &QComboBox::activated, this, [this](int index) { ShowPage(index); });
    bar->addWidget(pageBox_);
    auto *bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("btnBands"));
    bandButton->setText(QStringLiteral("添加区域"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    for (const auto &[kind, caption] : {std::pair{BandKind::ReportTitle, QStringLiteral("报表标题")},
                                        std::pair{BandKind::PageHeader, QStringLiteral("页眉")},
                                        std::pair{BandKind::MasterData, QStringLiteral("主数据")},
                                        std::pair{BandKind::PageFooter, QStringLiteral("页脚")}}) {
        QAction *add = bandMenu->addAction(caption);
        add->setObjectName(QStringLiteral("actBand") + Band::KindName(kind));
        // The kind is copied into the slot, because the loop's name refers to a pair that is gone
        // by the time the menu is used.
        connect(add, &QAction::triggered, this, [this, kind = kind] { InsertBand(kind); });
    }
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    // The slot finds its own action by object name, since the variable grid has no value yet when
    // the slot is written. triggered has already toggled the check mark, so isChecked() gives the
    // new state.
    QAction *grid = action(
        QStringLiteral("actSnap"), QStringLiteral("对齐网格"), QStyle::SP_CustomBase, QKeySequence(), [this] {
            scene_->SetSnapToGrid(findChild<QAction *>(QStringLiteral("actSnap"))->isChecked());
            scene_->update();
        });
    grid->setCheckable(true);
    // Matches the scene, which starts with snapping on. setChecked sends toggled but not
    // triggered, so the slot above does not run here, where scene_ has not been created yet.
    grid->setChecked(true);
    bar->addSeparator();
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("cmbZoom"));
    zoomBox_->addItem(QStringLiteral("整页"), FitPageItem);
    // The entries show percent and store the factor: 150 is kept as 1.5, which is what SetZoom
    // takes.
    for (int percent : {50, 100, 150, 200, 300, 400})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const double value = zoomBox_->itemData(index).toDouble();
        if (value < 0)
            FitPage();
        else
            SetZoom(value);
    });
    bar->addWidget(zoomBox_);
    bar->addSeparator();
    action(QStringLiteral("actPreview"), QStringLiteral("预览"), QStyle::SP_FileDialogContentsView,
           QKeySequence(), [this] { PreviewReport(); });
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    // Closes by way of reject(), so the question about unsaved changes is asked here too.
    action(QStringLiteral("actClose"), QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, QKeySequence(),
           [this] { reject(); });
}

// Fills the tree from the registered object kinds, so a kind appears once it registers with a
// caption. A double click inserts at the default point; a drag lets the scene report the place
// through ObjectDropped.
QWidget *DesignerWindow::BuildPalette()
{
    palette_ = new PaletteTree(this);
    palette_->setObjectName(QStringLiteral("treeObjects"));
    palette_->setHeaderHidden(true);
    palette_->setDragEnabled(true);
    palette_->setDragDropMode(QAbstractItemView::DragOnly);
    palette_->setIndentation(14);
    QMap<QString, QTreeWidgetItem *> categories;
    for (const ObjectKindInfo &kind : ObjectRegistry::Instance().Kinds()) {
        if (kind.caption.isEmpty())
            continue; // parts of other objects
        // A reference into the map: looking up a new category inserts a null pointer, and the
        // assignment below stores the heading there, so later kinds of the same category find it
        // and no second heading is made.
        QTreeWidgetItem *&category = categories[kind.category];
        if (!category) {
            category = new QTreeWidgetItem(palette_, {CategoryCaption(kind.category)});
            QFont font = category->font(0);
            font.setBold(true);
            category->setFont(0, font);
            // Enabled but not selectable or draggable, so a heading can be opened and closed but
            // not put on the page.
            category->setFlags(Qt::ItemIsEnabled);
        }
        auto *item = new QTreeWidgetItem(category, {kind.caption});
        item->setData(0, ClassRole, kind.className);
        item->setData(0, FlagRole, kind.creationFlag);
        item->setToolTip(0, QStringLiteral("双击插入，或拖到页面上"));
    }
    palette_->expandAll();
    connect(palette_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString className = item->data(0, ClassRole).toString();
        if (!className.isEmpty())
            InsertObject(className, item->data(0, FlagRole).toInt(), DefaultInsertPoint());
    });
    return palette_;
}

// The names are read once, when the window is built. If the report has no data set of this name
// the list stays empty, and the rest of the designer still works.
QWidget *DesignerWindow::BuildFieldList()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *hint = new QLabel(QStringLiteral("%1 的字段：拖到页面上，或双击插入。").arg(FieldDataset), panel);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #555;"));
    layout->addWidget(hint);
    fields_ = new FieldList(panel);
    fields_->setObjectName(QStringLiteral("lstFields"));
    fields_->setDragEnabled(true);
    fields_->setDragDropMode(QAbstractItemView::DragOnly);
    if (Dataset *dataset = report_.FindDataset(FieldDataset))
        fields_->addItems(dataset->FieldNames());
    connect(fields_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { InsertField(item->text(), DefaultInsertPoint()); });
    layout->addWidget(fields_, 1);
    return panel;
}

// Shows the report's own functions under their categories and the built-in ones under one common
// heading. Selecting a function shows its help below the tree; a double click appends a call to
// the selected text object.
QWidget *DesignerWindow::BuildFunctionList()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    functions_ = new QTreeWidget(panel);
    functions_->setObjectName(QStringLiteral("treeFunctions"));
    functions_->setHeaderHidden(true);
    functions_->setIndentation(14);
    QMap<QString, QTreeWidgetItem *> categories;
    const auto add = [&](const QString &category, const QString &name, const QString &declaration,
                         const QString &description) {
        QTreeWidgetItem *&parent = categories[category];
        if (!parent) {
            parent = new QTreeWidgetItem(functions_, {category});
            QFont font = parent->font(0);
            font.setBold(true);
            parent->setFont(0, font);
        }
        auto *item = new QTreeWidgetItem(parent, {name});
        item->setData(0, ClassRole, name);
        // The help is stored as ready HTML. Declaration and description are escaped first, since a
        // "<" or "&" in them would otherwise be read as markup.
        item->setData(
            0, FlagRole,
            QStringLiteral("<b>%1</b><br/>%2").arg(declaration.toHtmlEscaped(), description.toHtmlEscaped()));
    };
    for (const UserFunction &function : report_.Functions())
        add(function.category, function.name, function.declaration, function.description);
    // Takes the name out of a declaration: "function Copy(s: String)" gives "Copy". A declaration
    // that does not begin with the word function gives an empty name, and a double click on such a
    // row does nothing.
    static const QRegularExpression name(QStringLiteral("^\\s*function\\s+(\\w+)"));
    for (const QString &declaration : BuiltinFunctionDeclarations())
        add(QStringLiteral("常用函数"), name.match(declaration).captured(1), declaration, QString());
    functions_->expandAll();
    layout->addWidget(functions_, 3);
    functionHelp_ = new QTextBrowser(panel);
    functionHelp_->setObjectName(QStringLiteral("txtFunctionHelp"));
    functionHelp_->setMaximumHeight(110);
    functionHelp_->setPlaceholderText(QStringLiteral("选择函数查看说明；双击插入到选中的文本对象。"));
    layout->addWidget(functionHelp_, 1);
    // Headings have no help text, and item is null when nothing is current; both empty the pane,
    // which then shows its placeholder hint again.
    connect(functions_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        functionHelp_->setHtml(item ? item->data(0, FlagRole).toString() : QString());
    });
    connect(functions_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item->data(0, ClassRole).toString().isEmpty())
            InsertFunction(item->data(0, ClassRole).toString());
    });
    return panel;
}

void DesignerWindow::UpdateTitle()
{
    const QString file =
        report_.FileName().isEmpty() ? QStringLiteral("未命名") : QFileInfo(report_.FileName()).fileName();
    setWindowTitle(
        QStringLiteral("标签设计 - %1%2").arg(file, IsModified() ? QStringLiteral(" *") : QString()));
}

// Names rather than pointers, because an undo step must find its selection again after Restore has
// loaded a copy and the old objects may be gone.
QStringList DesignerWindow::SelectionNames() const
{
    QStringList names;
    for (ReportComponent *object : scene_->SelectedObjects())
        names << object->name;
    return names;
}

// Tells whether a copy can be written and read back without loss. The last copy that passed is
// remembered, so the costly check is skipped when the template has not changed since the previous
// step. A copy that fails is not remembered.
bool DesignerWindow::IsFaithfulCopy(const TemplateCopy &copy)
{
    if (copy == faithfulCopy_)
        return true;
    if (!CheckWrittenTemplate(report_, copy).isEmpty())
        return false;
    faithfulCopy_ = copy;
    return true;
}

// The way edits reach the template: copy, run mutate, copy again, check, push. Returns false only
// when the change was refused and the earlier copy restored; pointers to objects from before or
// from within mutate must then no longer be used. A change that alters nothing returns true and
// adds no step.
bool DesignerWindow::Change(const QString &text, const std::function<void()> &mutate)
{
    TemplateCopy before = CopyTemplate(report_);
    if (before == faithfulCopy_)
        before = faithfulCopy_; // the last step's copy after: one XML for both steps
    // Worked out before mutate runs, because it decides what happens to a bad result: going back
    // makes sense only if the earlier state can itself be read back.
    const bool beforeFaithful = IsFaithfulCopy(before);
    const QStringList selectionBefore = SelectionNames();
    mutate();
    TemplateCopy after = CopyTemplate(report_);
    // The template is the same, but the items or the inspector may show something else, such as a
    // drag too small to count or a value that was not accepted; both are set back to what the
    // objects hold.
    if (after == before) {
        scene_->SyncAll();
        RefreshInspector();
        return true;
    }
    // Undo and redo read these copies back: a step whose copy would not come back whole is not taken.
    const QString problem = CheckWrittenTemplate(report_, after);
    if (!problem.isEmpty()) {
        if (beforeFaithful) {
            Restore(before, selectionBefore);
            QMessageBox::information(this, Caption,
                                     QStringLiteral("此修改无法保存，已撤消（%1）：%2").arg(text, problem));
            return false;
        }
        // There is no sound copy to go back to: the change stays, and saving names the problem.
        scene_->SyncAll();
        RefreshInspector();
        QMessageBox::information(this, Caption, QStringLiteral("模板中有无法保存的内容，请更正：") + problem);
        return true;
    }
    // Assigned before after is moved into the command. The next Change finds its before copy equal
    // to this one and so needs no second check.
    faithfulCopy_ = after;
    // The objects may have been replaced: the scene is built again and keeps the selection by name.
    const QStringList selectionAfter = SelectionNames();
    undo_.push(new SnapshotCommand(*this, text, std::move(before), std::move(after), selectionBefore,
                                   selectionAfter));
    scene_->SyncAll();
    RefreshInspector();
    UpdateStatus();
    return true;
}

// Puts the report back to a stored copy, for undo, redo and a refused change. The items point
// straight at the report's objects, so the scene has to be built anew after the load, with the
// selection found by name.
void DesignerWindow::Restore(const TemplateCopy &copy, const QStringList &selection)
{
    // Read into a spare report first: a copy that does not read leaves the template as it is.
    Report trial;
    if (!trial.LoadFromCopy(copy)) {
        QMessageBox::information(this, Caption, QStringLiteral("无法恢复到这一步：保存的副本无法读取。"));
        return;
    }
    report_.LoadFromCopy(copy);
    RebuildScene(selection);
}

void DesignerWindow::RebuildScene(const QStringList &selection)
{
    // Undoing the step that added a page can leave the index past the last page; the first page is
    // shown then. With no pages the index is 0, the box is empty and the scene gets a null page.
    const auto &pages = report_.Pages();
    if (pageIndex_ >= static_cast<int>(pages.size()))
        pageIndex_ = 0;
    {
        const QSignalBlocker pageBlocker(pageBox_);
        pageBox_->clear();
        for (size_t i = 0; i < pages.size(); ++i)
            pageBox_->addItem(QStringLiteral("第 %1 页").arg(i + 1));
        pageBox_->setCurrentIndex(pageIndex_);
        pageBox_->setEnabled(pages.size() > 1);
    }
    // Rebuilding clears and sets the selection, which would run the selection slot while items are
    // half made. The signals are held back, and the inspector and status line are refreshed once
    // at the end.
    const QSignalBlocker blocker(scene_);
    scene_->Rebuild(pages.empty() ? nullptr : pages[static_cast<size_t>(pageIndex_)].get(), selection);
    RefreshInspector();
    UpdateStatus();
}

// Shows properties only when exactly one object is selected; with none or several the inspector is
// emptied. Called after each change too, so that a value the object adjusted or refused is shown
// as it really is.
void DesignerWindow::RefreshInspector()
{
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    const PropertyList properties = selected.size() == 1 ? selected.front()->Properties() : PropertyList{};
    // DataField offers the fields of the data set the object names (the label's rows when it names none).
    const std::optional<Property> datasetName = FindProperty(properties, QStringLiteral("DataSet"));
    Dataset *dataset = datasetName ? report_.FindDataset(datasetName->Value().toString()) : nullptr;
    if (!dataset)
        dataset = report_.FindDataset(FieldDataset);
    inspector_->SetFieldNames(dataset ? dataset->FieldNames() : QStringList());
    inspector_->ShowProperties(properties);
}

void DesignerWindow::UpdateStatus()
{
    const std::vector<ObjectItem *> selected = scene_->SelectedItems();
    if (selected.size() == 1) {
        const ObjectItem *item = selected.front();
        // Taken from the item, not the object, and measured from the holder's corner: a holder at
        // 40,40 and an item at 60,50 give left 20 and top 10, which are then shown in millimetres.
        const QRectF rect = item->SceneRect().translated(-item->ParentRect().topLeft());
        status_->setText(QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 (mm)")
                             .arg(item->Object()->name, Millimetres(rect.left()), Millimetres(rect.top()),
                                  Millimetres(rect.width()), Millimetres(rect.height())));
    } else if (selected.size() > 1) {
        status_->setText(QStringLiteral("已选 %1 个对象").arg(selected.size()));
    } else {
        status_->setText(QStringLiteral("拖动对象或字段到页面上；选中对象后在右侧修改属性。"));
    }
    // Objects that reach outside the label are cut off when printed: the operator is told which.
    QStringList outside;
    // Looks at all objects of the page whatever is selected, so the warning stays until the last
    // one is back inside the label.
    if (const Page *page = scene_->CurrentPage())
        for (const ReportComponent *object : ObjectsOutside(*page))
            outside << object->name;
    if (!outside.isEmpty())
        status_->setText(status_->text() + QStringLiteral("    ⚠ 超出标签范围：") +
                         outside.join(QStringLiteral("、")));
    status_->setStyleSheet(outside.isEmpty() ? QStringLiteral("color: #444; border-top: 1px solid #ccc;")
                                             : QStringLiteral("color: #b00000; border-top: 1px solid #ccc;"));
}

QPointF DesignerWindow::DefaultInsertPoint() const
{
    // Objects inserted without a place go into the master band, each a little below the last one.
    ReportComponent *container = scene_->ContainerAt(QPointF(-1e6, -1e6));
    // The far-off point above lies in no band, so ContainerAt gives its fallback holder. The
    // offset grows with each insertion and starts again after eight: a count of 0 gives 2 mm, 7
    // gives 16 mm, and 8 gives 2 mm again.
    const QRectF rect = scene_->ContainerRect(container);
    const double step = MmToUnits(2);
    const int n = insertCount_ % 8;
    return rect.topLeft() + QPointF(step * (1 + n), step * (1 + n));
}

// Creates an object of a registered class, names it, places it in the holder under the point and
// selects it. Returns null when there is no page, when the registry does not know the class, or
// when Change refuses the result. The returned object belongs to its holder.
ReportComponent *DesignerWindow::InsertObject(const QString &className, int flag, const QPointF &scenePoint)
{
    if (!scene_->CurrentPage())
        return nullptr;
    ReportComponent *created = nullptr;
    const bool taken = Change(QStringLiteral("插入对象"), [&] {
        std::unique_ptr<ReportComponent> object = ObjectRegistry::Instance().Create(className, flag);
        if (!object)
            return;
        ReportComponent *container = scene_->ContainerAt(scenePoint);
        const QRectF parentRect = scene_->ContainerRect(container);
        // The engine's own kinds are named after their class, every other kind is a barcode.
        const QString className = object->ClassName();
        const bool builtin = QStringList{QStringLiteral("Memo"), QStringLiteral("Picture"),
                                         QStringLiteral("Line"), QStringLiteral("Rectangle")}
                                 .contains(className);
        object->name = report_.CreateUniqueName(builtin ? className : QStringLiteral("Barcode"));
        // The default size applies only when the new object brings neither width nor height. A
        // Line gets height 0 and so starts out horizontal.
        if (object->width <= 0 && object->height <= 0) {
            object->width = DefaultMemoWidth;
            object->height = className == QLatin1String("Line") ? 0 : DefaultMemoHeight;
        }
        // Positions are stored relative to the holder, and the grid starts at the holder's corner:
        // a drop at x 130 in a band that begins at 40 is 90, which is then snapped.
        object->left = scene_->Snap(scenePoint.x() - parentRect.left());
        object->top = scene_->Snap(scenePoint.y() - parentRect.top());
        created = container->AddChild(std::move(object));
        ++insertCount_;
        // Selecting the new object would otherwise fire the selection slot in the middle of the
        // change. Change refreshes the inspector afterwards, and it reads the selection after this
        // rebuild, so redo selects the new object again.
        const QSignalBlocker blocker(scene_);
        scene_->Rebuild(scene_->CurrentPage(), {created->name});
    });
    // A refused change has freed what it made.
    return taken ? created : nullptr;
}

ReportComponent *DesignerWindow::InsertField(const QString &field, const QPointF &scenePoint)
{
    if (!scene_->CurrentPage())
        return nullptr;
    ReportComponent *created = nullptr;
    const bool taken = Change(QStringLiteral("插入字段"), [&] {
        ReportComponent *container = scene_->ContainerAt(scenePoint);
        const QRectF parentRect = scene_->ContainerRect(container);
        auto memo = std::make_unique<MemoView>();
        memo->name = report_.CreateUniqueName(QStringLiteral("Memo"));
        memo->text = QStringLiteral("[<%1.\"%2\">]").arg(FieldDataset, field);
        memo->left = scene_->Snap(scenePoint.x() - parentRect.left());
        memo->top = scene_->Snap(scenePoint.y() - parentRect.top());
        // Uses the room left to the holder's right edge, at most 120 units and at least 5 mm. With
        // 200 units left the width is 120; close to the edge the lower limit wins, and the text
        // may reach past it.
        memo->width = std::min(DefaultMemoWidth, std::max(MmToUnits(5), parentRect.right() - scenePoint.x()));
        memo->height = DefaultMemoHeight;
        created = container->AddChild(std::move(memo));
        ++insertCount_;
        const QSignalBlocker blocker(scene_);
        scene_->Rebuild(scene_->CurrentPage(), {created->name});
    });
    // A refused change has freed what it made.
    return taken ? created : nullptr;
}

// A drop on an object that has both DataSet and DataField binds that object; a drop elsewhere, on
// empty paper included, creates a text object. No object under the point gives an empty property
// list and so takes the second way.
void DesignerWindow::DropField(const QString &field, const QPointF &scenePoint)
{
    ReportComponent *target = scene_->ObjectAt(scenePoint);
    const PropertyList properties = target ? target->Properties() : PropertyList{};
    const std::optional<Property> dataSet = FindProperty(properties, QStringLiteral("DataSet"));
    const std::optional<Property> dataField = FindProperty(properties, QStringLiteral("DataField"));
    // Only an object bound by data set and field takes the field; on anything else it becomes a text.
    if (!dataSet || !dataField) {
        InsertField(field, scenePoint);
        return;
    }
    Change(QStringLiteral("绑定字段 %1").arg(field), [&] {
        // The two properties write through to the target, which they were read from. The rebuild
        // then gives it a new item and leaves it selected.
        dataSet->SetValue(FieldDataset);
        dataField->SetValue(field);
        const QSignalBlocker blocker(scene_);
        scene_->Rebuild(scene_->CurrentPage(), {target->name});
    });
}

void DesignerWindow::ApplyInspectorEdit(const QString &path, const QVariant &value)
{
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    if (selected.size() != 1)
        return;
    // Applied once the editor is closed, to the object it edited: the click that ends an edit may choose
    // another object first.
    QMetaObject::invokeMethod(
        this,
        [this, object = selected.front(), name = selected.front()->name, path, value] {
            // By the time this runs the object may have been deleted, so its address is looked up
            // among the live objects before its name is read. The name is compared as well,
            // because a new object could have been created at the same address.
            const std::vector<ReportComponent *> all = report_.AllObjects();
            if (std::ranges::find(all, object) != all.end() && object->name == name)
                SetProperty(object, path, value);
        },
        Qt::QueuedConnection);
}

bool DesignerWindow::SetProperty(const QString &path, const QVariant &value)
{
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    return selected.size() == 1 && SetProperty(selected.front(), path, value);
}

// Checks names and expressions before anything is changed, then sets the value as one undo step.
// When a check fails, the inspector is refreshed so that the editor shows the old value again.
bool DesignerWindow::SetProperty(ReportComponent *object, const QString &path, const QVariant &value)
{
    if (path == QLatin1String("Name")) {
        const QString name = value.toString().trimmed();
        static const QRegularExpression valid(
            QStringLiteral("^[A-Za-z_\\x{4e00}-\\x{9fff}][\\w\\x{4e00}-\\x{9fff}]*$"));
        ReportComponent *other = report_.FindObject(name);
        // A name starts with a Latin letter, an underscore or a Chinese character and goes on with
        // word characters: "Memo1" passes, "1Memo" and an empty name do not. An object may be
        // given the name it already has.
        if (!valid.match(name).hasMatch() || (other && other != object)) {
            QMessageBox::information(this, Caption, QStringLiteral("对象名称无效或已被使用：%1").arg(name));
            RefreshInspector();
            return false;
        }
    }
    // An expression is checked when it is entered, not first found on the printed labels.
    if (const std::optional<Property> property = FindProperty(object->Properties(), path);
        property && property->kind == PropertyKind::Expression && !value.toString().trimmed().isEmpty()) {
        // Parsed only to find errors; the result is dropped. A blank expression does not get here
        // and is accepted, so a binding can be cleared.
        try {
            ParseExpression(value.toString());
        } catch (const ExpressionError &error) {
            QMessageBox::information(
                this, Caption,
                QStringLiteral("表达式有误：%1\n%2\n\n绑定字段可在 DataSet、DataField 中选择，或写成 "
                               "<%3.\"字段名\">。")
                    .arg(value.toString(), error.Message(), FieldDataset));
            RefreshInspector();
            return false;
        }
    }
    // The object chosen stays chosen, under a new name too; a choice made since the edit stays as it is.
    const bool chosen = scene_->SelectedObjects() == std::vector<ReportComponent *>{object};
    // Taken before the change, for the case that another object has been selected since. When the
    // edited object is still the selected one, its name is read after SetValue instead, because a
    // rename would make this list out of date.
    const QStringList selection = SelectionNames();
    QString refused;
    const bool taken = Change(QStringLiteral("修改属性 %1").arg(path), [&] {
        const std::optional<Property> property = FindProperty(object->Properties(), path);
        if (!property || property->ReadOnly())
            return;
        try {
            property->SetValue(value);
        } catch (const PropertyError &error) {
            // Kept for later: a message box opened here would run an event loop in the middle of
            // the change, before the scene has been rebuilt. It is shown once Change has put the
            // old value back into the inspector.
            refused = error.Message();
        }
        // A new structure (another symbology, another preset) needs new items for the object.
        const QSignalBlocker blocker(scene_);
        scene_->Rebuild(scene_->CurrentPage(), chosen ? QStringList{object->name} : selection);
    });
    if (!refused.isEmpty()) {
        QMessageBox::information(this, Caption, QStringLiteral("属性值无效！详细信息：") + refused);
        return false;
    }
    return taken;
}

void DesignerWindow::DeleteSelection()
{
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    if (selected.empty())
        return;
    Change(QStringLiteral("删除对象"), [&] {
        const QSignalBlocker blocker(scene_);
        // The items are deselected while their objects still exist. The loop works on the list
        // taken earlier, so clearing the selection does not shorten it. An object without a parent
        // is left where it is.
        scene_->clearSelection();
        for (ReportComponent *object : selected)
            if (object->Parent())
                object->Parent()->TakeChild(object);
        scene_->Rebuild(scene_->CurrentPage());
    });
}

void DesignerWindow::CopySelection()
{
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    if (selected.empty())
        return;
    // Written in the designer's own format only, so Paste can rebuild whole objects from it. The
    // clipboard takes over the mime data, which must not be deleted here. With nothing selected
    // the clipboard keeps what it had.
    auto *mime = new QMimeData;
    mime->setData(ObjectsMimeType, WriteObjects({selected.begin(), selected.end()}));
    QApplication::clipboard()->setMimeData(mime);
}

// Reads the objects before Change begins, so content that cannot be read makes no undo step.
// Returns the pasted objects, owned by their holder, or an empty list when nothing was pasted or
// the change was refused.
std::vector<ReportComponent *> DesignerWindow::Paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(ObjectsMimeType) || !scene_->CurrentPage())
        return {};
    QString error;
    std::vector<std::unique_ptr<ReportComponent>> objects = ReadObjects(mime->data(ObjectsMimeType), error);
    if (objects.empty())
        return {};
    // Into the band of the selection (or the label), a little below and right of the originals.
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    ReportComponent *container = !selected.empty() && selected.front()->Parent()
                                     ? selected.front()->Parent()
                                     : scene_->ContainerAt(DefaultInsertPoint());
    std::vector<ReportComponent *> pasted;
    const bool taken = Change(QStringLiteral("粘贴"), [&] {
        QStringList names;
        for (auto &object : objects) {
            // Each copy is named after the one before it has been added, so CopyName is given a
            // report that already holds the earlier copies of this paste.
            object->name = CopyName(report_, object->name);
            object->left += MmToUnits(2);
            object->top += MmToUnits(2);
            pasted.push_back(container->AddChild(std::move(object)));
            names << pasted.back()->name;
        }
        const QSignalBlocker blocker(scene_);
        scene_->Rebuild(scene_->CurrentPage(), names);
    });
    // Gives the keyboard back to the page, where the arrow keys move the selected copies.
    view_->setFocus();
    if (!taken)
        return {}; // freed with the refused change
    return pasted;
}

// Works through the clipboard, so copying a selection this way replaces what the clipboard held.
std::vector<ReportComponent *> DesignerWindow::DuplicateSelection()
{
    CopySelection();
    return Paste();
}

void DesignerWindow::ArrangeSelection(
    const QString &text, const std::function<void(const std::vector<ReportComponent *> &)> &operation)
{
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    if (selected.empty())
        return;
    const QStringList names = SelectionNames();
    Change(text, [&] {
        operation(selected);
        const QSignalBlocker blocker(scene_);
        scene_->Rebuild(scene_->CurrentPage(), names); // the drawing order may have changed
    });
}

// Moves by the given distance without snapping the result, so objects that stand off the grid keep
// their offset. It writes through the Left and Top properties, which every object that can be
// selected must therefore have. The items follow when Change calls SyncAll.
void DesignerWindow::MoveSelection(double dx, double dy)
{
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    if (selected.empty())
        return;
    Change(QStringLiteral("移动对象"), [&] {
        for (ReportComponent *object : selected) {
            PropertyList properties = object->Properties();
            FindProperty(properties, QStringLiteral("Left"))->SetValue(object->left + dx);
            FindProperty(properties, QStringLiteral("Top"))->SetValue(object->top + dy);
        }
    });
}

// During a drag only the items move; here their rectangles are written to the objects, as one undo
// step for the whole selection. Item rectangles are in scene units, so the holder's corner is
// subtracted first.
void DesignerWindow::CommitItemGeometry()
{
    const std::vector<ObjectItem *> selected = scene_->SelectedItems();
    if (selected.empty())
        return;
    Change(QStringLiteral("移动或改变大小"), [&] {
        for (ObjectItem *item : selected) {
            ReportComponent *object = item->Object();
            const QRectF rect = item->SceneRect();
            PropertyList properties = object->Properties();
            // An aligned object gets its horizontal place from its alignment, so the position
            // shown by the item is not stored as its own Left.
            if (object->align == ObjectAlign::None)
                FindProperty(properties, QStringLiteral("Left"))
                    ->SetValue(rect.left() - item->ParentRect().left());
            FindProperty(properties, QStringLiteral("Top"))->SetValue(rect.top() - item->ParentRect().top());
            // Width is compared with the width the object shows in its holder, which alignment can
            // make different from the stored one. The tolerance of 0.01 keeps a plain move from
            // writing a size: a difference of 0.004 from rounding is ignored.
            if (std::abs(rect.width() - object->BoundsIn(item->ParentRect()).width()) > 0.01)
                FindProperty(properties, QStringLiteral("Width"))->SetValue(rect.width());
            if (std::abs(rect.height() - object->height) > 0.01)
                FindProperty(properties, QStringLiteral("Height"))->SetValue(rect.height());
        }
    });
}

void DesignerWindow::InsertFunction(const QString &name)
{
    const std::vector<ReportComponent *> selected = scene_->SelectedObjects();
    auto *memo = selected.size() == 1 ? dynamic_cast<MemoView *>(selected.front()) : nullptr;
    if (!memo) {
        QMessageBox::information(this, Caption, QStringLiteral("请先选中一个文本对象。"));
        return;
    }
    // Appends an empty call to the end of the text: "No. " with Copy becomes "No. [Copy()]". The
    // arguments are left for the operator to fill in.
    Change(QStringLiteral("插入函数"), [&] { memo->text += QStringLiteral("[%1()]").arg(name); });
}

Band *DesignerWindow::InsertBand(BandKind kind)
{
    Page *page = scene_->CurrentPage();
    if (!page)
        return nullptr;
    Band *created = nullptr;
    const bool taken = Change(QStringLiteral("添加区域"), [&] {
        created = report_.CreateBand(page, kind);
        // A master band on label stock is as high as one label, so that one row of data fills one
        // label; on plain paper it starts at 30 mm. The other kinds start at 8 mm.
        created->height = kind == BandKind::MasterData
                              ? MmToUnits(page->IsLabelStock() ? page->labelHeight : 30)
                              : MmToUnits(8);
        if (kind == BandKind::MasterData)
            created->datasetName = FieldDataset;
        const QSignalBlocker blocker(scene_);
        scene_->Rebuild(page, SelectionNames());
    });
    // A refused change has freed what it made.
    return taken ? created : nullptr;
}

// A report without pages first gets one with a master band, as an undo step of its own; cancelling
// the dialog afterwards leaves that page in place. The settings themselves form a second step.
void DesignerWindow::OpenPageSetup()
{
    Page *page = scene_->CurrentPage();
    if (!page) {
        Change(QStringLiteral("新建页面"), [&] {
            Page *created = report_.AddPage();
            report_.CreateBand(created, BandKind::MasterData)->datasetName = FieldDataset;
        });
        // Change only updates the items of the page the scene already has. The scene must be
        // rebuilt to take up the new page, otherwise CurrentPage() would still be null.
        RebuildScene({});
        page = scene_->CurrentPage();
    }
    PageSetupDialog dialog(*page, report_.printOptions, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Change(QStringLiteral("页面设置"), [&] {
        dialog.Apply(*page, report_.printOptions);
        // Runs after Apply, because the printable width follows from the new paper size and
        // margins.
        for (Band *band : page->Bands())
            band->width = page->PrintableRect().width();
        const QSignalBlocker blocker(scene_);
        scene_->Rebuild(page, SelectionNames());
    });
    // The paper may have a new size, so the old zoom no longer suits it. This also turns automatic
    // fitting on again.
    FitPage();
}

void DesignerWindow::PreviewReport()
{
    ShowReport(report_, this);
}

// Returns false when the operator cancels the file dialog or the writing fails; reject() then
// keeps the window open. A file name is asked for only while the report has none.
bool DesignerWindow::Save()
{
    QString path = report_.FileName();
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("保存模板"), QString(),
                                            QStringLiteral("标签模板(*.lbt)"), nullptr,
                                            QFileDialog::DontUseNativeDialog);
        if (path.isEmpty())
            return false;
        // "a" becomes "a.lbt", while "a.LBT" stays as it is because case is ignored.
        if (!path.endsWith(QLatin1String(".lbt"), Qt::CaseInsensitive))
            path += QStringLiteral(".lbt");
    }
    const QString error = report_.SaveToFile(path);
    if (!error.isEmpty()) {
        QMessageBox::information(this, Caption, QStringLiteral("保存失败！详细信息：") + error);
        return false;
    }
    // Set only after the file was written, so a failed first save leaves the report unnamed and
    // the next attempt asks again.
    report_.SetFileName(path);
    undo_.setClean();
    // Needed besides setClean, which sends no signal when the stack was already clean, as when an
    // unchanged report is saved for the first time and gets its name.
    UpdateTitle();
    return true;
}

// Sets a fixed zoom and ends automatic fitting, so later resizes of the window leave it alone. The
// factor is kept between 0.1 and 8, and the box shows the limited value.
void DesignerWindow::SetZoom(double zoom)
{
    fitting_ = false;
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    view_->setTransform(QTransform::fromScale(zoom_, zoom_));
    ShowZoomInBox(*zoomBox_, zoom_, zoom_);
    scene_->update();
}

void DesignerWindow::FitPage()
{
    // Set before the test for an empty scene, so that the next resize of the view tries again.
    fitting_ = true;
    ShowZoomInBox(*zoomBox_, FitPageItem, zoom_);
    const QRectF rect = scene_->sceneRect();
    if (rect.isEmpty())
        return;
    // Leaves 16 pixels free in each direction and takes the smaller ratio so the whole page fits:
    // a viewport of 816 by 616 and a page of 400 by 600 give the lesser of 2 and 1, so 1. Fitting
    // stops at 4, which keeps a small label from filling the screen.
    const QSize available = view_->viewport()->size() - QSize(16, 16);
    const double zoom = std::min(available.width() / rect.width(), available.height() / rect.height());
    zoom_ = std::clamp(zoom, 0.1, 4.0);
    view_->setTransform(QTransform::fromScale(zoom_, zoom_));
}

bool DesignerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_->viewport() && event->type() == QEvent::Paint) {
        // Zooming and scrolling repaint the view: the rulers follow.
        topRuler_->update();
        leftRuler_->update();
    }
    // Only while fitting is on; a zoom chosen by the operator survives the resize. The event still
    // goes on to the view.
    if (watched == view_->viewport() && event->type() == QEvent::Resize && fitting_) {
        FitPage();
    } else if (const std::optional<double> zoom = CtrlWheelZoom(*event, zoom_);
               watched == view_->viewport() && zoom) {
        // Returning true keeps the wheel event from the view, which would scroll the page as well
        // as zoom it.
        SetZoom(*zoom);
        return true;
    } else if (watched == view_ && event->type() == QEvent::KeyPress) {
        // The view would scroll with the arrows; with objects selected they move the objects.
        auto *key = static_cast<QKeyEvent *>(event);
        // With nothing selected the arrows go on to the view and scroll it; the same holds for
        // keys that are not arrows.
        if (!scene_->SelectedObjects().empty() && MoveSelectionByKey(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// An index outside the pages, or the page already shown, is ignored, so choosing the current page
// again does not lose the selection. Undo steps are kept, as they cover the whole report and not
// one page.
void DesignerWindow::ShowPage(int index)
{
    if (index < 0 || index >= static_cast<int>(report_.Pages().size()) || index == pageIndex_)
        return;
    pageIndex_ = index;
    RebuildScene({});
    if (fitting_)
        FitPage();
}

void DesignerWindow::SelectObject(ReportComponent *object)
{
    scene_->SelectObjects({object});
}

// Moves by one grid step while snapping is on and by one report unit otherwise. Returns true for
// each arrow key, even when nothing is selected, so the caller treats the key as used.
bool DesignerWindow::MoveSelectionByKey(int key)
{
    const double step = scene_->SnapToGrid() ? scene_->GridStep() : 1;
    switch (key) {
    case Qt::Key_Left:
        MoveSelection(-step, 0);
        return true;
    case Qt::Key_Right:
        MoveSelection(step, 0);
        return true;
    case Qt::Key_Up:
        MoveSelection(0, -step);
        return true;
    case Qt::Key_Down:
        MoveSelection(0, step);
        return true;
    default:
        return false;
    }
}

// Gets the keys that the focused widget did not use. Those that are not arrows go to QDialog,
// where Escape leads to reject() and its question.
void DesignerWindow::keyPressEvent(QKeyEvent *event)
{
    if (!MoveSelectionByKey(event->key()))
        QDialog::keyPressEvent(event);
}

// The close button of the toolbar, Escape and the window's own close button all end up here. The
// window stays open when the operator cancels or when the save he asked for does not succeed.
void DesignerWindow::reject()
{
    if (IsModified()) {
        const auto answer =
            QMessageBox::question(this, QuestionCaption, QStringLiteral("模板已修改，是否保存？"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !Save()))
            return;
    }
    QDialog::reject();
}

QString DesignerWindow::StatusText() const
{
    return status_->text();
}

// Blocks until the window is closed. The caller's report is edited in place, so answering No to
// the save question leaves the file as it was but does not take the edits out of the report
// object.
void DesignReport(Report &report, QWidget *parent)
{
    DesignerWindow window(report, parent);
    window.exec();
}

} // namespace report
