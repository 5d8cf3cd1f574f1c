/*
 * Keeps a second copy of the program from running by means of a non-blocking flock on a per-user
 * file. The path is fixed at construction, and the file is opened at the first TryAcquire.
 */
#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os
{

namespace
{

QString LockFolderAndName(const QString &name, const QString &folder)
{
    if (!folder.isEmpty())
        return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QLatin1Char('/') + name + QStringLiteral(".lock");
    // /tmp is shared by every user: the user id keeps one user's copy from refusing another's.
    return QStringLiteral("/tmp/") + name + QLatin1Char('-') + QString::number(::getuid()) +
           QStringLiteral(".lock");
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder)
    : path_(LockFolderAndName(name, folder))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

bool SingleInstanceLock::TryAcquire()
{
    if (held_)
        return true;
    // The descriptor is kept after a refused attempt, so a later call retries on it. O_CLOEXEC
    // keeps programs started from this one from inheriting the descriptor and, with it, the lock.
    if (fd_ < 0)
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return true;
    int result;
    do
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    // Only EWOULDBLOCK means another holder. Other errors return true but leave held_ false.
    if (result != 0)
        return errno != EWOULDBLOCK;
    held_ = true;
    return true;
}

} // namespace os
