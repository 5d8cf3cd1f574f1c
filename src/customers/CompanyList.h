#pragma once
// TFrm_AA_CompanyList "客户目录": the customer list, a standard list form over aa_company joined with its
// category. On the left the category tree with the status options 全部 / 正常 / 停用; above the grid the
// search (mode, value, 查询) and the commands 新增 (right 0100503), 修改 (0100504; also a double click),
// 删除 (0100505) and 退出; the grid's menu offers 刷新 (F5), 更新客户类别 and 更新客户标志 (0100504),
// 导出数据 (0100506) and 表格列配置 (0101403). Columns come from the column layout "客户目录主项".
//
// Opened by the main window's command "客户目录" as a tab; it frees itself when closed. Showing it loads
// the tree and the columns, then the first page of customers in use. Every load, delete and batch change
// runs on a worker under the list's busy state; deletes and batch changes change the shown rows in place.

#include "common/CategoryTree.h"
#include "common/ListForm.h"
#include "customers/CustomerConditions.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

// The kind of the batch change 更新客户类别 (更新客户标志 is the batch-update dialog's PatchCustomerFlag).
inline constexpr int CustomerBatchCategory = -20;

class TFrm_AA_CompanyList : public TListForm
{
    Q_OBJECT
  public:
    explicit TFrm_AA_CompanyList(QWidget *parent = nullptr);

    // The search part of the row condition: "1=1" or the condition of the last 查询; never empty.
    QString SearchCondition = QStringLiteral("1=1");
    // The whole row condition of the last load: the search, the status option and the category.
    QString WhereClause;
    // The pending batch change, written by 更新客户标志 (kind -11, "useflag") and 更新客户类别 (kind -20,
    // "companytypeid", shown in "by_companytype") just before its worker starts.
    int BatchKind = 0;
    int BatchValue = 0;
    QString BatchKeyField;
    QString BatchText;
    QString BatchTextField;

    QTabWidget *PageControl1;
    QTreeWidget *TreeView1;
    QWidget *AID_Tree;
    QRadioButton *RadioButton1; // 全部
    QRadioButton *RadioButton2; // 正常
    QRadioButton *RadioButton3; // 停用
    QComboBox *ComboBox1;       // search mode
    QLineEdit *Edit1;           // search value
    QToolButton *SpeedButton3;  // 查询
    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    QMenu *AutoResfreshPop1;
    QAction *N6;  // 刷新
    QAction *N20; // 更新客户类别
    QAction *N2;  // 更新客户标志
    QAction *N8;  // 导出数据
    QAction *N1;  // 表格列配置
    QMenu *TreePop1;

    // Commands.
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void SpeedButton3Click();
    void ComboBox1Change();
    void TreeView1Click();
    void StatusClick();
    void N20Click();
    void N2Click();
    void N1Click();

    void StartTreeLoad();
    void StartColumnLoad();

  protected:
    QString ListFrom() const override;
    QString ListFields() const override;
    QString ListKey() const override { return QStringLiteral("companyid"); }
    QString ListCondition() override;
    void FirstShow() override;

  private:
    void ResetAndReload();
    // The batch change through the batch-update dialog of `kind`, setting `keyField`.
    void BatchChangeCustomers(int kind, const QString &keyField);
    void StartBatchChange();
};
