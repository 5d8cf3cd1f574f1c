/*
 * Builds the names and paths of the program's database files; the version text is part of each
 * name, so a different version text leads to different files.
 */
#include "base/DatabaseFiles.h"

#include "base/Globals.h"
#include "base/Version.h"

QString DatabaseFileName(DatabaseFile file)
{
    QString stem;
    switch (file) {
    case DatabaseFile::Data:
        stem = QStringLiteral("TP_datacfg");
        break;
    case DatabaseFile::GridCfg:
        stem = QStringLiteral("TP_gridcfg");
        break;
    case DatabaseFile::UpdateCfg:
        stem = QStringLiteral("TP_updatecfg");
        break;
    }
    return stem + VersionText() + QStringLiteral(".mdb");
}

QString DatabaseFilePath(DatabaseFile file)
{
    return AppPath + QLatin1Char('/') + DatabaseFileName(file);
}
