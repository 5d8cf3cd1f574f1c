#pragma once
// TFrm_Clt_DepartmentList: the modal dialog "部门目录", every department (stopped ones too) by name with
// row numbers. "新增" and "修改" (also a double click) open the department editor, which writes each
// saved row back into the grid; "删除" deletes the ticked departments one by one and lists those that
// failed (staff rows keep the name); the grid's menu offers "刷新" (F5) and "导出数据". Rights: 0100203
// add, 0100204 change, 0100205 delete, 0100206 export. Loads and deletes run on workers.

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

class TFrm_Clt_DepartmentList : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_DepartmentList(QWidget *owner);
    ~TFrm_Clt_DepartmentList() override;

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

    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void Refresh();
    void SetGridBusy(bool busy, const QString &text, bool keepPosition);

  signals:
    void DepartmentsLoaded();
    void DepartmentsDeleted();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void OpenEditor(int mode);
    bool shown_ = false;
};
