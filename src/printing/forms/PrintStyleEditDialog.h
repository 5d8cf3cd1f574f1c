#pragma once
// The print-style editor "打印资料": a new style from the sample template, a style imported from a chosen
// template file, or a change of a style's header (name, custom title, remark, default mark). It loads and
// saves on workers (SavePrintStyle) and writes the saved row into the list grid that opened it.

#include "platform/db/MemTable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace ui
{
class GridView;
}

class TFrm_PR_PrintCfgEdit1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_PR_PrintCfgEdit1(QWidget *owner);

    // Set by the list before showing.
    int iEditFlag = 0;  // 0 new (also import), 1 change of header
    int iStyleFlag = 0; // the style type
    QString sImportFile;
    ui::GridView *pListView = nullptr;

    // Kept by the dialog.
    int iPrintCfgId = 0;
    int iCurNo = 0;
    QString sPrintFile;
    QString sTemplateFile;
    db::MemTable FDM_Edit1;
    db::MemTable FDM_MaxNo;

    QComboBox *ComboBox1;
    QLineEdit *Edit1; // name
    QLineEdit *Edit2; // custom title
    QLineEdit *Edit4; // remark
    QLineEdit *Edit3; // file name
    QCheckBox *CheckBox1;
    QPushButton *BitBtn2; // save
    QPushButton *BitBtn3; // exit

    void BitBtn2Click();

  protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void FillPrintStyleForm(int editFlag);
    void CopyEditedRowToGrid();
    bool shown_ = false;
};
