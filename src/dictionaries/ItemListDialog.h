#pragma once
// TItemListDialog: the modal list dialog of one small table, every row at once (no paging): the command
// bar "新增", "修改", "删除" and "退出", the read-only grid with ticked rows, and the grid's menu with
// "刷新" (F5) and "导出数据". The dictionary list and the department list derive from it; they lay out
// their body around cxGrid1, check their rights and open their editors. Loads and deletes run on
// workers under the busy state.

#include "platform/db/MemTable.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolButton;
namespace ui
{
class Grid;
class GridView;
} // namespace ui

class TItemListDialog : public QDialog
{
    Q_OBJECT
  public:
    ~TItemListDialog() override;

    db::MemTable FDM_Master1;
    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_M;
    QMenu *AutoResfreshPop1;
    QAction *N6; // 刷新
    QAction *N8; // 导出数据

    virtual void Refresh() = 0;

    // The busy step of loads and deletes: the busy state with the grid's painting held; leaving it
    // without keepPosition puts the grid on its first row.
    void SetGridBusy(bool busy, const QString &text, bool keepPosition);

  signals:
    void RowsLoaded();  // a load has ended (the busy state is left)
    void RowsDeleted(); // a delete has ended (after the failed-rows dialog, when there was one)

  protected:
    // The grid and the command bar are made here; the derived dialog lays them out with
    // LayOutListDialog(this, CommandBar(), body) and sets the grid's columns and key field.
    TItemListDialog(QWidget *owner, const char *name, const char *title, const QString &exportRight);

    QWidget *CommandBar() const { return commandBar_; }

    // Starts a worker that loads every row of `table` satisfying `condition` (empty: all) in `order`.
    void LoadRows(const QString &table, const QString &order, const QString &key, const QString &condition);
    // Starts a worker that deletes the ticked rows of `table` one by one by `key` and lists those that
    // failed. The caller has checked the right and asked the operator.
    void DeleteTickedRows(const QString &table, const QString &key);

  private:
    QWidget *commandBar_;
};
