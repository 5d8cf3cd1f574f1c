#include "backup/RestoreFiles.h"

#include "backup/BackupArchive.h"
#include "backup/RestorePrintStyles.h"

#include "base/DataFileSchema.h"
#include "base/DataFileSwap.h"
#include "base/DatabaseFiles.h"
#include "base/ErrorLog.h"
#include "base/FileErrorText.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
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
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace
{

const QString failurePrefix = QStringLiteral("恢复备份文件失败！详细信息：");
const QString NothingReplaced = QStringLiteral("；现有文件均未改动");

// The styles a message names when the moves stopped halfway; the error log gets them all.
constexpr qsizetype ShownStyles = 5;

// The files a run writes beside the data file, removed (with their journals) when it goes unless kept.
class RemovedUnlessKept
{
  public:
    RemovedUnlessKept() = default;
    ~RemovedUnlessKept()
    {
        for (const QString &path : paths_)
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                RemoveFileIfPresent(path + QLatin1String(suffix));
    }
    RemovedUnlessKept(const RemovedUnlessKept &) = delete;
    RemovedUnlessKept &operator=(const RemovedUnlessKept &) = delete;
    void Add(const QString &path) { paths_ << path; }
    void Keep() { paths_.clear(); }

  private:
    QStringList paths_;
};

// What the moves replaced before one failed, for its message: "已恢复：数据文件、打印样式…；其余文件未改动",
// naming at most `shown` styles (all when negative) and counting them when there are more.
QString ReplacedText(bool dataFile, const QStringList &styles, qsizetype shown)
{
    if (!dataFile && styles.isEmpty())
        return QStringLiteral("现有文件均未改动");
    QString text = QStringLiteral("已恢复：");
    if (shown < 0 || styles.size() <= shown) {
        QStringList parts;
        if (dataFile)
            parts << QStringLiteral("数据文件");
        for (const QString &style : styles)
            parts << QStringLiteral("打印样式") + style;
        text += parts.join(QStringLiteral("、"));
    } else {
        text += (dataFile ? QStringLiteral("数据文件和") : QString()) +
                QStringLiteral("%1个打印样式（%2 等，完整列表见错误日志）")
                    .arg(QString::number(styles.size()),
                         QStringList(styles.mid(0, shown)).join(QStringLiteral("、")));
    }
    return text + QStringLiteral("；其余文件未改动");
}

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

// Copies a file with its data flushed to `staged`, a temporary name in the program folder.
void StageBesideDataFile(const QString &source, const QString &staged, const BackupProgress &progress)
{
    RemoveFileIfPresent(staged);
    db::BackupDatabaseFile(source, staged, progress); // a consistent, self-contained copy (mode 0600)
    SyncPath(staged);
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

// Why the staged copy, as it will be put in place, may not be: a schema that is not the program's, or no
// administrator who can log in; "" when it may.
QString StagedCopyRefusal(const QString &staged)
{
    db::Connection copy; // read-write, so that closing it leaves no -wal or -shm beside the copy
    copy.OpenFile(staged);
    const QString schema = SchemaRefusal(copy);
    return schema.isEmpty() ? AdministratorRefusal(copy) : schema;
}

// What the moves did: whether the data file took its place, the styles that took theirs, and the failure
// that stopped them ("" when none did).
struct Moves {
    bool dataReplaced = false;
    QStringList restoredStyles;
    QString failure;
};

// The moves, renames alone: the staged data file (when one is given) takes the data file's name, then each
// staged style its place; the pool, closed for them, is rebuilt after them whatever happened.
Moves MoveIntoPlace(const QString &stagedData, StagedPrintStyles &styles, db::ConnectionManager &pool,
                    const RestoreStepHook &beforeStep)
{
    Moves moves;
    if (!stagedData.isEmpty()) {
        try {
            Step(beforeStep, RestoreStep::Replace);
            SwapInDataFile(stagedData);
            moves.dataReplaced = true;
        } catch (const std::exception &error) {
            moves.dataReplaced = !QFileInfo::exists(stagedData); // renamed, and then not flushed
            moves.failure = (moves.dataReplaced ? QStringLiteral("无法把替换后的数据文件写入磁盘：")
                                                : QStringLiteral("无法以备份替换数据文件：")) +
                            FailureCause(error);
        }
    }
    if (moves.failure.isEmpty()) {
        try {
            moves.failure = styles.PutInPlace([&beforeStep] { Step(beforeStep, RestoreStep::PlaceStyle); },
                                              &moves.restoredStyles);
        } catch (const std::exception &error) {
            moves.failure = QStringLiteral("无法放回打印样式：") + FailureCause(error);
        }
    }
    if (!stagedData.isEmpty()) {
        try {
            Step(beforeStep, RestoreStep::RebuildPool);
            ReopenDataPool(pool);
        } catch (const std::exception &error) {
            if (moves.failure.isEmpty())
                moves.failure = QStringLiteral("无法重新连接数据文件：") + FailureCause(error);
        }
    }
    return moves;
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

QString RestorePlacesRefusal(const QList<RestoreEntry> &ticked)
{
    const QString styles = PrintStylePlacesRefusal(ticked);
    if (!styles.isEmpty())
        return styles;
    const bool withData = std::any_of(ticked.cbegin(), ticked.cend(),
                                      [](const RestoreEntry &entry) { return entry.typeCode == 0; });
    const QString cause = withData ? FolderNotWritableCause(AppPath) : QString();
    if (!cause.isEmpty())
        return QStringLiteral("无法恢复数据文件：程序文件夹不能写入（%1）").arg(cause);
    return QString();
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
    const QString refusal = RestorePlacesRefusal(ticked);
    if (!refusal.isEmpty())
        return failurePrefix + refusal;
    const auto dataEntry = std::find_if(ticked.cbegin(), ticked.cend(),
                                        [](const RestoreEntry &entry) { return entry.typeCode == 0; });
    const bool withData = dataEntry != ticked.cend();
    if (withData && DataFileHeld(pool))
        return failurePrefix + DataFileHeldText;

    // Every step that can fail, before anything is replaced.
    const QString dataPath = DatabaseFilePath(DatabaseFile::Data);
    const QString staged = AppPath + QStringLiteral("/restore.tmp");
    RemovedUnlessKept written; // what this run writes beside the data file
    StagedPrintStyles styles;
    QString doing; // the step under way, for the message of its failure
    try {
        QDir().mkpath(AppPath + QStringLiteral("/Print"));
        Step(beforeStep, RestoreStep::CheckData);
        for (const RestoreEntry &entry : ticked) {
            const QString dataRefusal = entry.typeCode == 0 ? CheckRestorableDataFile(entry.path) : QString();
            if (!dataRefusal.isEmpty())
                return failurePrefix + dataRefusal + QStringLiteral("：") + entry.name;
        }
        reach(0.3);
        if (withData) {
            // The copy that will take the data file's place, brought up to the program's version by its
            // own upgrade and checked once more: nothing is replaced unless it is the program's schema and
            // an administrator can log in.
            doing = QStringLiteral("无法暂存备份中的数据文件");
            written.Add(staged);
            StageBesideDataFile(dataEntry->path, staged, ProgressPart(whole, 0.35, 0.65));
            doing = QStringLiteral("无法把备份中的数据文件升级到本软件的版本");
            UpgradeDataFileCopy(staged);
            doing = QStringLiteral("无法检查备份中的数据文件");
            const QString copyRefusal = StagedCopyRefusal(staged);
            if (!copyRefusal.isEmpty())
                return failurePrefix + copyRefusal + QStringLiteral("：") + dataEntry->name;
        }
        doing = QStringLiteral("无法暂存打印样式");
        Step(beforeStep, RestoreStep::StageStyles);
        const QString staging = styles.Stage(ticked);
        if (!staging.isEmpty())
            return failurePrefix + staging + NothingReplaced;
        reach(0.65);
        if (withData) {
            doing = QStringLiteral("无法保存现有数据文件的安全副本");
            Step(beforeStep, RestoreStep::SafetyCopy);
            const QString safetyCopy = dataPath + QStringLiteral(".恢复前_") +
                                       os::CurrentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
            written.Add(safetyCopy);
            db::BackupDatabaseFile(dataPath, safetyCopy, ProgressPart(whole, 0.65, 0.95));
            doing.clear(); // its refusal says it all
            Step(beforeStep, RestoreStep::ClosePool);
            ClosePoolForDataFileSwap(pool); // the last step: the pool is rebuilt below whatever follows
        }
    } catch (const std::exception &error) {
        const QString cause = FailureCause(error);
        return failurePrefix + (doing.isEmpty() ? cause : doing + QStringLiteral("：") + cause) +
               NothingReplaced;
    }
    const Moves moves = MoveIntoPlace(withData ? staged : QString(), styles, pool, beforeStep);
    const bool replacedAny = moves.dataReplaced || !moves.restoredStyles.isEmpty();
    if (replacedAny)
        written.Keep(); // the safety copy of the data file the restore replaced
    if (moves.failure.isEmpty()) {
        reach(1);
        return QString();
    }
    if (replacedAny)
        WriteErrorLog(failurePrefix + moves.failure + QStringLiteral("。") +
                          ReplacedText(moves.dataReplaced, moves.restoredStyles, -1),
                      logcode::Restore);
    return failurePrefix + moves.failure + QStringLiteral("。") +
           ReplacedText(moves.dataReplaced, moves.restoredStyles, ShownStyles);
}

void WriteRestartFlag()
{
    os::IniFile ini(ConfigIniPath());
    ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 1);
}
