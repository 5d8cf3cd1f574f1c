#pragma once
// TFrm_Clt_StaffList: the list "员工目录", shown as a tab of the main window. The staff a page at a time,
// narrowed by the department tree on the left (root "全部", then the departments in use by name), by the
// status 全部/在职/离职 (starting on 在职) and by the search box; columns from the layout "员工目录主项".
// 新增 (0100303) and 修改 (0100304) open the staff editor, 删除 (0100305) deletes the ticked rows and lists
// those refused with their reason (the operator himself, the last administrator who can log in: checked
// inside each row's delete), 导出数据 (0100306) exports, and 重置密码 (administrators only) empties the
// focused member's password; 表格列配置 (0101403) edits the columns.

#include "common/ListForm.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

class TFrm_Clt_StaffList : public TListForm
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_StaffList(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QTreeWidget *TreeView1;
    QLabel *AID_Tree;           // shown while the departments load
    QRadioButton *RadioButton1; // 全部
    QRadioButton *RadioButton2; // 在职
    QRadioButton *RadioButton3; // 离职
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QToolButton *SpeedButton3; // 查询
    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    QMenu *AutoResfreshPop1;
    QAction *N6; // 刷新
    QAction *N3; // 重置密码
    QAction *N8; // 导出数据
    QAction *N1; // 表格列配置
    QMenu *PopupMenu1;
    QAction *MenuItem13; // 刷新 (tree)

    QString SearchCondition = QStringLiteral("1=1");
    // The page query's select list: the key and the fields of the layout's columns, so that the list
    // holds what it shows and nothing more (no password hashes).
    QString SelectFields = QStringLiteral("staffid");

    void SpeedButton3Click();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void N3Click();
    // The column layout dialog (0101403); a changed layout rebuilds the columns and reloads.
    void N1Click();
    void LoadDepartmentTree();
    // The selected department, empty for none or the root.
    QString SelectedDepartment() const;

  signals:
    void TreeLoaded();
    void PasswordReset();

  protected:
    QString ListFrom() const override { return QStringLiteral("aa_staff a"); }
    QString ListFields() const override { return SelectFields; }
    QString ListKey() const override { return QStringLiteral("staffid"); }
    QString ListCondition() override;
    void FirstShow() override;

  private:
    void OpenEditor(int mode);
    void SetupGrid();

    QStringList sourceColumns_; // the columns of aa_staff, which a layout's fields must be among
};
