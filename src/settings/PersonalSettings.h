#pragma once
// The personal settings of the logged-in operator: three columns of his own aa_staff row (found by the
// session's StaffId) and the context-menu switch of config.ini [Other] createrightmenu. No widgets.

#include "platform/os/ContextMenuFiles.h"

#include <QString>

struct PersonalSettings {
    int idleMinutes = 0;       // aa_staff.idlemin: minutes without input before the lock, 0 never
    bool printPreview = false; // aa_staff.printpreview: "打印单据前先预览"
    bool defaultPrint = false; // aa_staff.defaultprint: "保存单据后直接打印预览"
    bool contextMenu = true;   // createrightmenu: "将软件加入右键菜单"
};

// The minutes box as it reads once left: a whole number of at least 0 as the operator typed it, any
// other text (empty, letters, a fraction, a negative or too large number) "0".
QString NormalIdleMinutesText(const QString &text);

// The session's values and the context-menu switch as the dialog shows them (createrightmenu read from
// <AppPath>/config.ini with the default 1; ticked when not 0).
PersonalSettings CurrentPersonalSettings();

// Saves on the caller's (worker) thread: the operator's aa_staff row first ("idlemin=..,printpreview=..,
// defaultprint=.." by StaffId); a refused or failed row update returns its text ("保存失败！该资料不存在！",
// "保存失败！") and changes nothing else. Then createrightmenu (1 or 0) is written and the context-menu
// entry made or removed. Returns "" when everything was saved; when only the switch or the menu entry
// failed, the settings of the row stay saved and the text says what failed
// ("右键菜单设置失败！详细信息：<cause>").
struct PersonalSettingsSaveResult {
    bool rowSaved = false;
    QString message; // empty when everything was saved
};
PersonalSettingsSaveResult
SavePersonalSettings(const PersonalSettings &settings,
                     const os::ContextMenuFiles &menuFiles = os::ContextMenuFiles());

// Puts the saved row's values in force for the session (idle lock, print preview, default print).
void ApplyPersonalSettingsToSession(const PersonalSettings &settings);
