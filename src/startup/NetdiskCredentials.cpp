/*
 * Reads the netdisk credentials from one section of the settings file in a single step, the two
 * secrets through the protected reader.
 */
#include "startup/NetdiskCredentials.h"

#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"

TNetdiskCredentials TNetdiskCredentials::Load(const QString &configPath)
{
    const os::IniFile ini(configPath);
    const QString section = QStringLiteral("Baidu_NetDisk_App");
    // The values fill the struct by position and are all strings, so this order must match the
    // member declarations; a swapped pair would still compile.
    return {ini.ReadString(section, QStringLiteral("AppId"), QString()),
            ini.ReadString(section, QStringLiteral("AppKey"), QString()),
            os::ReadProtectedString(ini, section, QStringLiteral("SecretKey")),
            os::ReadProtectedString(ini, section, QStringLiteral("SignKey")),
            ini.ReadString(section, QStringLiteral("OAuthSite"), QStringLiteral("https://openapi.baidu.com")),
            ini.ReadString(section, QStringLiteral("FileApiSite"), QStringLiteral("https://pan.baidu.com")),
            ini.ReadString(section, QStringLiteral("UploadSite"), QStringLiteral("https://d.pcs.baidu.com")),
            ini.ReadString(section, QStringLiteral("UserAgent"), QStringLiteral("pan.baidu.com"))};
}
