#pragma once
// The main window's commands that open the settings dialogs: "系统设置" (B_S_SysSet, administrators; a
// save re-runs the settings worker), "我的设置" (B_T_Wdsz, everybody) and "初始化数据" (B_T_Cshsj,
// administrators; over the main window's data maintenance and compaction on the data module's pool).
// The main window makes the right checks. Called once at program start, UI thread.
void RegisterSettingsCommandForms();
