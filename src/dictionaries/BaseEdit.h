#pragma once
// TFrm_AA_BaseEdit1: the dictionary item editor, the modal standard edit dialog of one attribute
// dictionary item (name, pinyin initials, default flag, stop flag). The caller sets the kind (TableName,
// NameField, KeyField, KindName, KindCaption), EditMode (0 add, 1 change the current row of
// CallerView) and CallerView, optionally InitialName, runs it modally and frees it; each saved row is
// written straight into CallerView's table (appended, or changed in place), so the caller reloads nothing.
//
// "保存新增(&S)" saves and clears the fields for the next item (a changing dialog then adds);
// "保存退出(&A)" saves and closes; "取消退出(&C)", Esc and the close box close without saving. Loads and
// saves run on workers under the busy state. Names are saved without leading and trailing blanks; a name
// that is empty after that is refused ("<KindName>不能为空，请重新输入！").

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

class TFrm_AA_BaseEdit1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_AA_BaseEdit1(QWidget *owner);

    int EditMode = 0;        // 0 add; 1 change the current row of CallerView
    unsigned SaveAction = 0; // set by the save buttons: 0 save-and-new, EditMode + 1 save-and-close
    int ItemKey = 0;         // the row changed; 0 when adding
    QString TableName;
    QString NameField;
    QString KeyField;
    QString KindName;
    QString KindCaption;
    QString InitialName;
    QPointer<ui::GridView> CallerView;

    db::MemTable FDM_Edit1; // the row edited, or the row last saved

    QLabel *Label4;
    QLineEdit *Edit1;
    QLabel *Label1;
    QLineEdit *Edit2;
    QCheckBox *CheckBox2; // 默认标志
    QCheckBox *CheckBox1; // 停用标志
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

    // UI steps of the workers.
    void ShowItemFields(int mode);
    void WriteItemToCaller();
    void DropSavedRow();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void StartItemSave();

    bool shown_ = false;
};
