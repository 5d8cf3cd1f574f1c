#pragma once
// TFrm_AA_BaseList: the modal dialog "系统字典" in which the ten attribute dictionaries are kept. A fixed
// tree on the left names the kinds; the grid on the right shows every item of the chosen kind (no paging,
// no search), default items last, stopped items first, newest first. "新增" and "修改" (also a double
// click) open the dictionary item editor, which writes each saved row back into the grid; "删除" deletes
// the ticked items one by one and lists the ones that failed; the grid's menu offers "刷新" (F5) and
// "导出数据". The grid is read-only: the editor is the way in. Rights: 0100103 add, 0100104 change,
// 0100105 delete, 0100106 export. Loads and deletes run on workers under the busy state.

#include "dictionaries/ItemListDialog.h"

class QSplitter;
class QTreeWidget;

class TFrm_AA_BaseList : public TItemListDialog
{
    Q_OBJECT
  public:
    explicit TFrm_AA_BaseList(QWidget *owner);

    QString TableName;
    QString NameField;
    QString KeyField;
    QString KindName;
    QString KindCaption;
    QString WhereCondition;

    QTreeWidget *TreeView1;
    QSplitter *Splitter1;

    // Commands.
    void TreeView1Click();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void Refresh() override;

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void OpenEditor(int mode);

    bool shown_ = false;
};
