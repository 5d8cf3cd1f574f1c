#pragma once
// What the two lookup frames (TFrm_AA_OneQuery, TFrm_AA_TwoQuery) share: the frame inside a host panel
// that is the drop-down of one or more popup boxes (TPopupEdit). When a box drops down, the frame is
// opened on it: it lists the in-use rows of one table a page at a time, filters them as the operator
// types, and a pick (Enter in the search box or the grid, a double click) writes the row's name into the
// box's text and its key into the box's Tag and closes the drop-down. While no row is listed the grid shows
// the no-data text.
//
// Loads run on a worker, never on the UI thread, and never more than one at a time: text typed while a
// load runs is kept, and one more load runs afterwards for the newest text (the older result is
// dropped). The search box stays editable throughout; the activity indicator shows while a load runs.
//
// Controls carry the program's names: "Edit1" (search), "SpBtSearch" (hidden), "SpBtClear" (清空数据),
// "SpBtAdd" (新增), "SpBtClose" (退出), "cxGrid1" / "cxGDBTV_Q" (the rows), "AID_PopData" (activity),
// "GridPanel1" with "LB_Total" and "SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll".

#include "common/PageStatus.h"
#include "platform/db/MemTable.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class TPopupEdit;
namespace ui
{
class Grid;
class GridView;
} // namespace ui

class TLookupFrame : public QWidget
{
    Q_OBJECT
  public:
    // The frame fills the host panel, which becomes its parent.
    explicit TLookupFrame(QWidget *hostPanel);
    ~TLookupFrame() override;

    QLineEdit *Edit1;
    QToolButton *SpBtSearch;
    QToolButton *SpBtClear;
    QToolButton *SpBtAdd;
    QToolButton *SpBtClose;
    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_Q;
    QProgressBar *AID_PopData;
    QWidget *GridPanel1;
    QLabel *LB_Total;
    QToolButton *SpBtFirst;
    QToolButton *SpBtPrior;
    QToolButton *SpBtNext;
    QToolButton *SpBtLast;
    QToolButton *SpBtAll;

    db::MemTable FDM_Pop; // the rows listed

    // What the frame is opened on.
    QString TableName;
    QString KeyField;
    QString SelectFields;
    QString OrderField; // kept for the host; the rows come in key order
    QString HostCondition;
    QString SearchCondition = QStringLiteral(" 1=1");
    QString NameField;
    QString KindName;
    QString KindCaption;
    QPointer<TPopupEdit> PopupEdit;
    QPointer<QWidget> HostPanel;
    bool Opening = false;
    QString PickedText;
    int PickedId = 0;
    ListPaging Paging;

    // Commands.
    void Search();
    void PickLookupRow();
    void ClearBox();
    void CloseLookup();
    void AddItem();

    // Whether a load is running (or waiting to run again for newer text).
    bool Loading() const { return loading_; }

  signals:
    void LoadFinished();                          // the rows of the newest request are shown
    void RowPicked(int key, const QString &name); // after the box took the pick

  protected:
    // The shared part of opening: binds the box, resets search and pager, sizes the host panel to at
    // least `minimumWidth` (the box's width when wider), and loads the first page.
    void OpenOn(QWidget *hostPanel, TPopupEdit *box, const QString &table, const QString &keyField,
                const QString &selectFields, const QString &orderField, const QString &hostCondition,
                int minimumWidth);
    // The columns the operator's text is looked for in.
    virtual QStringList SearchColumns() const = 0;
    // Whether a pick from an empty list hands the typed text to the box (with AutoSaveBillBoxData).
    virtual bool TakesTypedText() const { return true; }
    // Called with the picked row's display row, after the box took the pick.
    virtual void AfterPick(int displayRow) { Q_UNUSED(displayRow); }
    // The add command of the frame's table: the right to check and the editor to run (null: none).
    virtual QString AddRight() const = 0;
    virtual QDialog *MakeAddEditor() = 0;
    // Shows 新增 when the table has an editor.
    void UpdateAddButton();
    virtual bool HasAddEditor() const = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    // A thin line round the frame sets the drop-down off from the form under it.
    void paintEvent(QPaintEvent *event) override;

  private:
    void Page(int action);
    void StartLoad();
    void FinishLoad(db::MemTable &rows, bool ok, int recordCount, int pageCount, int page, int queryMode);
    void RefreshLookupPager();
    void SetLookupBusy(bool busy);
    void MoveCurrentRow(int step);
    int CurrentDisplayRow() const;

    bool loading_ = false;
    bool reloadPending_ = false;
};
