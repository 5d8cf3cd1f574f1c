#pragma once
// TFrm_Clt_DepartmentEdit1: the modal dialog "部门资料" in which one department is added or changed
// (name, mnemonic, person in charge, bill mark, remark, stop flag). The caller sets EditMode (0 add,
// 1 change the current row of CallerView), CallerView and, for a new department, PresetName, runs it
// modally and frees it; each saved row is written straight into CallerView's table. Renaming a
// department changes no staff row.

#include "platform/db/MemTable.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui
{
class GridView;
}

class TFrm_Clt_DepartmentEdit1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_DepartmentEdit1(QWidget *owner);

    int EditMode = 0; // 0 add; 1 change the current row of CallerView
    int SaveMode = 0; // 0 save-and-new, EditMode + 1 save-and-close
    int DepartmentId = 0;
    QString PresetName;
    QPointer<ui::GridView> CallerView;
    db::MemTable FDM_Edit1;

    QLineEdit *Edit1; // name
    QLineEdit *Edit5; // namecode
    QLineEdit *Edit2; // controller
    QLineEdit *Edit4; // billmark
    QLineEdit *Edit3; // remark
    QCheckBox *CheckBox1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

    void ShowDepartment(int mode);

  signals:
    void DepartmentLoaded();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void StartDepartmentSave();

    bool shown_ = false;
};
