/*
 * Wraps the raw SQLite calls for opening, closing and running scripts, and turns failing result
 * codes into Error exceptions. Opening configures the handle first and then runs a first query
 * through ExecuteScript; when a step that reports failure fails, the handle is closed before the
 * error leaves. A handle that is returned belongs to the caller, who gives it back through
 * CloseDatabase.
 */
#include "platform/db/SqliteHandle.h"

#include "platform/db/AccessFunctions.h"

#include <sqlite3.h>

namespace db::detail
{
namespace
{
// Long enough for another worker's write transaction to finish, short enough to report a hang.
constexpr int busyTimeoutMs = 15000;
} // namespace

Error SqliteError(sqlite3 *db, int rc)
{
    // The message and codes describe the latest failed call on the handle, so this must run before
    // anything else uses db. Without a handle only the general text for rc is available.
    const char *message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    return Error(QString::fromUtf8(message), code, db ? sqlite3_system_errno(db) : 0);
}

sqlite3 *OpenDatabaseFile(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    // NOMUTEX leaves out SQLite's own locking of the handle: two threads must not use one
    // connection at the same time.
    const int rc = sqlite3_open_v2(file.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so the error is built before closing. SQLite usually
        // hands out a handle even when opening fails, and it must be closed; closing null does
        // nothing.
        const Error error(QStringLiteral("Cannot open database file \"%1\": %2")
                              .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))),
                          rc, db ? sqlite3_system_errno(db) : 0);
        sqlite3_close_v2(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    RegisterAccessFunctions(db);
    try {
        // sqlite3_open_v2 does not read the file's content yet. This query does, and so brings out
        // a file that is no database.
        ExecuteScript(db, QStringLiteral("select count(*) from sqlite_master"));
        if (!(flags & SQLITE_OPEN_READONLY)) {
            // WAL lets readers go on while a worker writes. A file that cannot switch (read-only
            // media) still works in its own journal mode.
            sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
        }
    } catch (const Error &error) {
        sqlite3_close_v2(db);
        throw Error(QStringLiteral("Cannot open database file \"%1\": %2").arg(path, error.Message()),
                    error.SqliteCode());
    }
    return db;
}

void CloseDatabase(sqlite3 *db)
{
    // With statements still unfinalized, the v2 call defers the real close until the last of them
    // is finalized.
    sqlite3_close_v2(db);
}

void ExecuteScript(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    const char *next = text.constData();
    const char *end = next + text.size();
    while (next < end) {
        sqlite3_stmt *statement = nullptr;
        const char *tail = nullptr;
        // Compiles only the first statement and sets tail behind it, so "a; b" takes two rounds.
        // Statements that ran before a failing one are not undone here.
        int rc = sqlite3_prepare_v2(db, next, int(end - next), &statement, &tail);
        if (rc != SQLITE_OK)
            throw SqliteError(db, rc);
        next = tail;
        if (!statement) // only blanks or a comment were left
            continue;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            // Read the error before finalizing, and finalize before throwing so that the statement
            // is not leaked.
            const Error error = SqliteError(db, rc);
            sqlite3_finalize(statement);
            throw error;
        }
        sqlite3_finalize(statement);
    }
}

} // namespace db::detail
