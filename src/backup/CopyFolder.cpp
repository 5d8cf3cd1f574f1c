#include "backup/CopyFolder.h"

#include "platform/os/FileDescriptor.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace
{

QByteArray WithoutTrailingSeparators(const QString &folder)
{
    QString path = folder;
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1); // a trailing separator would make the system follow a link
    return QFile::encodeName(path);
}

void CopyFile(int sourceFolder, int targetFolder, const char *name, mode_t mode)
{
    const FileDescriptor in(::openat(sourceFolder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0)
        return;
    // A link planted in the target is replaced, never written through.
    ::unlinkat(targetFolder, name, 0);
    const FileDescriptor out(
        ::openat(targetFolder, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode & 0777));
    if (out.get() < 0)
        return;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        ssize_t written = 0;
        while (got > 0 && written < got) {
            const ssize_t step = ::write(out.get(), buffer + written, size_t(got - written));
            if (step <= 0)
                break;
            written += step;
        }
        if (got < 0 || written < got) {
            // A file that could not be copied whole (disk full, read error) is skipped: no cut-off
            // copy is left behind to be taken for the file.
            ::unlinkat(targetFolder, name, 0);
            return;
        }
    }
    struct stat info {
    };
    if (::fstat(in.get(), &info) == 0) {
        const timespec times[2] = {info.st_atim, info.st_mtim}; // the copy keeps the source's times
        ::futimens(out.get(), times);
    }
}

// Copies the folder open at sourceFd into the one open at targetFd; closes neither.
void CopyOpenFolder(int sourceFd, int targetFd)
{
    const int listingFd = ::dup(sourceFd);
    if (listingFd < 0)
        return;
    DIR *listing = ::fdopendir(listingFd);
    if (!listing) {
        ::close(listingFd);
        return;
    }
    ::rewinddir(listing);
    while (const dirent *entry = ::readdir(listing)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {
        };
        if (::fstatat(sourceFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            const FileDescriptor child(
                ::openat(sourceFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child.get() < 0)
                continue;
            ::mkdirat(targetFd, name, 0700);
            const FileDescriptor childTarget(
                ::openat(targetFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (childTarget.get() >= 0)
                CopyOpenFolder(child.get(), childTarget.get());
        } else if (S_ISREG(info.st_mode)) {
            CopyFile(sourceFd, targetFd, name, info.st_mode);
        }
    }
    ::closedir(listing);
}

} // namespace

void CopyFolder(const QString &source, const QString &target)
{
    if (source.isEmpty() || target.isEmpty())
        return;
    const FileDescriptor sourceFd(::open(WithoutTrailingSeparators(source).constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sourceFd.get() < 0)
        return;
    const QByteArray targetPath = WithoutTrailingSeparators(target);
    // Create the target with its missing parents.
    for (qsizetype slash = targetPath.indexOf('/', 1); slash > 0; slash = targetPath.indexOf('/', slash + 1))
        ::mkdir(targetPath.left(slash).constData(), 0700);
    ::mkdir(targetPath.constData(), 0700);
    const FileDescriptor targetFd(
        ::open(targetPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (targetFd.get() >= 0)
        CopyOpenFolder(sourceFd.get(), targetFd.get());
}
