#pragma once
// The company information dialog "公司信息": the one row of xt_userinfo, loaded when shown and saved by
// "保存(&S)" (SaveCompanyInfo), each on a worker.
//
// Use from the main window's command "公司信息" (administrators only; the caller refuses others):
//   if (RunCompanyInfoDialog(this)) ...reload the settings...
// It returns true when the dialog saved the record (SavedFlag 1).

#include "platform/db/MemTable.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class TFrm_Clt_UserInfo : public QDialog
{
    Q_OBJECT
  public:
    // Parent: none while UserInfoFirstShow is set (centred on the screen), the main window afterwards.
    explicit TFrm_Clt_UserInfo(QWidget *parent = nullptr);
    ~TFrm_Clt_UserInfo() override;

    int OpenMode = 1; // 0: the start-up prompt; 1: the main window's command ("保存成功！" after a save)
    int SavedFlag = 0; // 1 once a save succeeded

    QLineEdit *Edit3;       // 公司名称
    QLineEdit *Edit1;       // 联系人
    QLineEdit *Edit2;       // 联系电话
    QLineEdit *Edit4;       // 传真
    QLineEdit *Edit5;       // 邮编
    QLineEdit *Edit6;       // 地址
    QTextEdit *Memo1;       // 公司简介
    QPushButton *BitBtn2;   // 保存(&S)
    QPushButton *BitBtn1;   // 退出(&C) / 下次再说(&C)
    db::MemTable FDM_Edit1; // the loaded rows

    // The save command: checks the company name, then saves on a worker.
    void SubmitCompanyInfo();
    // The start-up prompt's captions and a window without border icons.
    void MakeStartupPrompt();

  signals:
    void Loaded();             // the load after showing has ended
    void SaveDone(bool saved); // a save has ended (after its message)

  public slots:
    void reject() override;
    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void FillCompanyFields();
    void FocusCompanyName();
    bool Busy() const;

    bool shown_ = false;
};

// Shows the dialog for the main window's command (OpenMode 1) and returns whether it saved.
bool RunCompanyInfoDialog(QWidget *mainWindow);

// Start-up: when the operator is an administrator and the company name still holds "Vorla", asks for the
// company information ("请填写您的公司或个人信息", "下次再说(&C)"). Whatever the operator does, start-up
// goes on.
void RunStartupCompanyPrompt(const QString &companyName);
