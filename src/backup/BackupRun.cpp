#include "backup/BackupRun.h"

#include "backup/BackupSettingsFile.h"
#include "backup/RetentionPurge.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/SqlText.h"
#include "base/WriteTargetGuard.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "records/RecordWrites.h"
#include "startup/BackupConfig.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace
{

// The row of one archive; the text of a refusal, empty when written.
QString AddBackupLogRow(const QString &kind, const QDateTime &stamp, const QString &archivePath)
{
    const auto quoted = [](const QString &value) {
        return QLatin1Char('\'') + QuoteSqlText(value) + QLatin1Char('\'');
    };
    const QString values =
        QStringList{quoted(kind), quoted(stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                    quoted(archivePath), quoted(OperatorName)}
            .join(QLatin1Char(','));
    return AddRecord(nullptr, QStringLiteral("xt_baklog"),
                     QStringLiteral("accountname,bakdate,bakfile,operator"), values,
                     QStringLiteral("baklogid=0"), QStringLiteral("备份日志"), QStringLiteral("baklogid"),
                     QStringLiteral("xt_baklog"), QStringLiteral("*"))
        .error;
}

// The archive; false (and logged) when it could not be made.
bool MakeArchive(const QString &archivePath, const QString &kind, const QDateTime &stamp,
                 const TBackupConfig &settings, const BackupProgress &progress)
{
    try {
        BuildBackupArchive(archivePath, OperatorName, kind, stamp, settings.B_print0, progress);
        return true;
    } catch (const std::exception &error) {
        WriteErrorLog(QString::fromUtf8(error.what()), logcode::BackupRun, -1, -1);
        return false;
    }
}

} // namespace

QString RunBackup(const QString &archivePath, const QDateTime &stamp, const TBackupConfig &settings,
                  QStringList &fileList, const BackupHandOffStep &handOff, const BackupProgress &progress)
{
    fileList.clear();
    const QString refusal = RefusedWriteTargetText(archivePath);
    if (!refusal.isEmpty())
        return refusal;
    if (!MakeArchive(archivePath, ManualBackupKind, stamp, settings, progress))
        return BackupFailedText;
    if (!AddBackupLogRow(ManualBackupKind, stamp, archivePath).isEmpty())
        return BackupFailedText;
    QString report;
    if (handOff && QFileInfo(archivePath).isFile())
        report = handOff(archivePath);
    PurgeOldBackups(settings.B_retentiondays);
    return report.isEmpty() ? BackupSucceededText
                            : BackupSucceededText + QStringLiteral("\r\n但以下传输未完成：\r\n") + report;
}

QString ExitBackupFolder(const TBackupConfig &settings)
{
    const QFileInfo configured(settings.B_path);
    if (!settings.B_path.isEmpty() && configured.isDir()) {
        QString folder = settings.B_path;
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        return folder;
    }
    const QString fallback = DefaultBackupFolder();
    MakePrivateFolder(fallback);
    return fallback;
}

QString RunExitBackup(const QDateTime &time, const TBackupConfig &settings, QStringList &fileList,
                      const BackupHandOffStep &handOff, const BackupProgress &progress)
{
    fileList.clear();
    const QString archivePath = ExitBackupFolder(settings) +
                                BackupBaseName(OperatorName, ExitBackupKind, time) + QStringLiteral(".zip");
    const QString refusal = RefusedWriteTargetText(archivePath);
    if (!refusal.isEmpty()) {
        WriteErrorLog(refusal, logcode::BackupRun, -1, -1);
        return QString();
    }
    if (!MakeArchive(archivePath, ExitBackupKind, time, settings, progress))
        return QString();
    const QString result = AddBackupLogRow(ExitBackupKind, time, archivePath);
    if (!result.isEmpty())
        return result;
    if (handOff && QFileInfo(archivePath).isFile())
        handOff(archivePath); // the senders log their own failures
    PurgeOldBackups(settings.B_retentiondays);
    os::IniFile ini(ConfigIniPath());
    ini.WriteString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_lastdate0"),
                    os::CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return result;
}
