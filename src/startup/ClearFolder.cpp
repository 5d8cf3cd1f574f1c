#include "startup/ClearFolder.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace
{

// Empties the folder open at folderFd (which this function closes). Works on descriptors only,
// so that no entry swapped for a link during the walk is ever followed.
void ClearOpenFolder(int folderFd)
{
    DIR *listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {
        };
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            const int childFd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0)
                ClearOpenFolder(childFd);
            ::unlinkat(folderFd, name, AT_REMOVEDIR);
        } else {
            ::unlinkat(folderFd, name, 0);
        }
    }
    ::closedir(listing); // also closes folderFd
}

} // namespace

void ClearFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    QString path = folder;
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1); // a trailing separator would make the system follow a link
    const int folderFd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd >= 0)
        ClearOpenFolder(folderFd);
}

void RemoveFolder(const QString &folder)
{
    ClearFolder(folder);
    ::rmdir(QFile::encodeName(folder).constData()); // a link is no folder to rmdir
}

void RemoveEmptyFolderBelow(const QString &base, const QString &relative)
{
    const QStringList steps = relative.split(QLatin1Char('/'));
    int folderFd =
        ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    for (qsizetype i = 0; folderFd >= 0 && i + 1 < steps.size(); ++i) {
        const int next = ::openat(folderFd, QFile::encodeName(steps[i]).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folderFd);
        folderFd = next;
    }
    if (folderFd < 0)
        return;
    ::unlinkat(folderFd, QFile::encodeName(steps.constLast()).constData(), AT_REMOVEDIR); // only when empty
    ::close(folderFd);
}
