#pragma once
// The standard list form: a paged grid of one table's rows with the paging buttons 首页, 上一页, 下一页,
// 尾页 and 全部 and a status bar with the record count, page count and current page. Lists derive from
// it, say what they show (ListFrom, ListFields, ListKey, ListCondition) and add their own controls in
// TopPanel and SidePanel. Controls carry the names the program gives them: "cxGrid1", "cxGDBTV_M",
// "SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll", "StatusBar1".
//
// Loads, deletes, batch changes and exports follow one shape: the command sets the paging state on the UI
// thread, a worker does the database work into a detached table while the form is busy (its grid not
// repainted), and the UI thread swaps the rows in and sets buttons and panels.

#include "common/PageStatus.h"
#include "common/PagedQuery.h"
#include "platform/db/MemTable.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;
class QToolButton;
struct BatchChange;
namespace db
{
class Connection;
}
namespace ui
{
class Grid;
class GridView;
class PanelStatusBar;
} // namespace ui

class TListForm : public QWidget
{
    Q_OBJECT
  public:
    explicit TListForm(QWidget *parent = nullptr);
    ~TListForm() override;

    // The rows shown (the grid's table) and the paging state.
    db::MemTable FDM_Master1;
    ListPaging Paging;

    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_M;
    QToolButton *SpBtFirst;
    QToolButton *SpBtPrior;
    QToolButton *SpBtNext;
    QToolButton *SpBtLast;
    QToolButton *SpBtAll;
    ui::PanelStatusBar *StatusBar1;

    // Loads: a fresh load (page 1; also after a change of tree node, filter or search), the paging
    // commands, and a refresh of what is shown. Each starts a worker and returns at once.
    void LoadFirstPage();
    void LoadPriorPage();
    void LoadNextPage();
    void LoadLastPage();
    void LoadAllRows();
    void Refresh();

    // The delete command: with a right code the operator lacks, the refusal text; nothing when the list
    // is empty; otherwise after "是否确定删除？" a worker deletes the selected rows of `table` one by one
    // by `keyColumn` (DeleteSelectedRows), the counts and pages of the status bar lose the deleted rows,
    // and the rows that failed are shown in the failed-rows dialog. The page is not loaded again. A list
    // whose rows take something along asks its own question and names the step, and one whose rows keep
    // a rule names the check of each row's delete (DeleteRows.h).
    void DeleteSelected(const QString &table, const QString &keyColumn, const QString &rightCode,
                        const QString &question = QStringLiteral("是否确定删除？"),
                        std::function<void(const QString &key)> afterDelete = {},
                        std::function<QString(db::Connection &, const QString &key)> check = {});
    // The batch change of the selected rows (BatchChange.h), once the command has checked its right and
    // the operator has chosen the value: a worker changes the rows from the lowest on screen to the
    // highest, all with one stamp, and gives each changed row the new value in place (it stays selected);
    // the rows that failed are shown in the failed-rows dialog. The page is not loaded again.
    void ChangeSelected(const BatchChange &change);
    // The export command (ExportGridToFile).
    void ExportRows(const QString &rightCode);
    // Runs an editor that writes the rows it saves into this list's grid, modally; the rows it added
    // then show in the status bar's counts as a delete's rows do.
    void RunRowEditor(QDialog &editor);

    // The busy step of list loads, deletes and batch changes: the busy state with the text and the grid's
    // repainting suspended; leaving it resumes the grid and, for mode 0 when there are rows, focuses the grid
    // on its first row.
    void SetListBusy(bool busy, const QString &waitText, int mode);

  signals:
    void PageLoaded();    // a load has ended (the busy state is left)
    void RowsDeleted();   // a delete has ended (after the failed-rows dialog, when there was one)
    void RowsChanged();   // a batch change has ended (after the failed-rows dialog, when there was one)
    void ColumnsLoaded(); // the grid's columns were read from the layout store (StartListColumnLoad)

  protected:
    // For the commands that change rows: false after the refusal when the operator lacks the right, and
    // quietly when the list is empty.
    bool CanChangeRows(const QString &rightCode);

    // What the list shows: the from-text (a table or a bracketed join), the select list and the key
    // column (the order is "<key> asc").
    virtual QString ListFrom() const = 0;
    virtual QString ListFields() const = 0;
    virtual QString ListKey() const = 0;
    // The order of the rows; "<key> asc" unless a list says otherwise.
    virtual QString ListOrder() const { return ListKey() + QStringLiteral(" asc"); }
    // The condition of the next load, without "where" (empty: every row); built on the UI thread.
    // Operator text in it must go through QuoteSqlText.
    virtual QString ListCondition() { return QString(); }
    // A statement that counts the rows of `condition` (just built by ListCondition) more cheaply than a
    // count over the from-text; empty for that count.
    virtual QString ListCountStatement(const QString &condition)
    {
        Q_UNUSED(condition);
        return QString();
    }

    // For a load of one page: a finder of its rows that is faster than the database, built on the UI
    // thread beside ListCondition (KeyedPageToMemTable); empty when the database is to find them. Only for
    // a list in the order of its key.
    virtual ListKeyFinder ListKeys() { return {}; }

    QWidget *TopPanel() const { return topPanel_; }
    QWidget *SidePanel() const { return sidePanel_; }
    // Esc anywhere in the list closes it: for a list that is a tab of its own, not one inside a dialog.
    void CloseOnEscape();

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Runs once, when the list shows for the first time: a list sets its controls and starts its loads.
    virtual void FirstShow() {}

  private:
    void StartLoad(int action);

    QWidget *topPanel_;
    QWidget *sidePanel_;
    bool firstShown_ = false;
};

// A list's busy step for the length of a worker's database work (SetListBusy): entered when made, left
// when destroyed, so an error can never leave the form covered. Each step is a synchronous hand-back.
class ListBusyScope
{
  public:
    ListBusyScope(QPointer<TListForm> form, const QString &waitText, int mode);
    ~ListBusyScope();
    ListBusyScope(const ListBusyScope &) = delete;
    ListBusyScope &operator=(const ListBusyScope &) = delete;

  private:
    QPointer<TListForm> form_;
    int mode_;
};

// Puts rows deleted from the shown page (rowChange below 0) or added to it (above 0) on a list form's
// controls: counts, pages, paging buttons and panels (AfterRowCountChanged).
void ShowPageStatusAfterRowCountChange(QWidget *listForm, ListPaging &paging, int rowChange);

// Puts a load's outcome on a list form's controls (found by name), on the UI thread: every column of
// "cxGDBTV_M" unsorted, the paging buttons enabled or disabled (NextPageButtonStates) and the panels of
// "StatusBar1" written (PageStatusTexts). Lists with page loaders of their own use it too.
void ShowPageStatus(QWidget *listForm, ListPaging &paging);
