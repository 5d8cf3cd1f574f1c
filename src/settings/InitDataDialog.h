#pragma once
// The initialise-data dialog "初始化数据" (administrators; the main window's command checks): wipes the
// base data and/or the business data of the main database after a question, on a worker under the busy
// state (InitData.h). The maintenance and compaction routines come from the main window's tools.
//
//   TFrm_Clt_InitData dialog(routines, mainWindow);
//   dialog.exec();

#include "settings/InitData.h"
#include "settings/SettingsDialogParts.h"

class QCheckBox;
class QPushButton;

class TFrm_Clt_InitData : public TSettingsDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_InitData(InitDataRoutines routines, QWidget *parent = nullptr);
    ~TFrm_Clt_InitData() override;

    QCheckBox *CheckBox1; // 初始化基础数据
    QCheckBox *CheckBox2; // 初始化业务数据
    QPushButton *BitBtn2; // 初始化(&O)
    QPushButton *BitBtn3; // 退出(&C)

    // The start command: a kind must be ticked, the question answered Yes; then the run on a worker.
    void StartInitData();

    void SetWorkBusy(bool busy, const QString &text);

  private:
    InitDataRoutines routines_;
};
