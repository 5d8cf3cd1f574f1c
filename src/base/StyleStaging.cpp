/*
 * Writes the marker text of a staging folder and later decides from a folder's contents whether it
 * is one. The decision checks every directory entry first and reads the marker only when all have
 * passed; one foreign entry or a failed call gives nullopt. An empty list means something else:
 * the folder qualifies, but its marker names no usable sub-folder.
 */
#include "base/StyleStaging.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace
{

const QByteArray MarkerTag = QByteArrayLiteral("Vorla print style restore");

// The marker lists at most this many bytes of folder names: as many as the restore can make, with room.
constexpr qint64 MaxMarkerBytes = qint64(64) << 20;

struct DirCloser {
    void operator()(DIR *listing) const { ::closedir(listing); }
};

bool IsNumberName(const char *name)
{
    // Without this test an empty name would pass, as the loop below would find no wrong character.
    if (*name == '\0')
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// A folder name of the marker that stays inside Print: relative, no empty, "." or ".." step.
bool StaysInside(const QString &folder)
{
    if (folder.isEmpty() || folder.startsWith(QLatin1Char('/')))
        return false;
    // The split keeps empty parts, so "a//b" and "a/" are refused as well as "a/../b".
    for (const QString &step : folder.split(QLatin1Char('/')))
        if (step.isEmpty() || step == QLatin1String(".") || step == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

QByteArray StyleStagingMarkerText(const QStringList &madeFolders)
{
    QByteArray text = MarkerTag + '\n';
    for (const QString &folder : madeFolders)
        text += folder.toUtf8() + '\n';
    return text;
}

std::optional<QStringList> RestoreStagingMadeFolders(const QString &folder)
{
    // O_NOFOLLOW makes the open fail when the folder name itself is a symbolic link.
    const int folderFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return std::nullopt;
    // On success the listing owns the descriptor and closes it; folderFd stays valid for fstatat
    // as long as the listing lives.
    const std::unique_ptr<DIR, DirCloser> listing(::fdopendir(folderFd));
    // A failed fdopendir leaves the descriptor with the caller, so it is closed here.
    if (!listing) {
        ::close(folderFd);
        return std::nullopt;
    }
    bool marked = false;
    while (const dirent *entry = ::readdir(listing.get())) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {
        };
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        const bool marker = QFile::decodeName(name) == StyleStagingMarkerName;
        if (!marker && !IsNumberName(name))
            return std::nullopt;
        marked = marked || marker;
    }
    if (!marked)
        return std::nullopt;
    QFile markerFile(folder + QLatin1Char('/') + StyleStagingMarkerName);
    if (!markerFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = markerFile.read(MaxMarkerBytes).split('\n');
    if (lines.value(0) != MarkerTag)
        return std::nullopt;
    QStringList made;
    // The marker text ends with a newline, so the split leaves an empty last piece, which
    // StaysInside drops.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString name = QString::fromUtf8(lines[i]);
        if (StaysInside(name))
            made << name;
    }
    return made;
}
