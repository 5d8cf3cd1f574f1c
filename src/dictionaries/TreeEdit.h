#pragma once
// TFrm_Clt_TreeEdit1 "分类资料": the modal dialog in which one category of a category table
// (aa_goodstype, aa_companytype) is added or edited. The category tree form sets EditMode (0 add a
// sibling, 1 add a child, 2 edit), ParentId, TableName and KeyField, for an edit also RecordId with the
// name in Edit1 and the code in Edit2 (and hides BitBtn1), runs it modally and reloads when Saved.
//
// "保存新增(&S)" saves and stays open for the next name under the same parent (the typed code stays);
// "保存退出(&A)" saves and closes; "取消退出(&C)" closes without a question; Esc and the close box ask
// "当前数据已更改，是否保存？" when something changed and the save button is usable. Database work runs
// on the UI thread during the modal run. Names and codes are saved without leading and trailing blanks.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrm_Clt_TreeEdit1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_TreeEdit1(QWidget *owner);

    int EditMode = 0;
    int RecordId = 0;
    int ParentId = -1;
    QString TableName;
    QString KeyField;
    bool Saved = false;
    bool Cancelled = false;
    QString OldName;
    QString OldCode;

    QLabel *Label4;
    QLineEdit *Edit1; // name
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Edit2; // code
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

    // Validates and saves; true when the dialog may close.
    bool SaveCategory();
    // Whether the dialog may close now (asks when there are unsaved changes).
    bool ConfirmCategoryClose();

    void reject() override;

  protected:
    void showEvent(QShowEvent *event) override;
};
