/*
 * Builds a desktop entry for the running executable and writes it to a folder, the user's desktop
 * by default. The entry takes its title and icon from the program's globals and its command from
 * QuotedExec.
 */
#include "login/DesktopShortcut.h"

#include "base/Globals.h"
#include "base/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace
{

// Desktop entries quote arguments with double quotes; '"', '`', '$' and '\' are escaped inside them.
QString QuotedExec(const QString &path)
{
    QString quoted;
    for (QChar c : path) {
        // For example, /opt/a$b becomes "/opt/a\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

} // namespace

QString DesktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool CreateDesktopShortcut(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString executable = QCoreApplication::applicationFilePath();
    // completeBaseName drops only the last extension: app.v2.exe gives app.v2.desktop.
    QSaveFile file(folder + u'/' + QFileInfo(executable).completeBaseName() + QStringLiteral(".desktop"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + ProductTitle +
                          VersionText() + QStringLiteral("\nExec=") + QuotedExec(executable) +
                          QStringLiteral("\nIcon=") + AppPath +
                          QStringLiteral("/clt_logo.ico\nTerminal=false\n");
    // The result needs no check here: QSaveFile remembers a write error and commit() then fails,
    // leaving an existing shortcut untouched.
    file.write(entry.toUtf8());
    if (!file.commit())
        return false;
    // Done after the commit, when the file exists under its final name. The owner's execute right
    // is added to the rights already there.
    QFile::setPermissions(file.fileName(), QFile::permissions(file.fileName()) | QFileDevice::ExeOwner);
    return true;
}
