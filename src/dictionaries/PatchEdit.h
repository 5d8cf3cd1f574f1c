#pragma once
// TFrm_AA_PatchEdit1 "批量更新": the modal dialog in which the operator picks the one value that a list's
// batch change sets on its selected rows. It changes no data. The caller sets PatchKind (PatchKinds.h),
// runs it modally, and when Confirmed reads ChosenId (the stop flag 0/1, the print count, or the chosen
// entry's key), ChosenText (the chosen entry's name, or the typed count) and GoodsNameField (the product
// column of a dictionary kind); then frees it.
//
// Dictionary kinds (and the customers) offer a blank entry and then the items in use by name; the flag
// kinds "启用" / "停用" with "停用" chosen; the print count a field in which a number is typed (anything
// that is not a whole number of at least 1 becomes 1). Enter in the choice box moves to "确定(&O)".
// When the choices cannot be read, the box holds the blank entry alone with none chosen, and "确定(&O)"
// leaves the dialog unconfirmed.

#include "platform/db/MemTable.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TFrm_AA_PatchEdit1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_AA_PatchEdit1(QWidget *owner);

    bool Confirmed = false;
    int PatchKind = 0;
    int ChosenId = 0;
    QString DictTable;
    QString DictKeyField;
    QString DictCondition;
    QString GoodsNameField;
    QString ChosenText;

    QLabel *Label4;
    QComboBox *BoxGoodsFlag;
    QPushButton *BitBtn2; // 确定(&O)
    QPushButton *BitBtn3; // 退出(&C)
    db::MemTable FDM_Master1;

    void FillPatchCombo();

  signals:
    void ChoicesLoaded();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void Confirm();
    bool shown_ = false;
};
