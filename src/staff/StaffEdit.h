#pragma once
// TFrm_AA_StaffEdit1: the modal dialog "员工资料" in which a staff member (who is also an operator) is
// added or changed. The first tab holds the personal fields and the flags, the second, "权限设置", the
// rights grid StringGrid1 (one row per module, one column per operation; a click toggles a cell, the
// grid's menu grants or withdraws all, a row or a column). The tab, and the administrator box, are only
// for operators with right 0101503 or administrator rights; the save checks the same again.
//
// The caller sets FormMode (0 add, 1 change the current row of SourceGridView), SourceGridView and, for
// a new record, PresetDepartmentName and PresetName, runs it modally and frees it. Each saved row is
// written straight into SourceGridView's table. "保存新增(&S)" saves and clears the fields for the next
// member (the rights ticked stay ticked and are granted to the next member as well); "保存退出(&A)"
// saves and closes.

#include "platform/db/MemTable.h"
#include "staff/RightsMatrix.h"
#include "staff/StaffSave.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TFrm_AA_OneQuery;
class TPopupEdit;
namespace ui
{
class GridView;
}

class TFrm_AA_StaffEdit1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_AA_StaffEdit1(QWidget *owner);

    int FormMode = 0;        // 0 new record, 1 edit the current row of SourceGridView
    int AfterSaveAction = 0; // 0 after "保存新增(&S)", FormMode + 1 after "保存退出(&A)"
    int EditStaffId = 0;
    QString PresetName;
    QString PresetDepartmentName;
    QPointer<ui::GridView> SourceGridView;

    db::MemTable FDM_Edit1; // the stored row shown (none for a new record)
    db::MemTable FDM_Right; // the member's xt_authoritydetail rows as loaded
    RightsMatrix Rights;    // what the grid shows against what is stored

    QLabel *Label11;  // "员工姓名："
    QLabel *Label1;   // "员工编号："
    QLineEdit *Edit1; // name
    QLineEdit *Edit2; // namecode
    QLineEdit *Edit3; // tablecode
    QLineEdit *Edit4; // phone
    QDateEdit *Edit_D1;
    QComboBox *Box_Sex;
    QLineEdit *Edit5;
    QComboBox *Box_EDU;
    QLineEdit *Edit6;
    QLineEdit *Edit7;
    QLineEdit *Edit8;
    TPopupEdit *Box_Department;
    QDateEdit *Edit_D2;
    QDateEdit *Edit_D3;
    QLineEdit *Edit9;
    QLineEdit *Edit10;
    QLineEdit *Edit11;
    QLineEdit *Edit12;
    QLineEdit *Edit13;
    QLineEdit *Edit14;
    QPlainTextEdit *Memo1;
    QCheckBox *CB_GLY;
    QCheckBox *CB_ZJY;
    QCheckBox *CB_LZ;
    QCheckBox *CB_DL;
    QLabel *LB_UpdateLog;
    QWidget *Panel2; // the fields and the tabs
    QLabel *AID_Right;
    QLabel *AID_Label;
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QTableWidget *StringGrid1;
    QMenu *PopupMenu2;
    QAction *N4, *N5, *N7, *N8, *N10, *N11;
    QWidget *PL_OneQuery;
    TFrm_AA_OneQuery *Frm_AA_OneQuery1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

    // UI steps of the workers.
    void ShowStaffRecord(int mode);
    void FillRightsGrid();
    // Takes the member's loaded xt_authoritydetail rows as stored and shows them in the grid.
    void ShowStaffRights(db::MemTable &rights);
    void WriteStaffToSource(const db::MemTable &saved);
    // What the controls hold.
    StaffEntries Entries() const;

    // The rights grid: the cell of a module (1..15) and an operation (2..7).
    void ToggleRight(int module, int operation);

  signals:
    void StaffLoaded();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void StartStaffSave();
    void StartRightsLoad();
    void ShowRightCell(int module, int operation);

    QList<QWidget *> enterOrder_; // where Enter moves the focus, field by field
    bool shown_ = false;
};
