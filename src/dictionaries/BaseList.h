#pragma once
// TFrm_AA_BaseList: the modal dialog "系统字典" in which the ten attribute dictionaries are kept. A fixed
// tree on the left names the kinds; the grid on the right shows every item of the chosen kind (no paging,
// no search), default items last, stopped items first, newest first. "新增" and "修改" (also a double
// click) open the dictionary item editor, which writes each saved row back into the grid; "删除" deletes
// the ticked items one by one and lists the ones that failed; the grid's menu offers "刷新" (F5) and
// "导出数据". The grid is read-only: the editor is the way in. Rights: 0100103 add, 0100104 change,
// 0100105 delete, 0100106 export. Loads and deletes run on workers under the busy state.

#include "platform/db/MemTable.h"

#include <QDialog>

class QAction;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace ui
{
class Grid;
class GridView;
} // namespace ui

class TFrm_AA_BaseList : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_AA_BaseList(QWidget *owner);
    ~TFrm_AA_BaseList() override;

    QString TableName;
    QString NameField;
    QString KeyField;
    QString KindName;
    QString KindCaption;
    QString WhereCondition;
    db::MemTable FDM_Master1;

    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    QTreeWidget *TreeView1;
    QSplitter *Splitter1;
    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_M;
    QMenu *AutoResfreshPop1;
    QAction *N6; // 刷新
    QAction *N8; // 导出数据

    // Commands.
    void TreeView1Click();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void Refresh();
    void ExportRows();

    // The busy step of loads and deletes: the busy state with the grid's painting held; leaving it
    // without keepPosition puts the grid on its first row.
    void SetGridBusy(bool busy, const QString &text, bool keepPosition);

  signals:
    void ItemsLoaded();
    void ItemsDeleted();

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void StartLoad();
    void OpenEditor(int mode);

    bool shown_ = false;
};
