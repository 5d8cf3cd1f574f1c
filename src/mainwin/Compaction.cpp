/*
 * Rewrites the data file through a temporary copy and puts the copy in its place once it has been
 * checked. CompactDatabase runs in two guarded parts: the first closes the pool, makes, verifies
 * and swaps in the copy, and the second reopens the pool whatever the first part did. An exception
 * in either part is logged and turns the result into the failure text. The helpers above it
 * compare source and copy table by table.
 */
#include "mainwin/Compaction.h"

#include "base/DataFileSwap.h"
#include "base/DatabaseFiles.h"
#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace
{

const QString successText = QStringLiteral("压缩成功！");
const QString failureText = QStringLiteral("压缩失败！");

// Sorted by name, so the lists of two databases can be compared directly with each other.
QStringList TableNames(db::Connection &connection)
{
    db::Query query(connection);
    query.SetSql(QStringLiteral("select name from sqlite_master where type='table' order by name"));
    query.Open();
    QStringList names;
    for (int row = 0; row < query.Data().RecordCount(); ++row)
        names << query.Data().Value(row, 0).toString();
    return names;
}

qint64 RowCount(db::Connection &connection, const QString &table)
{
    db::Query query(connection);
    query.SetSql(QStringLiteral("select count(*) as n from [%1]")
                     .arg(QString(table).replace(QLatin1Char(']'), QStringLiteral("]]"))));
    query.Open();
    return query.AsInteger(u"n");
}

// The copy must hold the same tables with the same number of rows and pass the integrity check.
void VerifyCopy(db::Connection &source, const QString &copyPath)
{
    // Throws on the first difference found, which takes CompactDatabase to its catch block before
    // the swap.
    db::Connection copy;
    copy.OpenFile(copyPath);
    {
        db::Query check(copy);
        check.SetSql(QStringLiteral("pragma integrity_check"));
        check.Open();
        // SQLite answers a sound file with a single row "ok" and otherwise lists the problems, so
        // both the row count and the text are tested.
        if (check.Data().RecordCount() != 1 || check.Data().Value(0, 0).toString() != QLatin1String("ok"))
            throw std::runtime_error("the compacted copy fails the integrity check");
    }
    const QStringList tables = TableNames(source);
    if (TableNames(copy) != tables)
        throw std::runtime_error("the compacted copy lacks tables");
    for (const QString &table : tables) {
        if (RowCount(source, table) != RowCount(copy, table))
            throw std::runtime_error("the compacted copy lacks rows of " + table.toStdString());
    }
    // Writes anything still in the copy's write-ahead log into its main file, because the swap is
    // given that one path.
    copy.ExecSql(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
}

// An empty hook is skipped. An exception from the hook is treated like a failure of the step it
// precedes.
void Step(const CompactionStepHook &beforeStep, CompactionStep step)
{
    if (beforeStep)
        beforeStep(step);
}

} // namespace

QString CompactDatabase(db::ConnectionManager &pool, const CompactionStepHook &beforeStep)
{
    const QString dataPath = DatabaseFilePath(DatabaseFile::Data);
    const QString copyPath = AppPath + QStringLiteral("/temp.mdb");
    // VACUUM INTO refuses a target that already holds data, so a copy left by an earlier run must
    // go first. Its -wal and -shm go too, so that they are not taken for parts of the new file.
    RemoveFileIfPresent(copyPath);
    RemoveFileIfPresent(copyPath + QStringLiteral("-wal"));
    RemoveFileIfPresent(copyPath + QStringLiteral("-shm"));
    RemoveFileIfPresent(AppPath + QStringLiteral("/bak"));

    QString result = successText;
    try {
        Step(beforeStep, CompactionStep::ClosePool);
        ClosePoolForDataFileSwap(pool);

        {
            db::Connection source;
            source.OpenFile(dataPath);
            Step(beforeStep, CompactionStep::Checkpoint);
            // Brings the write-ahead log into the data file and cuts the log to zero length before
            // the copy is made.
            source.ExecSql(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));

            Step(beforeStep, CompactionStep::Vacuum);
            db::Query vacuum(source);
            vacuum.SetSql(QStringLiteral("vacuum into :target"));
            // The target path is bound as a value, so quotes or blanks in the folder name need no
            // escaping. Parameter numbers start at 1.
            vacuum.BindText(1, copyPath);
            vacuum.Exec();
            vacuum.Close();

            Step(beforeStep, CompactionStep::Verify);
            VerifyCopy(source, copyPath);
            // Must come before the swap: the copy is a new file with its own permissions, and it
            // is about to become the data file.
            QFile::setPermissions(copyPath, QFile::permissions(dataPath)); // the data file stays private
            // The copy is synced before it takes over the data file's name, so that the name does
            // not point to content still waiting to be written.
            SyncPath(copyPath);
        } // the last connection to the data file closes here, which removes its -wal and -shm

        Step(beforeStep, CompactionStep::Replace);
        SwapInDataFile(copyPath);
    } catch (const std::exception &error) {
        result = failureText;
        WriteErrorLog(QString::fromUtf8(error.what()), logcode::Tool);
        RemoveFileIfPresent(copyPath);
    }

    // A separate try, because the pool has to come back after a failed compaction as well. If this
    // part fails, the result is a failure even when the swap went through.
    try {
        Step(beforeStep, CompactionStep::RebuildPool);
        ReopenDataPool(pool);
    } catch (const std::exception &error) {
        result = failureText;
        WriteErrorLog(QStringLiteral("连接池重建失败：") + QString::fromUtf8(error.what()), logcode::Tool);
    }
    return result;
}
