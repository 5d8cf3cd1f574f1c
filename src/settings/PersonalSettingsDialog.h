#pragma once
// The personal settings dialog "我的设置" (every operator): idle-lock minutes, the two print flags of the
// operator's staff row and the context-menu switch of config.ini (PersonalSettings.h). It shows the session's
// values, saves on a worker and, when the row was saved, puts the new values in force for the session and
// closes.
//
//   TFrm_Clt_MyCfg dialog(mainWindow);
//   dialog.exec();

#include "settings/SettingsDialogParts.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFrm_Clt_MyCfg : public TSettingsDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_MyCfg(QWidget *parent = nullptr);
    ~TFrm_Clt_MyCfg() override;

    QLineEdit *Edit1;        // idle minutes
    QCheckBox *CheckBox1;    // 打印单据前先预览
    QCheckBox *CheckBox2;    // 保存单据后直接打印预览
    QCheckBox *CB_RightMemu; // 将软件加入右键菜单
    QPushButton *BitBtn1;    // 保存(&S)
    QPushButton *BitBtn2;    // 退出(&C)

    // The save command (also Enter in the minutes box): the minutes text normalised first, then the save
    // on a worker.
    void StartSave();

    void SetWorkBusy(bool busy, const QString &text);

  protected:
    void FirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void NormaliseMinutes();
    void FocusMinutes();
};
