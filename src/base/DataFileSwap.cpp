#include "base/DataFileSwap.h"

#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

void RemoveFileIfPresent(const QString &path)
{
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !info.isDir())
        QFile::remove(path);
}

void SyncPath(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.toStdString() + " to sync it");
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        throw std::runtime_error("cannot sync " + path.toStdString());
}

void ClosePoolForDataFileSwap(db::ConnectionManager &pool)
{
    // A connection a worker still holds would go on writing into the replaced file.
    if (pool.InUseCount(DbPoolName) > 0)
        throw std::runtime_error("the data file is still in use");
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
        throw std::runtime_error("the new file cannot take the data file's name");
    SyncPath(AppPath);
}

void ReopenDataPool(db::ConnectionManager &pool)
{
    InitConnectionPool(pool);
    db::Connection test(DbPoolName);
}
