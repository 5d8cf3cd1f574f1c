#pragma once
// The dialog "备份配置" (administrators): whether the program backs up at exit and with the print
// styles, the local backup folder, how many days archives are kept, and the e-mail, FTP and netdisk
// transports, from the backup settings of config.ini (BackupSettingsFile.h). The save checks the fields
// (BackupSettingsChecks.h) and writes the file on a worker; after a successful save ConfigSaved is 1 and
// the dialog closes, and the main window reloads the settings. Each transport can be tested with the
// values that stand in the dialog (BackupChannelVerification.h), on a worker under the wait form; the
// dialog can be closed meanwhile, which stops the test.
//
//   TFrm_Clt_BakCfg dialog(mainWindow);
//   dialog.exec();
//   if (dialog.ConfigSaved != 0) Clt_DM1->LoadBackupConfig();

#include "backup/BackupSettingsChecks.h"
#include "settings/SettingsDialogParts.h"

#include <QHash>

#include <atomic>
#include <memory>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrm_Clt_BakCfg : public TSettingsDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_BakCfg(QWidget *owner = nullptr);
    ~TFrm_Clt_BakCfg() override;

    int ConfigSaved = 0;    // 1 once a save has succeeded
    int TestKind = 0;       // the channel of the latest transport test (BackupChannel)
    QString StoredNextDate; // [Bak_Cfg] B_nextdate1 as read when the dialog was shown

    QCheckBox *CheckBox0;           // 退出备份
    QCheckBox *CheckBox5;           // 含打印样式
    QCheckBox *CheckBox1;           // 软件定时备份 (hidden)
    QCheckBox *CheckBox2;           // 数据库定时备份 (hidden)
    QLineEdit *Edit12;              // interval days (disabled)
    QDateTimeEdit *DateTimePicker1; // time of day (disabled)
    QLineEdit *Edit_OldPath;        // local backup folder, read-only, chosen with its folder button
    QLineEdit *Edit6;               // retention days
    QCheckBox *CheckBox3;           // 备份后发到邮箱
    QPushButton *BitBtn3;           // 验证发件邮箱
    QLineEdit *Edit1;               // mail server
    QLineEdit *Edit7;               // mail port
    QLineEdit *Edit2;               // sender mailbox
    QLineEdit *Edit3;               // its code or password
    QLabel *Label19;                // ？ help on the mailbox code
    QLineEdit *Edit4;               // receiver mailbox
    QCheckBox *CheckBox4;           // 备份后发到ftp服务器
    QPushButton *BitBtn4;           // 验证ftp服务器
    QLineEdit *Edit5;               // FTP server
    QLineEdit *Edit8;               // FTP port
    QLineEdit *Edit9;               // FTP user
    QLineEdit *Edit10;              // FTP password
    QLineEdit *Edit11;              // FTP folder
    QCheckBox *CheckBox6;           // 备份后发到百度网盘
    QPushButton *BitBtn5;           // 验证百度网盘
    QLabel *Label20;                // 获取授权码： (opens the authorisation page)
    QLineEdit *Edit13;              // netdisk authorisation code
    QLabel *Label21;                // ？ (the same page)
    QLineEdit *Edit14;              // netdisk folder
    QLabel *Label23;                // ？ help on the netdisk folder
    QPushButton *BitBtn1;           // 保存(&S)
    QPushButton *BitBtn2;           // 退出(&C)
    QLabel *LB_WebSite;             // the program's web site

    // The values as the controls hold them, and the controls set from values.
    BackupSettingsFields Fields() const;
    void ShowFields(const BackupSettingsFields &fields);

    // 保存(&S): the checks, then the save on a worker.
    void BitBtn1Click();
    // The transport tests: e-mail, FTP, netdisk.
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // The folder button of Edit_OldPath (also Ctrl+Enter in the field): the folder browser.
    void Edit_OldPathPropertiesButtonClick();
    // The web pages: the mailbox code help, the netdisk authorisation page (also Label21), the netdisk
    // folder help.
    void Label19Click();
    void Label20Click();
    void Label23Click();

    void SetWorkBusy(bool busy, const QString &text);

  public slots:
    // Closing (Esc, 退出(&C), the close box) while a transport test runs stops the test and closes the
    // dialog; while a save runs it waits for the save.
    void reject() override;

  protected:
    void FirstShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void TestChannel(BackupChannel channel);
    // Shows the problem and puts the focus on its field.
    void ShowFieldProblem(const BackupFieldProblem &problem);
    void ShowNumberTexts(const BackupSettingsFields &fields);
    void FocusAtEnd(QLineEdit *edit);

    QHash<QString, QLineEdit *> editOfKey_;
    // Shared with the worker of the transport test under way; null when none runs.
    std::shared_ptr<std::atomic<bool>> testStop_;
};
