#include "startup/DataModule.h"

#include "barcode/objects/BarcodeObjects.h"
#include "base/ConnectionPool.h"
#include "base/Globals.h"
#include "base/Version.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"
#include "printing/PrintDatasets.h"
#include "printing/ReportErrorLog.h"
#include "printing/ReportUserFunctions.h"
#include "startup/ClearFolder.h"

#include <QDir>
#include <QFile>

TClt_DM1 *Clt_DM1 = nullptr;

namespace
{

// Work folders of the program folder that start-up empties; a missing one is not created.
const char *const WorkFolders[] = {"T_Zip", "T_Img", "T_Video", "T_Paste", "T_Act", "T_Camera"};

QString ConfigPath()
{
    return AppPath + QStringLiteral("/config.ini");
}

} // namespace

TClt_DM1::TClt_DM1()
{
    Clt_DM1 = this; // the pool is defined through the program-wide pointer
    try {
        NoUpgraderWaiting = true;
        UpgraderPath = AppPath + QStringLiteral("/VlqUpgrader.exe");
        if (QFile::exists(UpgraderPath))
            QFile::remove(UpgraderPath);
        for (const char *folder : WorkFolders) {
            const QString path = AppPath + QLatin1Char('/') + QLatin1String(folder);
            if (QDir(path).exists())
                ClearFolder(path);
        }

        UpdateBuildNumber = ProgramUpdateBuild;
        const QString updateFolder = UpdateSiteUrl + QStringLiteral("/down/upload/soft/x86/") + VersionText();
        UpdateExeUrl = updateFolder + QStringLiteral("/c/cltupdate.exe");
        UpdateIniUrl = updateFolder + QStringLiteral("/c/clt.ini");

        InitConnectionPool(FDMG_ConPool);
        LoadBackupConfig();

        // The application credentials are settings of their own section; the vendor supplies them.
        const os::IniFile ini(ConfigPath());
        const QString section = QStringLiteral("Baidu_NetDisk_App");
        NetdiskAppId = ini.ReadString(section, QStringLiteral("AppId"), QString());
        NetdiskAppKey = ini.ReadString(section, QStringLiteral("AppKey"), QString());
        NetdiskSecretKey = os::ReadProtectedString(ini, section, QStringLiteral("SecretKey"));
        NetdiskSignKey = os::ReadProtectedString(ini, section, QStringLiteral("SignKey"));
        NetdiskOAuthSite =
            ini.ReadString(section, QStringLiteral("OAuthSite"), QStringLiteral("https://openapi.baidu.com"));
        NetdiskFileApiSite =
            ini.ReadString(section, QStringLiteral("FileApiSite"), QStringLiteral("https://pan.baidu.com"));
        NetdiskUploadSite =
            ini.ReadString(section, QStringLiteral("UploadSite"), QStringLiteral("https://d.pcs.baidu.com"));
        NetdiskUserAgent =
            ini.ReadString(section, QStringLiteral("UserAgent"), QStringLiteral("pan.baidu.com"));

        // Once the rest is in place: the barcode object kinds templates use, and the report
        // component's data sets, user functions and log.
        barcode::RegisterBarcodeObjects();
        printing::AttachPrintDatasets(rptReport1, FDM_PrintData1, FDM_PrintData2);
        printing::RegisterReportUserFunctions(rptReport1);
        printing::ConnectReportErrorLog(rptReport1);
    } catch (...) {
        Clt_DM1 = nullptr;
        throw;
    }
}

TClt_DM1::~TClt_DM1()
{
    if (Clt_DM1 == this)
        Clt_DM1 = nullptr;
}

void TClt_DM1::LoadBackupConfig()
{
    LoadFromFile(ConfigPath());
}
