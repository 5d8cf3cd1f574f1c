#pragma once
// TFrm_AA_CompanyEdit1 "客户资料": the modal standard edit dialog of one customer (aa_company). The caller
// checks its own right, sets iEditFlag (0 new, 1 the current row of pListView), pListView (the view
// every saved row is written into), for a new customer the preselected category iTypeId / sTypeName, and
// from a lookup sPresetName; then it runs the dialog modally and frees it. It reads nothing back.
//
// "保存新增(&S)" (right 0100503) inserts the form's content as a new customer, also while editing, and
// empties the form for the next one; "保存退出(&A)" (right 0100504) saves (an edit changes only the
// columns that differ) and closes; "取消退出(&C)", Esc and the close box close without saving. An empty
// customer number is drawn from the numbering rules. The category is picked from a tree that drops down
// from its box. The field labels take the captions of the customer grid's column layout. Loads and saves
// run on workers under the busy state.

#include "platform/db/MemTable.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;
class TPopupEdit;
namespace ui
{
class GridView;
}

class TFrm_AA_CompanyEdit1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_AA_CompanyEdit1(QWidget *owner);

    int iEditFlag = 0;
    QPointer<ui::GridView> pListView;
    int iTypeId = 0;
    QString sTypeName;
    QString sPresetName;
    int iCompanyId = 0;
    int iSaveFlag = 0; // 0 save and new; iEditFlag + 1 save and exit

    db::MemTable FDM_Edit1; // the customer edited, or the one last saved

    QWidget *GridPanel1;
    QWidget *GridPanel2;
    QTabWidget *PageControl1;
    QLabel *Label11;
    QLineEdit *Edit1; // 客户名称
    QLabel *Label14;
    QLineEdit *Edit2; // 助记码
    QLabel *Label1;
    QLineEdit *Edit3; // 客户编号
    QLabel *Label2;
    QLineEdit *Edit4; // 联系电话
    QLabel *Label3;
    TPopupEdit *Box_Goodstype; // 类别; Tag holds the category's key
    QLineEdit *Edit5;          // 联系人
    QLineEdit *Edit6;          // 微信
    QLineEdit *Edit7;          // 邮编
    QLineEdit *Edit8;          // 地址
    QLineEdit *Edit9;          // 网址
    QLineEdit *Edit10;         // 邮箱
    QLineEdit *Edit11;         // QQ
    QPlainTextEdit *Memo1;     // 备注
    QCheckBox *CheckBox1;      // 停用标志
    QLabel *LB_UpdateLog;
    QWidget *PL_TreeView;
    QTreeWidget *TreeView1;
    QToolButton *SpBtClear;
    QToolButton *SpBtClose;
    QWidget *AID_Label;
    QWidget *AID_Tree;
    QPushButton *BitBtn1; // 保存新增(&S)
    QPushButton *BitBtn2; // 保存退出(&A)
    QPushButton *BitBtn3; // 取消退出(&C)

    // UI steps of the workers.
    void FillCustomerForm(int flag);
    void CopyEditedRowToGrid();
    // Picks the tree's selected node for the category (the root clears it) and moves on to the contact.
    void PickCategory();
    void ClearCategory();

  signals:
    void CaptionsLoaded();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void StartCustomerSave();
    void NameExit();
    void MnemonicExit();
    void StartLabelLoad();

    bool shown_ = false;
};

// Makes the customer lookups (TFrm_AA_TwoQuery over aa_company) offer "新增" with this editor (right
// 0100503): a new customer named as the lookup's typed text, each saved one appended to the lookup's rows.
void RegisterCustomerLookupEditor();
