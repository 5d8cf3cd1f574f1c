#pragma once
// The system settings dialog "系统设置" (administrators; the main window's command checks): the tab
// "功能设置" edits the values of the function settings, the tab "编号设置" the numbering rules; one
// "保存(&S)" saves both in one transaction (SystemSettings.h). Both loads start when the dialog is shown,
// each on a worker; the numbering rules show an indicator instead of the wait form. A successful save sets
// SavedFlag and closes the dialog; the main window then re-runs the settings worker in reload mode.
//
//   TFrm_Clt_SysCfg dialog(mainWindow);
//   dialog.exec();
//   if (dialog.SavedFlag != 0) RunStartupWorker(mainWindow, StartupRun::Reload, ...);

#include "platform/db/MemTable.h"
#include "settings/SettingsDialogParts.h"

class QProgressBar;
class QPushButton;
class QTabWidget;
namespace ui
{
class Grid;
class GridView;
} // namespace ui

class TFrm_Clt_SysCfg : public TSettingsDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_SysCfg(QWidget *parent = nullptr);
    ~TFrm_Clt_SysCfg() override;

    int SavedFlag = 0; // 1 after a successful save

    db::MemTable FDM_Master1; // xt_accountset, typeflag 0
    db::MemTable FDM_Master2; // xt_billconfig
    QTabWidget *PageControl1;
    QWidget *TabSheet1; // 功能设置
    QWidget *TabSheet2; // 编号设置
    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_M1;
    ui::Grid *cxGrid2;
    ui::GridView *cxGDBTV_M2;
    QProgressBar *AID_Tree; // shown while the numbering rules load
    QPushButton *BitBtn4;   // 保存(&S)
    QPushButton *BitBtn1;   // 退出(&C)

    // The save command: posts a cell still being edited, then saves on a worker.
    void StartSysCfgSave();

    // Busy state with the wait text over the dialog, both grids frozen.
    void SetWorkBusy(bool busy, const QString &text);
    // The numbering rules' own indicator, their grid frozen.
    void ShowBillConfigLoading(bool on);

  protected:
    void FirstShow() override;
};
