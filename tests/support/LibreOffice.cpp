/*
 * Runs one soffice process to convert a list of files and reports the first problem as text. The
 * steps go from making the profile through starting, waiting and checking the exit code to looking
 * for each output file, and each returns early with its own message.
 */
#include "LibreOffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace testsupport
{

QString ConvertWithLibreOffice(const QStringList &files, const QString &format, const QString &outDir,
                               const QString &inFilter)
{
    QTemporaryDir profile;
    if (!profile.isValid())
        return QStringLiteral("no folder for the LibreOffice profile");
    // An soffice started on a profile already in use hands its files to the running instance, so a
    // separate profile keeps calls independent.
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo")};
    if (!inFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inFilter;
    arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outDir << files;
    // A home of its own too, so that nothing of the user's is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), profile.path());
    QProcess soffice;
    soffice.setProcessEnvironment(environment);
    soffice.start(QStringLiteral("soffice"), arguments);
    if (!soffice.waitForStarted(30000))
        return QStringLiteral("soffice did not start (libreoffice-calc-nogui missing?)");
    if (!soffice.waitForFinished(180000)) {
        soffice.kill();
        // Waits for the killed process to be gone before its profile folder is removed.
        soffice.waitForFinished();
        return QStringLiteral("soffice did not finish within 3 minutes");
    }
    if (soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0)
        return QStringLiteral("soffice failed: ") + QString::fromUtf8(soffice.readAllStandardError());
    // Drops the filter: "xlsx:Calc MS Excel 2007 XML" gives "xlsx".
    const QString extension = format.section(u':', 0, 0);
    for (const QString &file : files) {
        // An exit code of 0 does not prove a conversion, so each result is looked for. Only the
        // last suffix is replaced: a.b.xls becomes a.b.csv.
        const QString made = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + u'.' + extension);
        if (!QFileInfo::exists(made))
            return QStringLiteral("soffice made no %1: %2")
                .arg(made, QString::fromUtf8(soffice.readAllStandardOutput()));
    }
    return {};
}

} // namespace testsupport
