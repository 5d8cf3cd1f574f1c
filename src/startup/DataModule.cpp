#include "startup/DataModule.h"

#include "barcode/objects/BarcodeObjects.h"
#include "base/ConnectionPool.h"
#include "base/Globals.h"
#include "base/Version.h"
#include "startup/ClearFolder.h"

#include <QDir>
#include <QFile>

TClt_DM1 *Clt_DM1 = nullptr;

namespace
{

// Work folders of the program folder that start-up empties; a missing one is not created.
const char *const WorkFolders[] = {"T_Zip", "T_Img", "T_Video", "T_Paste", "T_Act", "T_Camera"};

} // namespace

TClt_DM1::TClt_DM1() : Credentials(TNetdiskCredentials::Load(ConfigIniPath()))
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

        // The barcode object kinds the templates of the report component use.
        barcode::RegisterBarcodeObjects();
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
    Backup.Load(ConfigIniPath());
}
