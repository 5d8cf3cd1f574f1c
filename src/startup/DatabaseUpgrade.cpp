/*
 * Upgrades a data file by running the pending SQL scripts of the update database against it. Both
 * entry points read the stored version first, open a transaction on the data file, then share the
 * same steps: first pass, second pass, version write, commit. Inside the steps, database errors
 * are turned into UpgradeFailure, which carries the log code and row. The entry points differ at
 * the end: the start-up run logs a failure and returns, while the run on a copy throws it to its
 * caller.
 */
#include "startup/DatabaseUpgrade.h"

#include "base/LogCodes.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <optional>
#include <stdexcept>

namespace
{

// A failure with the location code and the recid it is logged under.
struct UpgradeFailure {
    QString message;
    QString code;
    // 0 when the failure belongs to no script row, such as a failed connection or version write.
    qint64 recid;
};

// Runs one pass over the pending versions. Every failure leaves as an UpgradeFailure under
// `code`, carrying the recid of the row being run (0 before the first row).
void RunPass(db::Connection &main, db::Connection &update, int storedVersion, bool firstPass,
             const QString &code)
{
    db::Query scripts(update);
    db::Query statement(main);
    qint64 recid = 0;
    try {
        // The stored version itself is excluded and the program's included: with 5 stored and 8 in
        // the program, versions 6, 7 and 8 run. A version without rows is simply passed over.
        for (int version = storedVersion + 1; version <= ProgramDbVersion; ++version) {
            scripts.SetSql(QStringLiteral("select recid,content from detaildb where ") +
                           (firstPass ? QStringLiteral("flag<>0") : QStringLiteral("flag=0")) +
                           QStringLiteral(" and versionno=") + QString::number(version) +
                           QStringLiteral(" order by recid asc"));
            scripts.Open();
            db::MemTable &rows = scripts.Data();
            for (rows.First(); !rows.Eof(); rows.Next()) {
                // Taken before the statement runs, so that a failure names the row that caused it.
                // The value lives outside the loops, so an error while reading the next version's
                // scripts carries the last row's recid.
                recid = scripts.AsInteger(u"recid");
                const QString content = scripts.AsString(u"content");
                // A row without SQL is skipped rather than executed, and the pass goes on.
                if (content.isEmpty())
                    continue;
                statement.SetSql(content);
                statement.Exec();
            }
        }
    } catch (const db::Error &error) {
        throw UpgradeFailure{error.Message(), code, recid};
    }
}

struct StoredVersion {
    int version = 0;
    // The accountsetid of the row the version was read from, so that the new version is written
    // back to that same row.
    qint64 rowId = 0;
};

// The version stored in the data file; nothing when it holds none. Throws db::Error.
std::optional<StoredVersion> ReadStoredVersion(db::Connection &main)
{
    db::Query versionQuery(main);
    versionQuery.SetSql(QStringLiteral("select accountsetid,cfgvalues from xt_accountset "
                                       "where typeflag=1 and cfgkey='dbver' order by accountsetid"));
    versionQuery.Open();
    // With several matching rows, the one with the lowest accountsetid counts, as the query sorts
    // by it.
    if (versionQuery.IsEmpty())
        return std::nullopt;
    const QString storedText = versionQuery.AsString(u"cfgvalues");
    bool whole = false;
    // The entire text must be a number: " 12 " gives 12, while "12a" or an empty value throws, so
    // that no script runs from a guessed version.
    const int version = storedText.trimmed().toInt(&whole);
    if (!whole)
        throw db::Error(QStringLiteral("数据库版本“%1”不是整数").arg(storedText));
    return StoredVersion{version, versionQuery.AsInteger(u"accountsetid")};
}

// Both passes from the stored version and the new version's write, in the transaction open on main.
void RunUpgradeSteps(db::Connection &main, db::Connection &update, const StoredVersion &stored)
{
    // The first pass finishes for all pending versions before the second begins, so both start
    // from the same stored version. With 6 and 7 pending, the order is 6 and 7 flagged, then 6 and
    // 7 unflagged.
    RunPass(main, update, stored.version, true, logcode::UpgradeFirstPass);
    RunPass(main, update, stored.version, false, logcode::UpgradeSecondPass);
    try {
        db::Query versionWrite(main);
        versionWrite.SetSql(QStringLiteral("update xt_accountset set cfgvalues='") +
                            QString::number(ProgramDbVersion) + QStringLiteral("' where accountsetid=") +
                            QString::number(stored.rowId));
        versionWrite.Exec();
        // The commit comes after the version write, so scripts and version number take effect
        // together. A commit that fails is reported like a failed version write, with recid 0.
        main.Commit();
    } catch (const db::Error &error) {
        throw UpgradeFailure{error.Message(), logcode::UpgradeSecondPass, 0};
    }
}

} // namespace

void UpgradeDataFileCopy(const QString &path)
{
    try {
        db::Connection main;
        main.OpenFile(path);
        const std::optional<StoredVersion> stored = ReadStoredVersion(main);
        // A copy without a stored version is also left alone, and the caller is not told.
        if (!stored || stored->version >= ProgramDbVersion)
            return;
        db::Connection update(UpdateCfgPoolName);
        main.StartTransaction();
        RunUpgradeSteps(main, update, *stored); // a failure rolls back as main closes
    } catch (const UpgradeFailure &failure) {
        // UpgradeFailure is no std::exception, so it is converted here; only the message survives,
        // not the code or recid.
        throw std::runtime_error(failure.message.toStdString());
    } catch (const db::Error &error) {
        throw std::runtime_error(error.Message().toStdString());
    }
}

void RunDatabaseUpgrade()
{
    // Declared outside the try block so that the handler below can still roll back on this
    // connection.
    db::Connection main;
    db::Connection update;
    try {
        StoredVersion stored;
        // This inner try gives every database error before the passes its own log code; from
        // RunUpgradeSteps on, errors arrive already labelled.
        try {
            main.Connect(DbPoolName);
            const std::optional<StoredVersion> read = ReadStoredVersion(main);
            if (!read)
                return;
            stored = *read;
            if (stored.version > ProgramDbVersion) {
                // Never downgraded: this program may not know the newer tables.
                WriteErrorLog(QStringLiteral("数据库版本%1高于程序的数据库版本%2，未作降级")
                                  .arg(stored.version)
                                  .arg(ProgramDbVersion),
                              logcode::UpgradeVersion, 0, -1);
                return;
            }
            if (stored.version == ProgramDbVersion)
                return;
            update.Connect(UpdateCfgPoolName);
            main.StartTransaction();
        } catch (const db::Error &error) {
            throw UpgradeFailure{error.Message(), logcode::UpgradeVersion, 0};
        }
        RunUpgradeSteps(main, update, stored);
    } catch (const UpgradeFailure &failure) {
        // The failure may have come before the transaction was started, so a database error from
        // the rollback is swallowed and the original cause still gets logged.
        try {
            main.Rollback();
        } catch (const db::Error &) {
            // Disconnecting below drops the transaction all the same.
        }
        WriteErrorLog(failure.message, failure.code, static_cast<int>(failure.recid), -1);
    }
}
