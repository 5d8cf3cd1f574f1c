#include "LibreOffice.h"

#include "ToolRunner.h"

#include <QDir>
#include <QFileInfo>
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
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo")};
    if (!inFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inFilter;
    arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outDir << files;
    const ToolResult result = RunTool(QStringLiteral("soffice"), arguments, {}, 180000);
    if (!result.started)
        return QStringLiteral("soffice did not start (libreoffice-calc-nogui missing?)");
    if (result.exitCode != 0)
        return QStringLiteral("soffice failed or timed out: ") + QString::fromUtf8(result.standardError);
    const QString extension = format.section(u':', 0, 0);
    for (const QString &file : files) {
        const QString made = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + u'.' + extension);
        if (!QFileInfo::exists(made))
            return QStringLiteral("soffice made no %1: %2")
                .arg(made, QString::fromUtf8(result.standardOutput));
    }
    return {};
}

} // namespace testsupport
