#pragma once
// TFrm_Clt_DepartmentList: the modal dialog "部门目录", every department (stopped ones too) by name with
// row numbers. "新增" and "修改" (also a double click) open the department editor, which writes each
// saved row back into the grid; "删除" deletes the ticked departments one by one and lists those that
// failed (staff rows keep the name); the grid's menu offers "刷新" (F5) and "导出数据". Rights: 0100203
// add, 0100204 change, 0100205 delete, 0100206 export. Loads and deletes run on workers.

#include "dictionaries/ItemListDialog.h"

class TFrm_Clt_DepartmentList : public TItemListDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_DepartmentList(QWidget *owner);

    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void Refresh() override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void OpenEditor(int mode);
    bool shown_ = false;
};
