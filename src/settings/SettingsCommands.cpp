/*
 * Ties the settings dialogs to the main window's command names. Each registration gives a factory
 * that creates the form when asked; the system settings add a check of whether something was
 * saved.
 */
#include "settings/SettingsCommands.h"

#include "mainwin/Commands.h"
#include "mainwin/Compaction.h"
#include "mainwin/DataMaintenance.h"
#include "settings/InitDataDialog.h"
#include "settings/PersonalSettingsDialog.h"
#include "settings/SystemSettingsDialog.h"
#include "startup/DataModule.h"

namespace
{

// The routines over the data module's pool; without a data module nothing runs and the run fails.
InitDataRoutines DataModuleRoutines()
{
    const QString noDataModule = QStringLiteral("初始化失败！数据模块不存在。");
    // The data module is looked up at each call, not when the dialog is created. Its absence
    // yields a non-empty text, which RunInitData takes as a failure.
    return {[noDataModule](unsigned mode) {
                return Clt_DM1 != nullptr ? MaintainData(mode, Clt_DM1->FDMG_ConPool) : noDataModule;
            },
            [noDataModule] {
                return Clt_DM1 != nullptr ? CompactDatabase(Clt_DM1->FDMG_ConPool) : noDataModule;
            }};
}

} // namespace

void RegisterSettingsCommandForms()
{
    using mainwin::RegisterCommandForm;
    // The cast in the second lambda holds only because the first one creates this very type;
    // change both together.
    RegisterCommandForm(
        QStringLiteral("B_S_SysSet"), [](QWidget *owner) { return new TFrm_Clt_SysCfg(owner); },
        [](QWidget *form) { return static_cast<TFrm_Clt_SysCfg *>(form)->SavedFlag != 0; });
    RegisterCommandForm(QStringLiteral("B_T_Wdsz"), [](QWidget *owner) { return new TFrm_Clt_MyCfg(owner); });
    RegisterCommandForm(QStringLiteral("B_T_Cshsj"),
                        [](QWidget *owner) { return new TFrm_Clt_InitData(DataModuleRoutines(), owner); });
}
