/*
 * Keeps an archive and its xt_baklog row in step: the archive is staged first, the row is inserted
 * second, and the staged file gets its final name last, so little has to be undone when a step
 * fails. RunBackup and RunExitBackup share this order through MakeArchive, AddBackupLogRow and
 * FinishArchive and differ in how they report the outcome. Both hand the named archive on before
 * old ones are purged. Archive failures arrive as exceptions, which are caught and logged here, so
 * the two runs work with plain return values.
 */
#include "backup/BackupRun.h"

#include "backup/BackupSettingsFile.h"
#include "backup/RetentionPurge.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/SqlText.h"
#include "base/WriteTargetGuard.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "records/RecordWrites.h"
#include "startup/BackupConfig.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace
{

// The row of one archive; the text of a refusal, empty when written.
QString AddBackupLogRow(const QString &kind, const QDateTime &stamp, const QString &archivePath)
{
    // The values follow the order of the column list below; accountname takes the kind of backup,
    // and the login in OperatorName goes to operator.
    const QString values = QStringList{SqlTextLiteral(kind), SqlTextLiteral(BackupLogDate(stamp)),
                                       SqlTextLiteral(archivePath), SqlTextLiteral(OperatorName)}
                               .join(QLatin1Char(','));
    return AddRecord(nullptr, QStringLiteral("xt_baklog"),
                     QStringLiteral("accountname,bakdate,bakfile,operator"), values,
                     QStringLiteral("baklogid=0"), QStringLiteral("备份日志"), QStringLiteral("baklogid"),
                     QStringLiteral("xt_baklog"), QStringLiteral("*"))
        .error;
}

// The archive, staged beside its target; null (and logged) when it could not be made.
std::unique_ptr<StagedArchive> MakeArchive(const QString &archivePath, const QString &kind,
                                           const QDateTime &stamp, const TBackupConfig &settings,
                                           const BackupProgress &progress)
{
    // The caller sees only the null pointer; the detail of the failure goes to the error log and
    // no further.
    try {
        return BuildBackupArchive(archivePath, OperatorName, kind, stamp, settings.B_print0, progress);
    } catch (const std::exception &error) {
        WriteErrorLog(QString::fromUtf8(error.what()), logcode::BackupRun, -1, -1);
        return nullptr;
    }
}

// Gives the archive whose row is written its name; false (and logged) when that fails, the row then
// deleted again (the newest of its values: keys grow), so that neither stays.
bool FinishArchive(StagedArchive &archive, const QString &kind, const QDateTime &stamp,
                   const QString &archivePath)
{
    try {
        archive.Finish();
        return true;
    } catch (const std::exception &error) {
        WriteErrorLog(QString::fromUtf8(error.what()), logcode::BackupRun, -1, -1);
    }
    // Takes back the row that AddBackupLogRow has already written. The date goes through the same
    // BackupLogDate as in the insert, otherwise the comparison would find nothing. If rows 41 and
    // 57 both match, max picks 57. The separate try turns a failing delete into a log entry, so
    // the caller still gets false and not an exception.
    try {
        db::Connection connection(DbPoolName);
        connection.ExecSql(QStringLiteral("delete from xt_baklog where baklogid=(select max(baklogid) from "
                                          "xt_baklog where accountname=%1 and bakdate=%2 and bakfile=%3)")
                               .arg(SqlTextLiteral(kind), SqlTextLiteral(BackupLogDate(stamp)),
                                    SqlTextLiteral(archivePath)));
    } catch (const std::exception &error) {
        WriteErrorLog(QString::fromUtf8(error.what()), logcode::BackupRun, -1, -1);
    }
    return false;
}

} // namespace

QString RunBackup(const QString &archivePath, const QDateTime &stamp, const TBackupConfig &settings,
                  QStringList &fileList, const BackupHandOffStep &handOff, const BackupProgress &progress,
                  const BackupStepHook &beforeStep)
{
    // Calling an empty std::function throws std::bad_function_call, so the optional hook is tested
    // here once for both steps.
    const auto step = [&beforeStep](BackupStep next) {
        if (beforeStep)
            beforeStep(next);
    };
    // Emptied ahead of every return, so a refused or failed run cannot leave the names of an
    // earlier one behind.
    fileList.clear();
    const QString refusal = RefusedWriteTargetText(archivePath);
    if (!refusal.isEmpty())
        return refusal;
    const std::unique_ptr<StagedArchive> archive =
        MakeArchive(archivePath, ManualBackupKind, stamp, settings, progress);
    if (!archive)
        return BackupFailedText;
    // A refused row takes the archive with it: what stood at the target stays.
    step(BackupStep::WriteRow);
    if (!AddBackupLogRow(ManualBackupKind, stamp, archivePath).isEmpty())
        return BackupFailedText;
    step(BackupStep::NameArchive);
    if (!FinishArchive(*archive, ManualBackupKind, stamp, archivePath))
        return BackupFailedText;
    QString report;
    // The transports are optional, and they are called only while the archive really stands at its
    // path.
    if (handOff && QFileInfo(archivePath).isFile())
        report = handOff(archivePath);
    // Undelivered transports do not hold back the purge; only a failed archive, row or naming
    // does, by returning earlier.
    PurgeOldBackups(settings.B_retentiondays);
    return report.isEmpty() ? BackupSucceededText
                            : BackupSucceededText + QStringLiteral("\r\n但以下传输未完成：\r\n") + report;
}

QString ExitBackupFolder(const TBackupConfig &settings)
{
    const QFileInfo configured(settings.B_path);
    if (!settings.B_path.isEmpty() && configured.isDir()) {
        QString folder = settings.B_path;
        // Either separator counts as an ending, so "D:/bak" becomes "D:/bak/" while "D:\bak\"
        // stays as it is. The caller appends the file name directly and relies on this.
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
    const std::unique_ptr<StagedArchive> archive =
        MakeArchive(archivePath, ExitBackupKind, time, settings, progress);
    if (!archive)
        return QString();
    // Empty means the row was written. A refusal goes back in its own words, whereas RunBackup
    // replaces it with BackupFailedText.
    const QString result = AddBackupLogRow(ExitBackupKind, time, archivePath);
    if (!result.isEmpty())
        return result;
    if (!FinishArchive(*archive, ExitBackupKind, time, archivePath))
        return QString();
    if (handOff && QFileInfo(archivePath).isFile())
        handOff(archivePath); // the senders log their own failures
    PurgeOldBackups(settings.B_retentiondays);
    os::IniFile ini(ConfigIniPath());
    // Written only after a complete run, and from the clock rather than from `time`: a backup
    // stamped 18:00:00 that took 40 seconds leaves 18:00:40 here.
    ini.WriteString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_lastdate0"),
                    os::CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return result;
}
