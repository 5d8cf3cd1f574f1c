#pragma once
// TFrm_AA_GoodsList "产品目录": the product catalogue as a tab of the main window. The category tree and
// two pages of conditions on the left narrow the products; the grid pages through them in goodsid order
// with the columns of the operator's layout "产品目录主项". Commands: 新增 / 修改 (the product editor),
// 删除, 打印, and in the grid's menu 刷新, 批量更新, 操作日志, 导出数据, 表格列配置.
//
// Printing belongs to label printing: the button "打印" (SpeedButton19) checks the right 0100807 and
// emits PrintRequested; label printing fills the style menu PM_Print and starts the print run over
// SelectedGoodsIds().

#include "common/ListForm.h"
#include "products/GoodsCondition.h"
#include "products/GoodsSearchCache.h"

#include <QDate>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTreeWidget;
class TPopupEdit;
class TFrm_AA_OneQuery;
class TFrm_AA_TwoQuery;

class TFrm_AA_GoodsList : public TListForm
{
    Q_OBJECT
  public:
    explicit TFrm_AA_GoodsList(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QTreeWidget *TreeView1;
    QWidget *GridPanel1, *GridPanel2;
    std::array<QCheckBox *, 17> CheckBox; // CheckBox1 ... CheckBox17
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QLineEdit *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
    TPopupEdit *Box_Texture, *Box_Parea, *Box_Unit, *Box_Brand, *Box_Color, *Box_Company, *Box_Store;
    QComboBox *Box_UseFlag;
    QToolButton *SpeedButton26, *SpeedButton27, *SpeedButton28; // 全勾, 全清, 查询
    QToolButton *SpBtClose, *SpBtAdd, *SpBtEdit, *SpBtDelete, *SpeedButton19;
    QLabel *LB_Hint, *AID_Tree, *AID_Label;
    QMenu *AutoResfreshPop1, *PM_Print, *TreePopup;
    QAction *N6, *N5, *N8, *N1;
    QMenu *BatchMenu;
    TFrm_AA_OneQuery *Frm_AA_OneQuery1;
    TFrm_AA_TwoQuery *Frm_AA_TwoQuery1;

    // The where-text of the next load, from the controls as they stand.
    QString BuildGoodsCondition();
    GoodsConditionInput ConditionInput() const;

    // Commands.
    void TreeView1Click();
    void SpeedButton28Click(); // 查询
    void SpeedButton26Click(); // 全勾: ticks every enabled tick box
    void SpeedButton27Click(); // 全清: unticks them
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void StartBatchUpdate(int kind, const QString &idField);
    void N20Click(); // batch change of the category
    void N5Click();  // operation log
    void N8Click();  // export
    void N1Click();  // column layout
    void SpeedButton19Click();
    // Reloads the category tree; rebuilds the columns from the layout and then loads the first page
    // (ColumnSetupMode 0, at first show) or the shown page again (1, after the layout changed).
    void ReloadTree();
    void ReloadColumns();
    int ColumnSetupMode = 0;
    // The products selected in the grid, in display order.
    std::vector<int> SelectedGoodsIds() const;
    // After their labels went out `outputs` times (to printers or files): the shown print counts of these
    // products rise by as much.
    void CountPrintedGoods(const std::vector<int> &goodsIds, int outputs);

  signals:
    void PrintRequested();

  protected:
    QString ListFrom() const override;
    QString ListFields() const override;
    QString ListKey() const override { return QStringLiteral("goodsid"); }
    QString ListCondition() override { return BuildGoodsCondition(); }
    QString ListCountStatement(const QString &condition) override;
    ListKeyFinder ListKeys() override;
    void FirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildSide();
    void BuildTop();
    void BuildMenus();
    void TickEnabledBoxes(bool ticked);
    // Code and name searches read it instead of every product row; shared with the workers that use it.
    std::shared_ptr<GoodsSearchCache> searchCache_ = std::make_shared<GoodsSearchCache>();
};
