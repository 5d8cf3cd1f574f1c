/*
 * Derives this version's context-menu entry from the version text and the running executable's
 * path. The version is part of the key name, so versions with different numbers get separate
 * entries and switching one off leaves another's in place.
 */
#include "startup/ContextMenu.h"

#include "base/Globals.h"
#include "base/Version.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ContextMenuKeyName()
{
    return QStringLiteral("rozivar_") + QStringLiteral("clt_d") + QLatin1Char('_') + VersionText();
}

os::ContextMenuEntry ProgramContextMenuEntry()
{
    const QString executable = QCoreApplication::applicationFilePath();
    return {ContextMenuKeyName(), ProductTitle + VersionText(),
            QFileInfo(executable).absolutePath() + QStringLiteral("/clt_logo.ico"), executable};
}

void RegisterContextMenu(int setting, const os::ContextMenuFiles &files)
{
    os::ApplyContextMenuSetting(setting, ProgramContextMenuEntry(), files);
}
