/*
 * Moves the operator's settings between the session's globals, his staff row and config.ini.
 * Reading takes the three row values from the globals, not from the database. Saving writes the
 * row first, then the ini switch and the menu entry, and leaves the globals alone; the caller puts
 * the values in force afterwards.
 */
#include "settings/PersonalSettings.h"

#include "base/Globals.h"
#include "platform/os/IniFile.h"
#include "records/RecordWrites.h"
#include "startup/ContextMenu.h"

#include <exception>

namespace
{

const QString otherSection = QStringLiteral("Other");
const QString menuKey = QStringLiteral("createrightmenu");

} // namespace

QString NormalIdleMinutesText(const QString &text)
{
    bool ok = false;
    const int minutes = text.toInt(&ok);
    // The typed text itself is returned, not the parsed number: "007" stays "007".
    return ok && minutes >= 0 ? text : QStringLiteral("0");
}

PersonalSettings CurrentPersonalSettings()
{
    PersonalSettings settings;
    settings.idleMinutes = IdleMinutes;
    settings.printPreview = PrintPreviewFlag;
    settings.defaultPrint = DefaultPrintFlag;
    settings.contextMenu = os::IniFile(ConfigIniPath()).ReadInteger(otherSection, menuKey, 1) != 0;
    return settings;
}

PersonalSettingsSaveResult SavePersonalSettings(const PersonalSettings &settings,
                                                const os::ContextMenuFiles &menuFiles)
{
    // For 10 minutes, preview on and default print off, the set list below reads
    // "idlemin=10,printpreview=1,defaultprint=0".
    const QString staff = QStringLiteral("staffid=") + QString::number(StaffId);
    const QString setList = QStringLiteral("idlemin=%1,printpreview=%2,defaultprint=%3")
                                .arg(settings.idleMinutes)
                                .arg(settings.printPreview ? 1 : 0)
                                .arg(settings.defaultPrint ? 1 : 0);
    const Outcome row = UpdateRows(QStringLiteral("aa_staff"), setList, staff, QString(), staff,
                                   QStringLiteral("staffid"), QString());
    if (!row)
        return {false, row.error};
    try {
        const int wanted = settings.contextMenu ? 1 : 0;
        os::IniFile(ConfigIniPath()).WriteInteger(otherSection, menuKey, wanted);
        RegisterContextMenu(wanted, menuFiles);
    } catch (const std::exception &failure) {
        // rowSaved is true here because the row update already went through; the caller must still
        // apply its values. If the menu step is what threw, the ini already holds the new switch.
        return {true, QStringLiteral("右键菜单设置失败！详细信息：") + QString::fromUtf8(failure.what())};
    }
    return {true, QString()};
}

// To be called only once the row is saved. The context-menu switch has no session value: it is
// read from the ini each time.
void ApplyPersonalSettingsToSession(const PersonalSettings &settings)
{
    IdleMinutes = settings.idleMinutes;
    PrintPreviewFlag = settings.printPreview;
    DefaultPrintFlag = settings.defaultPrint;
}
