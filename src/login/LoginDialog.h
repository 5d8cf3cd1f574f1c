#pragma once
// The login dialog "系统登录": start-up, change of operator and the idle lock ("离开锁定") go through it.
//
// Use from the main window: RunLoginDialog(LoginModeLock, this) or RunLoginDialog(LoginModeChangeOperator,
// this). It returns true when this dialog logged an operator in: the operator session (OperatorSession)
// then holds the new operator's values, and the main window reloads its settings. False leaves the
// session exactly as it was (LoggedIn too). In Lock mode the dialog can only be left by a good password
// or by the operator confirming "是否确定退出系统？"; false therefore means the program must shut down
// (BeginShutdown).

#include "platform/db/MemTable.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TFrm_AA_TwoQuery;
class TPopupEdit;

inline constexpr int LoginModeStartup = 1;
inline constexpr int LoginModeChangeOperator = 2;
inline constexpr int LoginModeLock = 3;

class TFrm_Clt_LoginUser : public QDialog
{
    Q_OBJECT
  public:
    // Parent: none for the first dialog of the run (LoginFirstShow; centred on the screen), the main
    // window afterwards.
    explicit TFrm_Clt_LoginUser(QWidget *parent = nullptr);
    ~TFrm_Clt_LoginUser() override;

    int LoginMode = LoginModeStartup; // set before exec()

    // True once this dialog completed a login (the session is set).
    bool LoginCompleted() const { return loginCompleted_; }
    // Lock mode: true when the operator chose to leave the program.
    bool ExitConfirmed() const { return exitConfirmed_; }

    QString RememberedName;
    QString RememberedPassword;

    QLabel *Image1;
    QLabel *LB_Ver;
    QWidget *GridPanel1;
    QLabel *LB_UseDoc;
    QLabel *Image2;
    QLabel *Label1;
    // The read-only operator box: its text is the operator's name, its Tag the operator's staffid (0:
    // none, also for a remembered name that no operator who may log in has), both from the operator list
    // or the remembered login. Down opens the list.
    TPopupEdit *Box_LoginUser;
    QLabel *Label2;
    QLineEdit *MaskEdit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QCheckBox *CheckBox1;
    QLabel *LB_CreateShortCut;
    QLabel *LB_Notice;
    QLabel *LB_WebAddress;
    // The operator list: the box's drop-down panel and the lookup frame in it.
    QWidget *PL_TwoQuery;
    TFrm_AA_TwoQuery *Frm_AA_TwoQuery1;

    // The commands (also reached by the buttons, keys and labels).
    void BitBtn1Click();
    void BitBtn2Click();
    void OpenOperatorList();
    void LB_VerClick();
    void LB_UseDocClick();
    void LB_CreateShortCutClick();
    // Puts an operator into the box as a pick from the list does.
    void PickOperator(int staffId, const QString &name);

  signals:
    void ShowWorkDone();            // the preparation after showing has ended (start-up, change of operator)
    void LoginAttemptDone(bool ok); // a login attempt has ended; on failure after its message

  public slots:
    void reject() override;
    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void FormShow();
    // Prepares the operator list each time the box drops down.
    void Box_LoginUserPropertiesInitPopup();
    void FillRememberedLogin(const QString &name, const QString &password, int staffId);
    void FocusAfterShow();
    void CompleteLoginOnUi();
    bool Busy() const;

    // The operator box's field, which this dialog filters; a pointer that clears itself, because the
    // filter also sees events of widgets made before the box and destroyed after it.
    QPointer<QObject> operatorField_;
    bool shown_ = false;
    bool loginCompleted_ = false;
    bool exitConfirmed_ = false;
};

// Runs the login dialog modally in the mode (LoginModeStartup, LoginModeChangeOperator or LoginModeLock)
// and returns whether it logged an operator in. mainWindow: the owner once the main window exists (null
// at start-up). See the notes at the top of this file.
bool RunLoginDialog(int mode, QWidget *mainWindow = nullptr);
