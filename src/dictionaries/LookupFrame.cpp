/*
 * Runs a drop-down picker over one table. OpenOn binds the frame to a box and resets its state;
 * Search and Page then change the condition or the paging and call StartLoad. StartLoad hands a
 * copy of the request to a worker, and FinishLoad puts the rows into the grid and refreshes the
 * pager. The flags loading_ and reloadPending_ keep loads from overlapping and fold requests made
 * meanwhile into one more load. PickLookupRow, ClearBox and CloseLookup act on the bound box and
 * allow for there being none.
 */
#include "dictionaries/LookupFrame.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "common/PagedQuery.h"
#include "common/RightPrompts.h"
#include "dictionaries/LookupSearch.h"
#include "dictionaries/PopupEdit.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridView.h"
#include "records/FailureText.h"
#include "startup/DataModuleGridLook.h"
#include "uikit/EnterKey.h"
#include "uikit/NoDataHint.h"
#include "uikit/TextButton.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace
{

QToolButton *Button(QWidget *parent, const char *name, const char *caption, const char *hint = nullptr)
{
    QToolButton *button = MakeTextButton(parent, name, caption);
    button->setAutoRaise(true);
    if (hint != nullptr)
        button->setToolTip(QString::fromUtf8(hint));
    return button;
}

// What a load hands from the UI thread to its worker.
struct LoadRequest {
    QString from;
    QString fields;
    QString order;
    QString filter;
    int queryMode;
    int page;
};

} // namespace

TLookupFrame::TLookupFrame(QWidget *hostPanel) : QWidget(hostPanel), HostPanel(hostPanel)
{
    setObjectName(QStringLiteral("LookupFrame"));
    // A host without a layout gets one without margins, so the frame fills it; a second layout
    // cannot be set on a widget, so an existing one is used as it is.
    if (hostPanel != nullptr && hostPanel->layout() == nullptr) {
        auto *fill = new QVBoxLayout(hostPanel);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(this);
    } else if (hostPanel != nullptr) {
        hostPanel->layout()->addWidget(this);
    }

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("请输入查询内容"));
    Edit1->setToolTip(QStringLiteral("按回车(Enter)选择数据......"));
    QFont searchFont = Edit1->font();
    searchFont.setPixelSize(15);
    Edit1->setFont(searchFont);
    SpBtSearch = Button(this, "SpBtSearch", "查询");
    SpBtSearch->hide();
    SpBtClear = Button(this, "SpBtClear", "清空数据", "清空已选数据");
    SpBtAdd = Button(this, "SpBtAdd", "新增");
    SpBtClose = Button(this, "SpBtClose", "退出");

    cxGrid1 = new ui::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setToolTip(QStringLiteral("双击选择数据......"));
    cxGDBTV_Q = cxGrid1->View();
    cxGDBTV_Q->setObjectName(QStringLiteral("cxGDBTV_Q"));
    cxGDBTV_Q->SetTable(&FDM_Pop);
    cxGDBTV_Q->horizontalHeader()->hide();
    cxGDBTV_Q->SetColumnsFitWidth(true);
    cxGDBTV_Q->setSelectionMode(QAbstractItemView::SingleSelection);
    ApplyDataModuleGridLook(*cxGrid1);
    ShowNoDataHint(cxGDBTV_Q);

    AID_PopData = new QProgressBar(this);
    AID_PopData->setObjectName(QStringLiteral("AID_PopData"));
    AID_PopData->setRange(0, 0); // running, without an end
    AID_PopData->setTextVisible(false);
    AID_PopData->setMaximumHeight(6);
    AID_PopData->hide();

    GridPanel1 = new QWidget(this);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    LB_Total = new QLabel(QStringLiteral("第0/0[0]页"), GridPanel1);
    LB_Total->setObjectName(QStringLiteral("LB_Total"));
    LB_Total->setAlignment(Qt::AlignCenter);
    QFont small = LB_Total->font();
    // One point smaller, but not below 7: 9 becomes 8. A font sized in pixels reports -1 and ends
    // at 7 as well.
    small.setPointSize(std::max(7, small.pointSize() - 1));
    LB_Total->setFont(small);
    SpBtFirst = Button(GridPanel1, "SpBtFirst", "首页");
    SpBtPrior = Button(GridPanel1, "SpBtPrior", "上一页");
    SpBtNext = Button(GridPanel1, "SpBtNext", "下一页");
    SpBtLast = Button(GridPanel1, "SpBtLast", "尾页");
    SpBtAll = Button(GridPanel1, "SpBtAll", "全部");
    auto *pager = new QHBoxLayout(GridPanel1);
    pager->setContentsMargins(0, 0, 0, 0);
    pager->setSpacing(0);
    pager->addWidget(LB_Total, 1);
    for (QToolButton *button : {SpBtFirst, SpBtPrior, SpBtNext, SpBtLast, SpBtAll}) {
        button->setStyleSheet(
            QStringLiteral("QToolButton { color: #1565c0; } QToolButton:disabled { color: #9e9e9e; }"));
        // There is nothing to page through before the first load; RefreshLookupPager sets the
        // states from then on.
        button->setEnabled(false);
        pager->addWidget(button);
    }

    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(Edit1, 1);
    for (QToolButton *button : {SpBtSearch, SpBtClear, SpBtAdd, SpBtClose})
        top->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(AID_PopData);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(GridPanel1);

    // textChanged also fires when the code itself changes the text, which is why Search has to
    // look at Opening.
    connect(Edit1, &QLineEdit::textChanged, this, &TLookupFrame::Search);
    connect(SpBtSearch, &QToolButton::clicked, this, &TLookupFrame::Search);
    connect(SpBtClear, &QToolButton::clicked, this, &TLookupFrame::ClearBox);
    connect(SpBtClose, &QToolButton::clicked, this, &TLookupFrame::CloseLookup);
    connect(SpBtAdd, &QToolButton::clicked, this, &TLookupFrame::AddItem);
    connect(SpBtFirst, &QToolButton::clicked, this, [this] { Page(PageActionFirst); });
    connect(SpBtPrior, &QToolButton::clicked, this, [this] { Page(PageActionPrior); });
    connect(SpBtNext, &QToolButton::clicked, this, [this] { Page(PageActionNext); });
    connect(SpBtLast, &QToolButton::clicked, this, [this] { Page(PageActionLast); });
    connect(SpBtAll, &QToolButton::clicked, this, [this] { Page(PageActionAll); });
    connect(cxGDBTV_Q, &QAbstractItemView::doubleClicked, this, [this] { PickLookupRow(); });
    OnEnterKey(Edit1, [this] { PickLookupRow(); });
    OnEnterKey(cxGDBTV_Q, [this] { PickLookupRow(); });
    Edit1->installEventFilter(this);
}

TLookupFrame::~TLookupFrame()
{
    // The grid's model watches FDM_Pop, which goes before the child widgets do.
    cxGDBTV_Q->SetTable(nullptr);
}

void TLookupFrame::OpenOn(QWidget *hostPanel, TPopupEdit *box, const QString &table, const QString &keyField,
                          const QString &selectFields, const QString &orderField,
                          const QString &hostCondition, int minimumWidth)
{
    // Clearing Edit1 emits textChanged and so calls Search at once. With Opening set, Search
    // returns, and no load starts while the fields below still describe the previous table.
    Opening = true;
    Edit1->clear();
    FDM_Pop.Close();
    HostPanel = hostPanel;
    TableName = table;
    KeyField = keyField;
    SelectFields = selectFields;
    OrderField = orderField;
    HostCondition = hostCondition;
    PopupEdit = box;
    // Starts from the key the box already holds, or 0 without a box.
    PickedId = box != nullptr ? box->Tag : 0;
    PickedText.clear();
    // Search was held back while Edit1 was cleared, so the condition is reset by hand. It must
    // stay a valid test, because LookupFilter appends " and ..." to it.
    SearchCondition = QStringLiteral(" 1=1");
    if (hostPanel != nullptr) {
        // With a minimum of 400, a box 520 wide gives a panel of 520 and a box 180 wide gives 400.
        const int width = box != nullptr ? std::max(minimumWidth, box->width()) : minimumWidth;
        hostPanel->resize(width, hostPanel->height());
    }
    cxGDBTV_Q->SetKeyFieldNames(keyField);
    UpdateAddButton();
    ApplyPagingCommand(Paging, PageActionFirst);
    // If a load for the previous table is still running, this call just asks for a reload;
    // FinishLoad then drops the old rows and loads again with the fields set above.
    StartLoad();
    Opening = false;
    Edit1->setFocus();
}

void TLookupFrame::UpdateAddButton()
{
    SpBtAdd->setVisible(HasAddEditor());
}

void TLookupFrame::Search()
{
    if (Opening)
        return;
    // The condition is rebuilt from the whole text each time, and the list goes back to its first
    // page because the old page number belonged to another result.
    SearchCondition = LookupSearchCondition(Edit1->text(), SearchColumns());
    Page(PageActionFirst);
}

void TLookupFrame::Page(int action)
{
    // Paging changes at once even while a load runs. Two quick clicks are both applied to it but
    // cause one further load, which reads the state they left.
    ApplyPagingCommand(Paging, action);
    StartLoad();
}

void TLookupFrame::StartLoad()
{
    if (TableName.isEmpty())
        return;
    // Typing "a", "ab", "abc" during one load starts the query for "a" and merely sets the flag
    // for the other two; when the first ends, a single load for "abc" follows.
    if (loading_) {
        reloadPending_ = true;
        return;
    }
    loading_ = true;
    SetLookupBusy(true);
    // The worker gets copies, so it does not read members that the UI thread may change during the
    // query. The alias "a" is the one that LookupSearchCondition and LookupFilter put before their
    // columns.
    const LoadRequest request{TableName + QStringLiteral(" a"),
                              SelectFields,
                              KeyField + QStringLiteral(" asc"),
                              LookupFilter(SearchCondition, HostCondition),
                              Paging.QueryMode,
                              Paging.CurrentPage};
    // The QPointer turns null if the frame is destroyed while the query is running.
    StartLoaderThread([frame = QPointer<TLookupFrame>(this), request] {
        db::MemTable rows;
        PagedQueryResult result;
        try {
            result = PagedQueryToMemTable(rows, request.queryMode, request.from, request.fields,
                                          request.order, QString(), request.page, request.filter);
        } catch (const std::exception &failure) {
            WriteErrorLog(FailureText(failure), logcode::Query);
        }
        // This step is queued after a logged failure too, with `result` as it was before the
        // query. Without it loading_ would stay true, and each later StartLoad would do no more
        // than set reloadPending_.
        QueueSync(frame, [&](TLookupFrame *f) {
            f->FinishLoad(rows, result.ok, result.recordCount, result.pageCount, result.page,
                          request.queryMode);
        });
    });
}

void TLookupFrame::FinishLoad(db::MemTable &rows, bool ok, int recordCount, int pageCount, int page,
                              int queryMode)
{
    // Must be cleared before the StartLoad below, which would otherwise take the load as still
    // running and just set reloadPending_ again.
    loading_ = false;
    if (reloadPending_) {
        // Newer text or another page was asked for meanwhile: this result is out of date.
        reloadPending_ = false;
        StartLoad();
        return;
    }
    cxGDBTV_Q->BeginUpdate();
    cxGDBTV_Q->SwapTable(rows);
    Paging.RecordCount = recordCount;
    Paging.PageCount = pageCount;
    // The page number reported by the query is taken over from a successful one-page load. After a
    // failure or a load in another mode CurrentPage keeps its value.
    if (ok && queryMode == PagedQueryOnePage)
        Paging.CurrentPage = page;
    RefreshLookupPager();
    cxGDBTV_Q->EndUpdate();
    // With the first row selected, Enter in the search box can pick straight after typing.
    if (cxGDBTV_Q->RowCount() > 0)
        cxGDBTV_Q->selectRow(0);
    // The reload path above returns before this, so the indicator stays on through loads that
    // follow each other, and LoadFinished is emitted just for the last of them.
    SetLookupBusy(false);
    emit LoadFinished();
}

void TLookupFrame::RefreshLookupPager()
{
    cxGDBTV_Q->ResetSorting();
    // This list, the states passed to NextPageButtonStates and `enabled` share one order: first,
    // prior, next, last, all. A button added to one must go into the others at the same place, and
    // the loop's 5 must grow with them.
    QToolButton *buttons[] = {SpBtFirst, SpBtPrior, SpBtNext, SpBtLast, SpBtAll};
    const PageButtonStates states =
        NextPageButtonStates({SpBtFirst->isEnabled(), SpBtPrior->isEnabled(), SpBtNext->isEnabled(),
                              SpBtLast->isEnabled(), SpBtAll->isEnabled()},
                             Paging);
    const bool enabled[] = {states.first, states.prior, states.next, states.last, states.all};
    for (int i = 0; i < 5; ++i)
        buttons[i]->setEnabled(enabled[i]);
    // Both counts must be positive, the same test by which LookupPageLabel chooses between real
    // figures and zeros.
    const bool rows = Paging.RecordCount > 0 && Paging.PageCount > 0;
    LB_Total->setEnabled(rows);
    LB_Total->setText(LookupPageLabel(Paging.CurrentPage, Paging.PageCount, Paging.RecordCount));
}

void TLookupFrame::SetLookupBusy(bool busy)
{
    AID_PopData->setVisible(busy);
}

// Returns -1 for an empty list, which PickLookupRow takes as "nothing to pick". When rows are
// listed but none is current, the index reports row -1 and the first row stands in for it.
int TLookupFrame::CurrentDisplayRow() const
{
    if (cxGDBTV_Q->RowCount() == 0)
        return -1;
    const int row = cxGDBTV_Q->currentIndex().row();
    return row >= 0 ? row : 0;
}

void TLookupFrame::MoveCurrentRow(int step)
{
    const int count = cxGDBTV_Q->RowCount();
    if (count == 0)
        return;
    // The selection stops at the ends and does not wrap: with 10 rows, Down on row 9 gives 10,
    // clamped back to 9.
    const int row = std::clamp(CurrentDisplayRow() + step, 0, count - 1);
    cxGDBTV_Q->selectRow(row);
}

void TLookupFrame::PickLookupRow()
{
    const int row = CurrentDisplayRow();
    if (row < 0) {
        // With nothing listed, the typed text goes to the box if both the global setting and the
        // frame allow it; otherwise the box is emptied. The key is 0 either way, so the text
        // stands without a record.
        PickedText = AutoSaveBillBoxData && TakesTypedText() ? Edit1->text() : QString();
        PickedId = 0;
    } else {
        // SelectFields has to bring in both "name" and the KeyField column, since both are read
        // from the row here.
        PickedText = cxGDBTV_Q->Value(row, QStringLiteral("name")).toString();
        PickedId = cxGDBTV_Q->Value(row, KeyField).toInt();
    }
    if (PopupEdit != nullptr) {
        PopupEdit->SetText(PickedText);
        PopupEdit->Tag = PickedId;
        PopupEdit->ClosePopup();
        PopupEdit->FocusAtEnd();
    }
    // The box already holds the new text and key when AfterPick and the RowPicked handlers run. An
    // empty list skips AfterPick, as there is no row to pass, but still emits RowPicked with key
    // 0.
    if (row >= 0)
        AfterPick(row);
    emit RowPicked(PickedId, PickedText);
}

// Unlike a pick, clearing leaves PickedText and PickedId as they were and does not emit RowPicked.
void TLookupFrame::ClearBox()
{
    if (PopupEdit != nullptr) {
        PopupEdit->SetText(QString());
        PopupEdit->Tag = 0;
    }
    CloseLookup();
}

void TLookupFrame::CloseLookup()
{
    if (PopupEdit == nullptr)
        return;
    PopupEdit->ClosePopup();
    PopupEdit->FocusAtEnd();
}

void TLookupFrame::AddItem()
{
    // The right is checked before the editor is made, so a refusal leaves the drop-down as it was.
    if (!CheckRight(this, AddRight()))
        return;
    std::unique_ptr<QDialog> editor(MakeAddEditor());
    if (editor == nullptr)
        return;
    // Counted before the editor runs; comparing it with the count afterwards shows whether a
    // record was saved.
    const int before = FDM_Pop.Active() ? FDM_Pop.RecordCount() : 0;
    // The drop-down steps aside for the editor and comes back with the saved rows in it.
    const QPointer<TPopupEdit> box = PopupEdit;
    const bool droppedDown = box != nullptr && box->DroppedDown();
    if (droppedDown)
        box->ClosePopup();
    editor->exec();
    editor.reset();
    // exec runs its own event loop, in which the box may be destroyed, so the QPointer is tested
    // again.
    if (droppedDown && box != nullptr)
        box->ShowPopupPanel();
    // A saved record is the current row, ready to be picked.
    const int after = cxGDBTV_Q->RowCount();
    // The editor appends saved rows, so the newest is the last record: with 20 rows before and 22
    // after, it is record 21. DisplayRow turns that record number into the row where the grid
    // shows it.
    if (after > before)
        cxGDBTV_Q->selectRow(cxGDBTV_Q->DisplayRow(FDM_Pop.RecordCount() - 1));
}

bool TLookupFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The arrow keys move the grid's selection while the focus stays in the search box;
        // returning true keeps them from the line edit.
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            MoveCurrentRow(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick && !Edit1->text().isEmpty()) {
        // Clearing emits textChanged, so Search reloads the list without a text condition.
        Edit1->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TLookupFrame::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by 1: a frame 400 wide is drawn from x 0 to 399.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
