/*
 * Carries out the replacement of the live data file as separate steps that the caller runs in
 * order: ClosePoolForDataFileSwap, SwapInDataFile, ReopenDataPool. The steps do not call one
 * another, so the order rests with the caller. A refused system call leaves as a FileSystemError
 * carrying errno.
 */
#include "base/DataFileSwap.h"

#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/FileErrorText.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

void RemoveFileIfPresent(const QString &path)
{
    // exists() follows a link, so a dangling one counts as absent; isSymLink() still finds it.
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !info.isDir())
        QFile::remove(path);
}

void SyncPath(const QString &path)
{
    const QString action = QStringLiteral("无法把%1写入磁盘").arg(QFileInfo(path).fileName());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileSystemError(action, errno);
    const int rc = ::fsync(fd);
    // close may overwrite errno, so the number from fsync is kept first.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        throw FileSystemError(action, error);
}

bool DataFileHeld(db::ConnectionManager &pool)
{
    return pool.InUseCount(DbPoolName) > 0;
}

void ClosePoolForDataFileSwap(db::ConnectionManager &pool)
{
    // A connection a worker still holds would go on writing into the replaced file.
    if (DataFileHeld(pool))
        throw std::runtime_error(DataFileHeldText.toStdString());
    pool.Close();
}

void SwapInDataFile(const QString &replacementPath)
{
    const QString dataPath = DatabaseFilePath(DatabaseFile::Data);
    // A journal left beside the data file belongs to the old file and must not meet the new one.
    for (const QString &path : {dataPath, replacementPath}) {
        RemoveFileIfPresent(path + QStringLiteral("-wal"));
        RemoveFileIfPresent(path + QStringLiteral("-shm"));
    }
    if (std::rename(QFile::encodeName(replacementPath).constData(),
                    QFile::encodeName(dataPath).constData()) != 0)
        throw FileSystemError(QStringLiteral("无法替换数据文件"), errno);
    // The rename changes an entry of the folder, so the folder itself is flushed to make it last
    // through a power cut.
    SyncPath(AppPath);
}

void ReopenDataPool(db::ConnectionManager &pool)
{
    InitConnectionPool(pool);
    db::Connection test(DbPoolName);
}
