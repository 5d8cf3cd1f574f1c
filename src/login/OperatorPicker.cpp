/*
 * Shows a popup grid of operators and reports the one chosen. Open displays the frame at once and
 * fills it later: a worker queries into its own table, and a queued callback swaps those rows into
 * the grid. A double click and the key filter both end in PickRow, which hides the popup and then
 * emits the id and name.
 */
#include "login/OperatorPicker.h"

#include "base/Workers.h"
#include "platform/ui/Grid.h"
#include "records/RecordQuery.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

OperatorPicker::OperatorPicker(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("PL_TwoQuery"));
    setFrameShape(QFrame::Box);
    resize(300, 260);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frm_AA_TwoQuery1"));
    cxGrid1 = new ui::Grid(frame);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGDBTV_Q = cxGrid1->View();
    cxGDBTV_Q->setObjectName(QStringLiteral("cxGDBTV_Q"));
    cxGDBTV_Q->SetIndicatorWidth(25);
    cxGDBTV_Q->SetKeyFieldNames(QStringLiteral("staffid"));
    cxGDBTV_Q->SetTable(&FDM_Query);
    cxGDBTV_Q->SetColumns(
        {{QStringLiteral("tablecode"), QStringLiteral("员工编号"), 60},
         {QStringLiteral("name"), QStringLiteral("员工姓名"), 80},
         {QStringLiteral("namecode"), QStringLiteral("助记码"), 60},
         {QStringLiteral("gly_flag"), QStringLiteral("管理员"), 50, ui::GridEditorKind::CheckBox}});
    cxGDBTV_Q->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGDBTV_Q->setSelectionMode(QAbstractItemView::SingleSelection);
    // Open gives the focus to the grid view, not to this frame, so key presses have to be caught
    // on the view.
    cxGDBTV_Q->installEventFilter(this);
    connect(cxGDBTV_Q, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { PickRow(index.row()); });

    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(cxGrid1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(frame);
}

OperatorPicker::~OperatorPicker()
{
    // FDM_Query is a member and is destroyed before the QWidget base deletes the child widgets, so
    // the view outlives the table it shows. Detaching it here keeps it from reading a destroyed
    // table.
    cxGDBTV_Q->SetTable(nullptr);
}

void OperatorPicker::Open(QWidget *anchor)
{
    show();
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    cxGDBTV_Q->setFocus();
    // The QPointer becomes null if the popup is destroyed while the query runs; a captured this
    // would dangle.
    StartLoaderThread([picker = QPointer<OperatorPicker>(this)] {
        db::MemTable rows;
        QueryToMemTable(rows, QStringLiteral("aa_staff"),
                        QStringLiteral("staffid,tablecode,name,namecode,department_name,gly_flag"),
                        QStringLiteral("staffid"), QStringLiteral("staffid"),
                        QStringLiteral("loginflag=1 and useflag=0"));
        // rows is a local of the worker and is captured by reference, so this needs QueueSync to
        // return after the callback has finished.
        QueueSync(picker, [&rows](OperatorPicker *list) {
            list->cxGDBTV_Q->SwapTable(rows);
            if (list->cxGDBTV_Q->RowCount() > 0)
                list->cxGDBTV_Q->FocusFirstRow();
            emit list->Loaded();
        });
    });
}

void OperatorPicker::PickRow(int displayRow)
{
    // With no current cell the key filter passes row -1, for example when Enter is pressed on an
    // empty list.
    if (displayRow < 0 || displayRow >= cxGDBTV_Q->RowCount())
        return;
    // staffid is not a visible column; it is read by field name from the table behind the grid.
    const int staffId = cxGDBTV_Q->Value(displayRow, QStringLiteral("staffid")).toInt();
    const QString name = cxGDBTV_Q->Value(displayRow, QStringLiteral("name")).toString();
    hide();
    emit Picked(staffId, name);
}

bool OperatorPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGDBTV_Q && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Enter is the keypad key. Returning true consumes the press, so the grid does not
        // also act on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PickRow(cxGDBTV_Q->currentIndex().row());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
