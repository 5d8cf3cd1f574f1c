#pragma once
// The column layout dialog "表格列配置": the operator edits his own layout of one list grid (caption,
// width, position, shown) and saves it as his own or restores the defaults (GridLayoutStore.h). Loads,
// saves and restores run on workers under the busy state; the dialog does not close while one runs.
//
// Use from a list's column-configuration command (after its right check, "0101403"):
//   TFrm_Clt_GridCfg dialog;
//   dialog.GridName = CompanyGridName;
//   dialog.exec();
//   if (dialog.LayoutChanged != 0) ...rebuild the columns from LoadListColumns and reload the rows...

#include "platform/db/MemTable.h"
#include "settings/SettingsDialogParts.h"

class QPushButton;
class QToolButton;
namespace ui
{
class Grid;
class GridView;
} // namespace ui

class TFrm_Clt_GridCfg : public TSettingsDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_GridCfg(QWidget *parent = nullptr);
    ~TFrm_Clt_GridCfg() override;

    QString GridName;      // set by the caller before showing
    QString LayoutKind;    // "默认配置" or "自定义配置", the kind last loaded
    int LayoutChanged = 0; // 1 once a save succeeded or a restore was started

    db::MemTable FDM_Master1; // every row of the loaded layout
    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_M;
    QToolButton *SpeedButton7; // 恢复默认列配置
    QPushButton *BitBtn1;      // 保存(&S)
    QPushButton *BitBtn3;      // 退出(&C)

    // The commands.
    void SaveLayout();
    void RestoreDefaults();

    // The busy step of its workers: the busy state with the text and the grid frozen; leaving it
    // focuses the first row.
    void SetWorkBusy(bool busy, const QString &text);

  protected:
    void FirstShow() override;

  private:
    void StartLoad();
    void PostPendingEdit();
};
