#pragma once
// TFrm_Clt_TreeList: one category table (aa_goodstype for products, aa_companytype for customers) as a
// tree, always run modally.
//  - Manage mode (ListMode 0; the main window's "产品分类" and "客户分类"): "新增同级", "新增下级" and
//    "修改" open the category editor, "删除" and the menu's "全部删除" delete; the tree reloads after an
//    editor run that saved.
//  - Pick mode (ListMode 1; the lists' "更新产品类别" / "更新客户类别"): the categories hang under a root
//    "全部" (key -1); a double click or "开始更新" picks the selected node and closes.
// Each node carries its CategoryNode (common/CategoryTree.h). Rights by table: 0100703/0100403 add,
// 0100704/0100404 change, 0100705/0100405 delete. The load runs on a worker under the busy state.
//
// A list picks a category with one call:
//   CategoryNode picked;
//   if (TFrm_Clt_TreeList::PickCategory(this, "aa_goodstype", "goodstypeid", "产品分类", picked)) ...

#include "common/CategoryTree.h"
#include "platform/db/MemTable.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFrm_Clt_TreeList : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_TreeList(QWidget *owner);

    int ListMode = 0; // 0 manage, 1 pick
    bool Picked = false;
    QString TableName;
    QString KeyField;
    db::MemTable FDM_Master1;

    QToolButton *SpBtAdd1;
    QToolButton *SpBtAdd2;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpeedButton1; // 开始更新
    QToolButton *SpBtClose;
    QTreeWidget *TreeView1;
    QMenu *AutoResfreshPop1;
    QAction *N6; // 刷新
    QAction *N4; // 全部删除
    QAction *N8; // 展开全部
    QAction *N9; // 只显示第一级

    // Sets table, key column, caption and mode; pick mode hides the editing commands and shows 开始更新.
    void Configure(int listMode, const QString &table, const QString &keyField, const QString &caption);

    // Runs the form in pick mode; true when a node was picked, which is then in `picked` (key -1: 全部).
    static bool PickCategory(QWidget *owner, const QString &table, const QString &keyField,
                             const QString &caption, CategoryNode &picked);

    // The selected node's record (key -1 and an empty name when nothing is selected).
    QTreeWidgetItem *SelectedNode() const;

    // Commands.
    void Reload();
    void AddCategory(bool child);
    void EditCategory();
    void DeleteCategory();
    void DeleteAllCategories();
    void PickNode();

  signals:
    void TreeLoaded();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QString RightCode(int operation) const;
    bool CheckCommandRight(int operation);
};
