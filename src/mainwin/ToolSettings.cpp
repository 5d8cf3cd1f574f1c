/*
 * Reads the tools' settings from config.ini into a fresh struct on each call, with the members'
 * initial values as fallbacks for the texts; the port alone is checked for its range.
 */
#include "mainwin/ToolSettings.h"

#include "base/Globals.h"
#include "platform/os/IniFile.h"

ToolSettingsValues LoadToolSettings()
{
    ToolSettingsValues values;
    const os::IniFile ini(ConfigIniPath());
    const auto text = [&ini](const char *section, const char *key, const QString &fallback) {
        return ini.ReadString(QLatin1String(section), QLatin1String(key), fallback);
    };
    values.timeServerHost = text("Other", "TimeServerHost", values.timeServerHost);
    const int port = ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("TimeServerPort"), 123);
    // The range is checked before narrowing, since 70000 would otherwise wrap to 4464; zero,
    // negative and too large values become 123. That number repeats the default of timeServerPort,
    // so the two have to change together.
    values.timeServerPort = port > 0 && port < 65536 ? quint16(port) : quint16(123);
    values.upgraderPublicKey = text("Update", "PublicKey", values.upgraderPublicKey);
    values.updateCaFile = text("Update", "CaFile", values.updateCaFile);
    values.updateUserAgent = text("Update", "UserAgent", values.updateUserAgent);
    values.contactPhones = text("Contact", "Phones", values.contactPhones);
    values.contactQQ = text("Contact", "QQ", values.contactQQ);
    values.contactWeChat = text("Contact", "WeChat", values.contactWeChat);
    values.contactWangWang = text("Contact", "WangWang", values.contactWangWang);
    values.qqChatAddress = text("Contact", "QQChat", values.qqChatAddress);
    values.wangWangChatAddress = text("Contact", "WangWangChat", values.wangWangChatAddress);
    return values;
}
