/*
 * Drives an import in three steps: choose workbook and sheet, match fields to sheet columns, then
 * store the records and list the results; a fourth tab shows the naming rules. Reading and storing
 * run on loader threads, which take copies of the control values and hand back to the form through
 * QueueSync. The matching step sets sheet_ and fills the mapping grid, and the import step reads
 * both, so it cannot come first. A count of running threads holds back the step buttons and
 * closing, and cancel_ is shared with the import thread.
 */
#include "import/ImportWizard.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "import/ColumnMatching.h"
#include "import/ImportResultFiles.h"
#include "import/ImportRun.h"
#include "platform/db/MemTable.h"
#include "platform/ui/ShellOpen.h"
#include "settings/GridLayoutStore.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"
#include "uikit/WaitOverlay.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The values are tab positions: they must follow the order of the addTab calls in BuildForm,
// because ShowStep passes them straight to the tab widget.
enum Page { Step1Page = 0, Step2Page = 1, Step3Page = 2, RulesPage = 3 };

QLabel *NamedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Builds the grid used by both the mapping page and the rules page. It starts without rows, and
// only the first column has a set width because the last one stretches.
QTableWidget *ValueGrid(const QString &name, int keyWidth, QWidget *parent)
{
    auto *grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({QStringLiteral("系统字段"), QStringLiteral("文件字段")});
    grid->setColumnWidth(0, keyWidth);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next control instead of walking its cells; Up and Down move the row.
    grid->setTabKeyNavigation(false);
    return grid;
}

// A read-only report list of one column.
QTreeWidget *ResultList(const QString &name, const QString &columnTitle, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(1);
    list->setHeaderLabels({columnTitle});
    list->setColumnWidth(0, 270);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without this policy the list would not emit customContextMenuRequested, which BuildForm
    // connects to the export menu.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setToolTip(QStringLiteral("单击右键操作更多......"));
    return list;
}

// Leaves out the editable flag, so the text stays fixed whatever edit triggers the grid has, while
// the row can still be selected.
QTableWidgetItem *ReadOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TFrm_AA_InputData1::TFrm_AA_InputData1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_AA_InputData1"));
    setWindowTitle(QStringLiteral("导入数据"));
    setMinimumSize(835, 500);
    // SpeedButton1Click calls this with the wizard as owner; an empty path means that nothing was
    // chosen.
    chooseWorkbook = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(),
                                            QStringLiteral("Excel文件(*.xls,*.xlsx) (*.xls *.xlsx)"));
    };
    BuildForm();
}

namespace
{

// The operator's own column captions of the list grid, or the shipped ones when he has none.
std::vector<LayoutCaption> LayoutCaptions(const QString &gridName)
{
    // Called on the loader thread, so it works on a local table and touches no widget.
    db::MemTable rows;
    LoadListColumns(gridName, rows);
    std::vector<LayoutCaption> layout;
    for (rows.First(); !rows.Eof(); rows.Next())
        layout.push_back(
            {rows.FieldByName(u"d_colcaption").AsString(), rows.FieldByName(u"m_colcaption").AsString()});
    return layout;
}

} // namespace

// The kind is set before the first show because FormShow takes the title and the category from it.
// The owner deletes the wizard as its child; with a null owner that falls to the caller.
QDialog *MakeImportWizard(QWidget *owner, ImportKind kind)
{
    auto *wizard = new TFrm_AA_InputData1(owner);
    wizard->SetImportKind(kind);
    return wizard;
}

// Does not wait for a running thread. The flag has shared ownership, so the import can still read
// it after the wizard is gone; it is null until a first import has started.
TFrm_AA_InputData1::~TFrm_AA_InputData1()
{
    if (cancel_)
        cancel_->store(true); // a run still going stops at its next record; it holds its own data
}

// Only stores the kind. The category box and the window title follow at the next FormShow.
void TFrm_AA_InputData1::SetImportKind(ImportKind kind)
{
    importKind_ = kind;
}

// Creates all controls once. The page and button signals are connected at the end, so adding the
// tabs runs none of their handlers.
void TFrm_AA_InputData1::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    label1_ = NamedLabel(QStringLiteral("Label1"),
                         QStringLiteral("    说明：通过Excel文件数据快速导入到系统中！"), this);
    layout->addWidget(label1_);

    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pageControl1_, 1);

    // Step 1: workbook and worksheet.
    tabSheet1_ = new QWidget;
    tabSheet1_->setObjectName(QStringLiteral("TabSheet1"));
    auto *grid1 = new QGridLayout(tabSheet1_);
    boxInputFlag_ = new QComboBox(tabSheet1_);
    boxInputFlag_->setObjectName(QStringLiteral("Box_InputFlag"));
    edit1_ = new QLineEdit(tabSheet1_);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setReadOnly(true);
    speedButton1_ = new QPushButton(QStringLiteral("选择文件"), tabSheet1_);
    speedButton1_->setObjectName(QStringLiteral("SpeedButton1"));
    label5_ =
        NamedLabel(QStringLiteral("Label5"), QStringLiteral("<a href=\"#\">查看导入模板</a>"), tabSheet1_);
    label5_->setToolTip(QStringLiteral("查看导入模板"));
    boxSheet_ = new QComboBox(tabSheet1_);
    boxSheet_->setObjectName(QStringLiteral("Box_Sheet"));
    checkBox1_ = new QCheckBox(QStringLiteral("根据表格列配置中的自定义字段自动匹配文件字段"), tabSheet1_);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    checkBox1_->setVisible(false);
    grid1->addWidget(NamedLabel(QStringLiteral("Label3"), QStringLiteral("1、请选择导入类别："), tabSheet1_),
                     0, 0);
    grid1->addWidget(boxInputFlag_, 0, 1, 1, 2);
    grid1->addWidget(NamedLabel(QStringLiteral("Label4"), QStringLiteral("2、请选择文件："), tabSheet1_), 1,
                     0);
    grid1->addWidget(edit1_, 1, 1);
    grid1->addWidget(speedButton1_, 1, 2);
    grid1->addWidget(label5_, 1, 3);
    grid1->addWidget(NamedLabel(QStringLiteral("Label6"), QStringLiteral("3、请选择工作表："), tabSheet1_), 2,
                     0);
    grid1->addWidget(boxSheet_, 2, 1, 1, 2);
    grid1->addWidget(checkBox1_, 3, 1, 1, 3);
    grid1->setColumnStretch(1, 1);
    // Row 4 holds nothing and takes the spare height, which keeps the controls together at the
    // top.
    grid1->setRowStretch(4, 1);

    // Step 2: the mapping grid.
    tabSheet2_ = new QWidget;
    tabSheet2_->setObjectName(QStringLiteral("TabSheet2"));
    auto *box2 = new QVBoxLayout(tabSheet2_);
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(
        NamedLabel(QStringLiteral("Label7"), QStringLiteral("请选择系统和文件字段进行匹配："), tabSheet2_));
    captionRow->addWidget(
        NamedLabel(QStringLiteral("Label8"), QStringLiteral("(带*号的为必选字段)"), tabSheet2_));
    captionRow->addStretch();
    box2->addLayout(captionRow);
    valueListEditor1_ = ValueGrid(QStringLiteral("ValueListEditor1"), 300, tabSheet2_);
    // Its parent is the wizard and not a combo box, so the model survives when setRowCount(0)
    // removes the rows with their boxes.
    sheetColumns_ = new QStandardItemModel(this);
    box2->addWidget(valueListEditor1_);

    // Step 3: the results.
    tabSheet3_ = new QWidget;
    tabSheet3_->setObjectName(QStringLiteral("TabSheet3"));
    auto *grid3 = new QGridLayout(tabSheet3_);
    listView3_ = ResultList(QStringLiteral("ListView3"), QStringLiteral("成功信息"), tabSheet3_);
    listView2_ = ResultList(QStringLiteral("ListView2"), QStringLiteral("错误信息"), tabSheet3_);
    grid3->addWidget(NamedLabel(QStringLiteral("Label9"), QStringLiteral("以下成功导入的单据："), tabSheet3_),
                     0, 0);
    grid3->addWidget(
        NamedLabel(QStringLiteral("Label10"), QStringLiteral("以下由于错误未成功导入的单据："), tabSheet3_),
        0, 1);
    grid3->addWidget(listView3_, 1, 0);
    grid3->addWidget(listView2_, 1, 1);
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *n1 = popup->addAction(QStringLiteral("导出成功信息(Txt)"));
    n1->setObjectName(QStringLiteral("N1"));
    popup->addSeparator()->setObjectName(QStringLiteral("N3"));
    QAction *n2 = popup->addAction(QStringLiteral("导出错误信息(Txt)"));
    n2->setObjectName(QStringLiteral("N2"));
    // Each entry is tied to its own list, so both exports are on offer whichever list was
    // right-clicked.
    connect(n1, &QAction::triggered, this, [this] { ExportList(listView3_, SuccessListFileName); });
    connect(n2, &QAction::triggered, this, [this] { ExportList(listView2_, ErrorListFileName); });
    // A scroll area reports the point relative to its viewport, so it is mapped from there;
    // mapping from the list itself would shift the menu by the header's height.
    for (QTreeWidget *list : {listView3_, listView2_})
        connect(list, &QWidget::customContextMenuRequested, this,
                [popup, list](const QPoint &at) { popup->popup(list->viewport()->mapToGlobal(at)); });

    // The naming rules.
    tabSheet4_ = new QWidget;
    tabSheet4_->setObjectName(QStringLiteral("TabSheet4"));
    auto *box4 = new QVBoxLayout(tabSheet4_);
    auto *label13 = NamedLabel(QStringLiteral("Label13"), MessageDisplayText(NamingRulesText), tabSheet4_);
    label13->setWordWrap(true);
    box4->addWidget(label13);
    valueListEditor2_ = ValueGrid(QStringLiteral("ValueListEditor2"), 160, tabSheet4_);
    box4->addWidget(valueListEditor2_);
    valueListEditor1_->installEventFilter(this);
    valueListEditor2_->installEventFilter(this);

    pageControl1_->addTab(tabSheet1_, QStringLiteral("请操作......"));
    pageControl1_->addTab(tabSheet2_, QStringLiteral("请操作......"));
    pageControl1_->addTab(tabSheet3_, QStringLiteral("请操作......"));
    pageControl1_->addTab(tabSheet4_, QStringLiteral("查看对应字段"));

    // Bottom panel.
    auto *bottom = new QHBoxLayout;
    siteLink_ = NamedLabel(QStringLiteral("LB_Site"),
                           QStringLiteral("<a href=\"%1\">%1</a>").arg(UpdateSiteUrl.toHtmlEscaped()), this);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setVisible(false);
    bitBtn1_ = new QPushButton(QStringLiteral("上一步(&P)"), this);
    bitBtn1_->setObjectName(QStringLiteral("BitBtn1"));
    bitBtn1_->setEnabled(false);
    bitBtn2_ = new QPushButton(QStringLiteral("下一步(&N)"), this);
    bitBtn2_->setObjectName(QStringLiteral("BitBtn2"));
    bitBtn4_ = new QPushButton(QStringLiteral("退出(&C)"), this);
    bitBtn4_->setObjectName(QStringLiteral("BitBtn4"));
    for (QPushButton *button : {speedButton1_, bitBtn1_, bitBtn2_, bitBtn4_})
        PressOnlyWhenFocused(button);
    bottom->addWidget(siteLink_);
    bottom->addWidget(progressBar1_, 1);
    bottom->addStretch();
    bottom->addWidget(bitBtn1_);
    bottom->addWidget(bitBtn2_);
    bottom->addWidget(bitBtn4_);
    layout->addLayout(bottom);

    // Stopping a run: shown over the busy layer while the records are stored.
    cancelButton_ = new QPushButton(QStringLiteral("取消导入"), this);
    cancelButton_->setObjectName(QStringLiteral("BitBtn_CancelImport"));
    // It is in no layout, since ShowImportProgress sets its parent and its position for each run.
    cancelButton_->setVisible(false);

    // An emptied box reports index -1, whose missing item data would read as kind 0, so that
    // change is ignored.
    connect(boxInputFlag_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            importKind_ = ImportKind(boxInputFlag_->itemData(index).toInt());
    });
    connect(speedButton1_, &QPushButton::clicked, this, &TFrm_AA_InputData1::SpeedButton1Click);
    connect(label5_, &QLabel::linkActivated, this, [this] { Label5Click(); });
    connect(siteLink_, &QLabel::linkActivated, this, [] { ui::ShellOpen(UpdateSiteUrl); });
    connect(bitBtn1_, &QPushButton::clicked, this, &TFrm_AA_InputData1::BitBtn1Click);
    connect(bitBtn2_, &QPushButton::clicked, this, &TFrm_AA_InputData1::BitBtn2Click);
    connect(bitBtn4_, &QPushButton::clicked, this, &QDialog::close);
    // RunImport looks at the flag before the next record, so the record in progress is still
    // completed. The button stays disabled until the next run's first progress step enables it.
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (cancel_)
            cancel_->store(true);
        cancelButton_->setEnabled(false);
    });
    connect(pageControl1_, &QTabWidget::currentChanged, this, &TFrm_AA_InputData1::PageControl1Change);
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. Running FormShow for them would throw the operator back to step 1.
void TFrm_AA_InputData1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrm_AA_InputData1::FormShow()
{
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Three quarters of the work area, but at least 835 by 500: an area of 1920 by 1040 gives
        // 1440 by 780, one of 1024 by 768 gives 835 by 576.
        resize(std::max(835, area.width() / 4 * 3), std::max(500, area.height() / 4 * 3));
        // Centred over the main window that owns it (the work area without one), at its new size.
        const QRect over = parentWidget() != nullptr ? parentWidget()->window()->frameGeometry() : area;
        QRect placed = frameGeometry();
        placed.moveCenter(over.center());
        move(placed.topLeft());
    }
    // The box is filled from importKind_ here; with signals blocked, the refill does not write
    // back to it.
    const QSignalBlocker blocker(boxInputFlag_);
    boxInputFlag_->clear();
    ShowStep(Step1Page);
    checkBox1_->setVisible(true);
    const ImportKindTable &kind = KindTable(importKind_);
    // This is the box's one entry, so the operator sees the kind but cannot switch to another.
    boxInputFlag_->addItem(kind.kindCaption, int(importKind_));
    setWindowTitle(QStringLiteral("导入") + kind.kindCaption);
    boxInputFlag_->setCurrentIndex(0);
    boxInputFlag_->setFocus(); // the first field of step 1, not the page tabs
}

// Shows the tab of the given step beside the rules tab and hides the other steps. Hiding the
// current tab makes Qt select another visible one: from step 1 to step 2 that is the rules tab for
// a moment. Signals are blocked so that this passing change does not start the rules thread.
void TFrm_AA_InputData1::ShowStep(int step)
{
    const QSignalBlocker blocker(pageControl1_);
    pageControl1_->setTabVisible(Step1Page, step == Step1Page);
    pageControl1_->setTabVisible(Step2Page, step == Step2Page);
    pageControl1_->setTabVisible(Step3Page, step == Step3Page);
    pageControl1_->setTabVisible(RulesPage, true);
    pageControl1_->setCurrentIndex(step);
    bitBtn1_->setEnabled(step != Step1Page);
    bitBtn2_->setEnabled(step != Step3Page);
}

void TFrm_AA_InputData1::SpeedButton1Click()
{
    const QString path = chooseWorkbook(this);
    if (path.isEmpty())
        return;
    // A folder fails this test as well as a missing path.
    if (!QFileInfo(path).isFile()) {
        ShowInfoMessage(this, QStringLiteral("您要导入的文件不存在，请重新选择！"));
        edit1_->setFocus();
        return;
    }
    edit1_->setText(path);
    QStringList names;
    const QString error = ReadSheetNames(path, &names);
    if (!error.isEmpty()) {
        ShowInfoMessage(this, QStringLiteral("您要导入的文件错误，请重新选择！详细信息：") + error);
        return;
    }
    boxSheet_->clear();
    // The entries must keep the workbook's sheet order, because the sheet is later read by the
    // box's index and not by its text. That is why dropping the backquotes (0x60) changes only
    // what is shown.
    for (const QString &name : names)
        boxSheet_->addItem(QString(name).remove(QChar(0x60)));
    if (boxSheet_->count() > 0)
        boxSheet_->setCurrentIndex(0);
    boxSheet_->setFocus();
}

// Opens a ready file from the Template folder under AppPath; the workbook is not generated here.
void TFrm_AA_InputData1::Label5Click()
{
    const QString path = AppPath + QStringLiteral("/Template/") + KindTable(importKind_).templateName;
    if (QFileInfo(path).isFile())
        ui::ShellOpen(path);
    else
        ShowInfoMessage(this, QStringLiteral("导入模板不存在！"));
}

// Checks the current step and starts its thread. Step 1 does not turn the page itself:
// MatchImportColumns does so once the sheet is read, so a read error leaves the operator where he
// can choose again. Step 2 turns the page first, so that the result lines are seen as they arrive.
void TFrm_AA_InputData1::BitBtn2Click()
{
    // Alt+N reaches the button under the wait layer: a running thread is let finish.
    if (Running())
        return;
    const int page = pageControl1_->currentIndex();
    if (page == Step1Page) {
        if (edit1_->text().isEmpty()) {
            ShowInfoMessage(this, QStringLiteral("请选择您要导入的文件！"));
            edit1_->setFocus();
            return;
        }
        // The file may have been moved or deleted since it was chosen, so it is tested again.
        if (!QFileInfo(edit1_->text()).isFile()) {
            ShowInfoMessage(this, QStringLiteral("您要导入的文件不存在，请重新选择！"));
            edit1_->setFocus();
            return;
        }
        // The text is empty while no sheet list has been loaded, and also when the workbook gave
        // no sheets.
        if (boxSheet_->currentText().isEmpty()) {
            ShowInfoMessage(this, QStringLiteral("请选择您要导入的工作表！"));
            boxSheet_->setFocus();
            return;
        }
        valueListEditor1_->setRowCount(0);
        // A visit to the rules tab leaves this true, and the thread would then skip reading the
        // sheet.
        showFieldsOnly_ = false;
        StartFieldListThread();
    } else if (page == Step2Page) {
        for (int row = 0; row < valueListEditor1_->rowCount(); ++row) {
            const auto *pick = qobject_cast<QComboBox *>(valueListEditor1_->cellWidget(row, 1));
            // A required field is unmatched when its box stands on the first, empty entry, whose
            // data is -1. One such row is enough to hold back the whole import.
            if (IsRequiredCaption(valueListEditor1_->item(row, 0)->text()) &&
                (pick == nullptr || pick->currentData().toInt() < 0)) {
                ShowInfoMessage(this, QStringLiteral("带*号的为必选字段，请重新选择！"));
                return;
            }
        }
        // The operator can step back and import again, so the lines of an earlier run are removed
        // first.
        listView2_->clear();
        listView3_->clear();
        ShowStep(Step3Page);
        StartImportThread();
    }
}

// Going back from the results keeps the mapping grid and sheet_, so the matches can be changed and
// a new run started without reading the file again. That run begins at the first record.
void TFrm_AA_InputData1::BitBtn1Click()
{
    if (Running())
        return;
    const int page = pageControl1_->currentIndex();
    if (page == Step3Page)
        ShowStep(Step2Page);
    else if (page == Step2Page)
        ShowStep(Step1Page);
}

// ShowStep blocks the tab signals, so this answers to the operator's own change of tab. The rules
// are filled again at each visit.
void TFrm_AA_InputData1::PageControl1Change(int index)
{
    if (index == RulesPage) {
        showFieldsOnly_ = true;
        StartFieldListThread();
    }
}

// Each call with true needs one with false after the thread's work. A missed one would keep the
// count above zero for the rest of the wizard's life.
void TFrm_AA_InputData1::SetImportBusy(bool busy)
{
    // Counts the wizard's threads; the busy layer itself is switched by each thread's BusyScope.
    running_ += busy ? 1 : -1;
}

// Serves two grids, chosen by showFieldsOnly_: the rules page needs only the field captions, while
// the mapping page also needs the sheet and possibly the list layout.
void TFrm_AA_InputData1::StartFieldListThread()
{
    if (showFieldsOnly_) {
        valueListEditor2_->setRowCount(0);
        // When PageControl1Change started this, the tab is already current, so no second change
        // signal follows.
        pageControl1_->setCurrentIndex(RulesPage);
    } else {
        valueListEditor1_->setRowCount(0);
    }
    // The values are copied on the UI thread because the worker must not read controls, and the
    // operator's later changes must not alter a load under way.
    const bool rulesOnly = showFieldsOnly_;
    const ImportKind kind = importKind_;
    const QString path = edit1_->text();
    const int sheetIndex = boxSheet_->currentIndex();
    const bool byLayout = checkBox1_->isChecked();
    // Counted before the thread starts, so a click or a close right after this already finds the
    // wizard busy.
    SetImportBusy(true);
    StartLoaderThread([form = QPointer<TFrm_AA_InputData1>(this), rulesOnly, byLayout, kind, path,
                       sheetIndex] {
        QString error;
        // Shared because sheet_ keeps the sheet after this thread has ended, and the import thread
        // then takes a reference of its own.
        auto sheet = std::make_shared<ImportSheet>();
        std::optional<std::vector<LayoutCaption>> layout;
        {
            // The inner block ends this scope before the last hand-back, so the busy state is over
            // when an error message is shown.
            BusyScope busy(QPointer<QWidget>(form.data()), WaitLoadingText);
            const QStringList captions = ImportFieldCaptions(kind);
            if (!rulesOnly)
                error = ReadImportSheet(path, sheetIndex, sheet.get());
            // Without a value the columns are matched by the naming rules. A ticked box gives a
            // value even if the layout has no rows, and the match then still goes by layout.
            if (!rulesOnly && byLayout)
                layout = LayoutCaptions(KindTable(kind).gridName);
            // The lambda refers to locals of this thread, which works because QueueSync returns
            // only after the step has run on the UI thread. On a read error the grid is not filled
            // and the page stays.
            QueueSync(form, [&](TFrm_AA_InputData1 *wizard) {
                wizard->importFieldCaptions_ = captions;
                if (rulesOnly)
                    wizard->ShowImportFieldRules();
                else if (error.isEmpty())
                    wizard->MatchImportColumns(sheet, layout);
            });
        }
        QueueSync(form, [&](TFrm_AA_InputData1 *wizard) {
            // Lowered before the message, so the wizard no longer counts as busy while the
            // operator reads it.
            wizard->SetImportBusy(false);
            if (!error.isEmpty())
                ShowInfoMessage(wizard, QStringLiteral("您要导入的文件错误，请重新选择！详细信息：") + error);
        });
    });
}

// Fills the mapping grid with a proposed match for each field and moves on to step 2. The sheet is
// kept so that the column numbers picked here and the records imported later come from the same
// reading.
void TFrm_AA_InputData1::MatchImportColumns(const std::shared_ptr<const ImportSheet> &sheet,
                                            const std::optional<std::vector<LayoutCaption>> &layout)
{
    sheet_ = sheet;
    // One pick list for all rows, whatever the sheet's width: an empty entry, then the sheet's columns.
    sheetColumns_->clear();
    sheetColumns_->appendRow(new QStandardItem);
    // The number is stored under UserRole because currentData reads that role by default; -1 is
    // the value FieldMapping uses for not matched.
    sheetColumns_->item(0)->setData(-1, Qt::UserRole);
    for (int column = 0; column < sheet->columns.size(); ++column) {
        auto *item = new QStandardItem(sheet->columns[column]);
        item->setData(column, Qt::UserRole);
        sheetColumns_->appendRow(item);
    }
    valueListEditor1_->setRowCount(int(importFieldCaptions_.size()));
    for (int row = 0; row < importFieldCaptions_.size(); ++row) {
        const QString &caption = importFieldCaptions_[row];
        valueListEditor1_->setItem(row, 0, ReadOnlyItem(caption));
        auto *pick = new QComboBox(valueListEditor1_);
        // The grid is the one stop of the keyboard: F4 or Alt+Down there opens the row's list (eventFilter).
        pick->setFocusPolicy(Qt::NoFocus);
        // Its width is the grid column's: measuring every entry of a wide sheet is not needed.
        pick->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        pick->setModel(sheetColumns_);
        const std::optional<int> match = layout ? MatchByLayout(caption, sheet->columns, *layout)
                                                : MatchByNamingRules(caption, sheet->columns);
        // The empty entry takes index 0, so entries lie one above their sheet column: a match on
        // column 3 selects entry 4.
        pick->setCurrentIndex(match ? *match + 1 : 0);
        valueListEditor1_->setCellWidget(row, 1, pick);
    }
    ShowStep(Step2Page);
}

// Needs no workbook: the second column is a sample header that RuleExampleHeader makes from each
// caption.
void TFrm_AA_InputData1::ShowImportFieldRules()
{
    valueListEditor2_->setRowCount(int(importFieldCaptions_.size()));
    for (int row = 0; row < importFieldCaptions_.size(); ++row) {
        valueListEditor2_->setItem(row, 0, ReadOnlyItem(importFieldCaptions_[row]));
        valueListEditor2_->setItem(row, 1, ReadOnlyItem(RuleExampleHeader(importFieldCaptions_[row])));
    }
}

// Takes the picks in grid order, which is the order of the field captions. MappingFor assigns them
// by position, so a row without a box must still add its -1; skipping it would move every later
// field to a wrong column.
void TFrm_AA_InputData1::StartImportThread()
{
    std::vector<int> sheetColumns;
    for (int row = 0; row < valueListEditor1_->rowCount(); ++row) {
        const auto *pick = qobject_cast<QComboBox *>(valueListEditor1_->cellWidget(row, 1));
        sheetColumns.push_back(pick != nullptr ? pick->currentData().toInt() : -1);
    }
    // Each run gets a new flag, since one left set by an earlier cancel would stop this run before
    // its first record.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    SetImportBusy(true);
    // The captures are evaluated here on the UI thread, so the mapping is fixed before the worker
    // starts.
    StartLoaderThread([form = QPointer<TFrm_AA_InputData1>(this), kind = importKind_,
                       mapping = MappingFor(importKind_, sheetColumns), sheet = sheet_, cancel = cancel_] {
        {
            BusyScope busy(QPointer<QWidget>(form.data()), WaitSavingText);
            ImportObserver observer;
            const int total = int(sheet->records.size());
            observer.started = [&](int) {
                QueueSync(form, [total](TFrm_AA_InputData1 *w) { w->ShowImportProgress(0, total); });
            };
            // The observer's functions are called on the import thread and wait for the UI thread
            // each time, so the lines appear in the order in which the records are reported.
            observer.rowDone = [&](bool failed, int sheetRow, const QString &text) {
                QueueSync(form, [&](TFrm_AA_InputData1 *w) { w->ShowImportResult(failed, sheetRow, text); });
            };
            observer.stepped = [&] {
                QueueSync(form, [](TFrm_AA_InputData1 *w) { w->ShowImportProgress(1); });
            };
            observer.finished = [&] {
                QueueSync(form, [](TFrm_AA_InputData1 *w) { w->ShowImportProgress(2); });
            };
            RunImport(kind, mapping, *sheet, observer, cancel.get());
        }
        QueueSync(form, [](TFrm_AA_InputData1 *w) { w->SetImportBusy(false); });
    });
}

// Failed and imported records go to separate lists, so the row number in the text is what ties a
// line to its place in the sheet.
void TFrm_AA_InputData1::ShowImportResult(bool failed, int sheetRow, const QString &text)
{
    (failed ? listView2_ : listView3_)
        ->addTopLevelItem(new QTreeWidgetItem({ImportResultLine(failed, sheetRow, text)}));
}

// Step 0 opens the display for recordCount records, 1 advances it by one record and 2 closes it.
// The count is used by step 0 alone.
void TFrm_AA_InputData1::ShowImportProgress(int step, int recordCount)
{
    if (step == 0) {
        // A sheet without records gives the range 0 to 0, which Qt shows as a bar without a
        // percentage.
        progressBar1_->setRange(0, recordCount);
        progressBar1_->setValue(0);
        progressBar1_->setVisible(true);
        // The busy layer lies over the wizard, so the button must be its child to be seen and
        // clicked. Without a layer, both controls are placed on the wizard itself.
        QWidget *layer = BusyOverlayFor(this);
        cancelButton_->setParent(layer != nullptr ? layer : this);
        progressBar1_->setParent(layer != nullptr ? layer : this);
        cancelButton_->setEnabled(true);
        const QWidget *host = cancelButton_->parentWidget();
        // On a host of 1200 by 800 the bar starts at 300, 500 and is 600 wide; the button is
        // centred at height 530, just below it. The button is sized before the move because
        // centring uses its width.
        progressBar1_->setGeometry(host->width() / 4, host->height() / 2 + 100, host->width() / 2, 22);
        cancelButton_->adjustSize();
        cancelButton_->move((host->width() - cancelButton_->width()) / 2, host->height() / 2 + 130);
        // Changing the parent hides a widget, so both are shown again, and the button is raised
        // above its siblings.
        progressBar1_->show();
        cancelButton_->show();
        cancelButton_->raise();
    } else if (step == 1) {
        progressBar1_->setValue(progressBar1_->value() + 1);
    } else if (step == 2) {
        progressBar1_->setValue(0);
        progressBar1_->setVisible(false);
        cancelButton_->setVisible(false);
        // Both return to the wizard because a layer that is deleted would take its children with
        // it and leave the member pointers dangling.
        cancelButton_->setParent(this);
        progressBar1_->setParent(this);
    }
}

// Writes the list's lines in their shown order to a file under AppPath and opens it if the write
// gave no error text. An empty list produces no file.
void TFrm_AA_InputData1::ExportList(QTreeWidget *list, const QString &fileName)
{
    if (list->topLevelItemCount() == 0)
        return;
    QStringList lines;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        lines << list->topLevelItem(row)->text(0);
    const QString path = AppPath + QLatin1Char('/') + fileName;
    const QString error = WriteResultList(path, lines);
    if (!error.isEmpty())
        ShowInfoMessage(this, error);
    else
        ui::ShellOpen(path);
}

void TFrm_AA_InputData1::closeEvent(QCloseEvent *event)
{
    // The threads read the wizard's lists: a close waits until they have handed back.
    if (Running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// QDialog answers Escape by hiding the dialog without a close event, which would bypass the check
// for running threads. Calling close() sends Escape through closeEvent, as the exit button does.
void TFrm_AA_InputData1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Gives the mapping grid keyboard access to its pick lists, which take no focus themselves: Delete
// or Backspace selects the empty entry, F4 or Alt+Down opens the list. Returning true keeps a
// handled key from the grid.
bool TFrm_AA_InputData1::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == valueListEditor1_ || watched == valueListEditor2_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // This is -1 while no row is current; cellWidget then returns null and no pick is changed.
        const int row = valueListEditor1_->currentRow();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            if (auto *pick = qobject_cast<QComboBox *>(valueListEditor1_->cellWidget(row, 1)))
                pick->setCurrentIndex(0);
            return true;
        }
        // Down without Alt does not count here and goes on to the grid, where it moves the row.
        const bool altDown =
            key == Qt::Key_Down && static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier;
        if (watched == valueListEditor1_ && (key == Qt::Key_F4 || altDown)) {
            if (auto *pick = qobject_cast<QComboBox *>(valueListEditor1_->cellWidget(row, 1)))
                pick->showPopup();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
