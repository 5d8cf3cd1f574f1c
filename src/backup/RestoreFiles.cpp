#include "backup/RestoreFiles.h"

#include "backup/BackupArchive.h"
#include "backup/RestorePrintStyles.h"

#include "base/DataFileSchema.h"
#include "base/DataFileSwap.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/OperatorLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "startup/ClearFolder.h"
#include "startup/DatabaseUpgrade.h"

#include <QDir>

#include <exception>

namespace
{

const QString failurePrefix = QStringLiteral("恢复备份文件失败！详细信息：");

QString FirstValue(db::Connection &connection, const QString &sql)
{
    db::Query query(connection);
    query.SetSql(sql);
    query.Open();
    return query.Data().RecordCount() > 0 ? query.Data().Value(0, 0).toString() : QString();
}

void Step(const RestoreStepHook &beforeStep, RestoreStep step)
{
    if (beforeStep)
        beforeStep(step);
}

// Copies a file with its data flushed, to a temporary name in the program folder; returns that name.
QString StageBesideDataFile(const QString &source, const BackupProgress &progress)
{
    const QString staged = AppPath + QStringLiteral("/restore.tmp");
    RemoveFileIfPresent(staged);
    db::BackupDatabaseFile(source, staged, progress); // a consistent, self-contained copy (mode 0600)
    SyncPath(staged);
    return staged;
}

// The refusal of a data file whose schema is not the program's own, naming what differs; "" when it is.
QString SchemaRefusal(db::Connection &file)
{
    const QStringList differences = DataFileSchemaDifferences(file);
    if (differences.isEmpty())
        return QString();
    constexpr int shown = 5;
    QString list = QStringList(differences.mid(0, shown)).join(QStringLiteral("、"));
    if (differences.size() > shown)
        list += QStringLiteral(" 等%1处").arg(differences.size());
    return QStringLiteral("数据文件的结构与本软件不符（%1）").arg(list);
}

// The refusal of a data file in which no administrator could log in, so that after the restart nobody
// could; "" when one can.
QString AdministratorRefusal(db::Connection &file)
{
    const QString administrators = FirstValue(file, QStringLiteral("select count(*) from aa_staff where ") +
                                                        AdministratorWhoCanLogInSqlCondition);
    return administrators.toLongLong() > 0
               ? QString()
               : QStringLiteral("备份中没有可以登录的管理员，恢复后将无人能够登录");
}

} // namespace

QString CheckRestorableDataFile(const QString &path)
{
    try {
        db::Connection copy;
        copy.OpenFile(path, db::Connection::OpenMode::ReadOnly);
        if (FirstValue(copy, QStringLiteral("pragma integrity_check")) != QLatin1String("ok"))
            return QStringLiteral("数据文件已损坏");
        if (!MissingBaseTables(copy).isEmpty())
            return QStringLiteral("不是本软件的数据文件");
        bool whole = false;
        const int version =
            FirstValue(copy, QStringLiteral("select cfgvalues from xt_accountset where typeflag=1 "
                                            "and cfgkey='dbver' order by accountsetid"))
                .trimmed()
                .toInt(&whole);
        if (!whole || version > ProgramDbVersion)
            return QStringLiteral("数据文件的版本与本软件不符");
        // An older file is compared once the program's own upgrade has brought its copy up to date.
        return version == ProgramDbVersion ? SchemaRefusal(copy) : QString();
    } catch (const std::exception &) {
        return QStringLiteral("不是有效的数据文件");
    }
}

QString RestoreBackupFiles(const QList<RestoreEntry> &ticked, db::ConnectionManager &pool,
                           const RestoreStepHook &beforeStep, const BackupProgress &progress)
{
    // What the check unpacked has served once the run ends, whatever its outcome: a refused archive's
    // files, gigabytes perhaps, do not wait for the dialog to close.
    const FolderClearing unpacked(BackupWorkFolder());
    // The checks read the whole file once; each of the two copies reads and writes it once.
    const BackupProgress whole = NeverBackwards(progress);
    const auto reach = [&whole](double done) {
        if (whole)
            whole(done);
    };
    const QString printFolder = AppPath + QStringLiteral("/Print");
    QString dataSource;
    QString dataName;
    QString staged;
    const auto failed = [&staged](const QString &reason) {
        if (!staged.isEmpty()) {
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                RemoveFileIfPresent(staged + QLatin1String(suffix));
        }
        return failurePrefix + reason;
    };
    // Before anything is looked at or written: every style has a place of its own.
    const QString stylesRefusal = PrintStylePlacesRefusal(ticked);
    if (!stylesRefusal.isEmpty())
        return failurePrefix + stylesRefusal;
    try {
        QDir().mkpath(printFolder);
        Step(beforeStep, RestoreStep::CheckData);
        for (const RestoreEntry &entry : ticked) {
            if (entry.typeCode != 0)
                continue;
            const QString refusal = CheckRestorableDataFile(entry.path);
            if (!refusal.isEmpty())
                return failurePrefix + refusal + QStringLiteral("：") + entry.name;
            dataSource = entry.path; // the check lets one through at most
            dataName = entry.name;
        }
        reach(0.3);
        if (!dataSource.isEmpty()) {
            // The copy that will take the data file's place, brought up to the program's version by its
            // own upgrade and checked once more: nothing is replaced unless it is the program's schema and
            // an administrator can log in.
            staged = StageBesideDataFile(dataSource, ProgressPart(whole, 0.35, 0.65));
            UpgradeDataFileCopy(staged);
            QString refusal;
            {
                db::Connection copy; // read-write, so that closing it leaves no -wal or -shm beside the copy
                copy.OpenFile(staged);
                refusal = SchemaRefusal(copy);
                if (refusal.isEmpty())
                    refusal = AdministratorRefusal(copy);
            }
            if (!refusal.isEmpty())
                return failed(refusal + QStringLiteral("：") + dataName);
        }
        Step(beforeStep, RestoreStep::StageStyles);
        StagedPrintStyles styles;
        const QString staging = styles.Stage(ticked);
        if (!staging.isEmpty())
            return failed(staging);
        const QString placing =
            styles.PutInPlace([&beforeStep] { Step(beforeStep, RestoreStep::PlaceStyle); });
        if (!placing.isEmpty())
            return failed(placing);
    } catch (const std::exception &error) {
        return failed(QString::fromUtf8(error.what()));
    }
    reach(0.65);
    if (staged.isEmpty()) {
        reach(1);
        return QString();
    }

    QString result;
    try {
        Step(beforeStep, RestoreStep::SafetyCopy);
        const QString dataPath = DatabaseFilePath(DatabaseFile::Data);
        db::BackupDatabaseFile(dataPath,
                               dataPath + QStringLiteral(".恢复前_") +
                                   os::CurrentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")),
                               ProgressPart(whole, 0.65, 0.95));
        Step(beforeStep, RestoreStep::ClosePool);
        ClosePoolForDataFileSwap(pool);
        Step(beforeStep, RestoreStep::Replace);
        SwapInDataFile(staged);
    } catch (const std::exception &error) {
        result = failed(QString::fromUtf8(error.what()));
    }
    try {
        Step(beforeStep, RestoreStep::RebuildPool);
        ReopenDataPool(pool);
    } catch (const std::exception &error) {
        if (result.isEmpty())
            result = failurePrefix + QString::fromUtf8(error.what());
    }
    if (result.isEmpty())
        reach(1);
    return result;
}

void WriteRestartFlag()
{
    os::IniFile ini(ConfigIniPath());
    ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 1);
}
