#pragma once
// The dialog "更改登录密码": the logged-in operator (OperatorName, StaffId) changes their own password
// or resets it to empty; the write runs on a worker (ChangeOwnPassword).
//
// Use from the main window's command for the own password (no right check):
//   RunPasswordChangeDialog(this);

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFrm_Clt_UserChangePWD : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_UserChangePWD(QWidget *parent = nullptr);

    int ChangeMode = 2; // set by the command before each worker start: 2 change, 0 reset

    QLineEdit *ComboBox1;      // the operator, read-only
    QLineEdit *MaskEdit1;      // 旧密码
    QLineEdit *MaskEdit2;      // 新密码
    QLineEdit *MaskEdit3;      // 重复新密码
    QToolButton *SpeedButton1; // 重置密码为空
    QPushButton *BitBtn1;      // 保存(&S)
    QPushButton *BitBtn2;      // 退出(&C)

    void BitBtn1Click();
    void SpeedButton1Click();

  signals:
    void WorkDone(bool ok); // a change or reset has ended (after its message)

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void RunPasswordChange(const QString &oldPassword, const QString &newPassword);
    bool Busy() const;
};

// Shows the dialog modally over the main window.
void RunPasswordChangeDialog(QWidget *mainWindow);
