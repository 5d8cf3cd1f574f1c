/*
 * Copies a database into a temporary file in the target's directory and renames that file over the
 * target once the copy is complete. The source is opened read-only and its pages go across in
 * slices, with a short sleep and another try when a lock is in the way. An exception on the way
 * closes the handles and lets the temporary file be removed.
 */
#include "platform/db/OnlineBackup.h"

#include "platform/db/Error.h"
#include "platform/db/SqliteHandle.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace db
{
namespace
{

struct HandleCloser {
    sqlite3 *db = nullptr;
    ~HandleCloser()
    {
        if (db)
            detail::CloseDatabase(db);
    }
};

} // namespace

void BackupDatabaseFile(const QString &sourcePath, const QString &targetPath, const CopyProgress &progress)
{
    HandleCloser source;
    source.db = detail::OpenDatabaseFile(sourcePath, SQLITE_OPEN_READONLY);

    // QTemporaryFile creates the file with mode 0600 and removes it unless it is renamed.
    QTemporaryFile temporary(QFileInfo(targetPath).absolutePath() + QStringLiteral("/.backup-XXXXXX"));
    if (!temporary.open()) {
        const int error = errno;
        throw Error(QStringLiteral("Cannot create a temporary file beside \"%1\": %2")
                        .arg(targetPath, temporary.errorString()),
                    SQLITE_CANTOPEN, error);
    }
    temporary.close();

    {
        // The inner block closes this handle before the rename, so SQLite is finished with the
        // file when it gets its final name.
        HandleCloser target;
        const int rc = sqlite3_open_v2(temporary.fileName().toUtf8().constData(), &target.db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // SQLite normally hands out a handle even when opening fails: it carries the message, and
        // the closer still has to close it.
        if (rc != SQLITE_OK)
            throw detail::SqliteError(target.db, rc);
        sqlite3_backup *backup = sqlite3_backup_init(target.db, "main", source.db, "main");
        if (!backup)
            throw detail::SqliteError(target.db, sqlite3_errcode(target.db));
        int step;
        double reported = 0;
        do {
            // Pages in slices, so that writers of the live file are not held up for the whole copy.
            step = sqlite3_backup_step(backup, 256);
            if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
                sqlite3_sleep(20);
            const int pages = sqlite3_backup_pagecount(backup);
            // The page count is 0 until a step has succeeded, hence the test before dividing. With
            // 1000 pages and 744 remaining the fraction is 0.256; after a restart it drops, and
            // nothing is reported until it passes the last reported value.
            if (progress && pages > 0) {
                const double done = double(pages - sqlite3_backup_remaining(backup)) / pages;
                if (done > reported || step == SQLITE_DONE) {
                    reported = std::max(done, reported);
                    progress(reported);
                }
            }
        } while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED);
        // Finish also frees the backup object, so it runs before the check that may throw.
        const int finish = sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE || finish != SQLITE_OK)
            throw Error(QStringLiteral("Backup of \"%1\" failed: %2")
                            .arg(sourcePath, QString::fromUtf8(sqlite3_errmsg(target.db))),
                        step != SQLITE_DONE ? step : finish, sqlite3_system_errno(target.db));
        // The copy is a plain single file: no -wal beside it.
        sqlite3_exec(target.db, "pragma journal_mode=delete", nullptr, nullptr, nullptr);
    }

    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(targetPath).constData()) != 0) {
        const int error = errno;
        throw Error(QStringLiteral("Cannot move the backup to \"%1\": %2")
                        .arg(targetPath, QString::fromLocal8Bit(std::strerror(error))),
                    SQLITE_IOERR, error);
    }
    // The temporary name is gone after the rename, so nothing is left to remove.
    temporary.setAutoRemove(false);
}

} // namespace db
