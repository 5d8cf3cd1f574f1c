#include "startup/InterruptedWork.h"

#include "base/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool IsRegularFile(const QString &path)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

void RemoveMatching(const QString &folder, const QRegularExpression &pattern)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (pattern.match(name).hasMatch() && IsRegularFile(path))
            ::unlink(QFile::encodeName(path).constData());
    }
}

// The copies of archives that markers of interrupted backups name.
void RemoveMarkedCopies(const QString &workFolder)
{
    static const QRegularExpression copyName(QStringLiteral("^\\..+\\.part-[A-Za-z0-9]{6}$"));
    const QStringList runs = QDir(workFolder).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden);
    for (const QString &run : runs) {
        const QString marker = workFolder + QLatin1Char('/') + run + QLatin1Char('/') + PlacingMarkerName;
        if (!IsRegularFile(marker))
            continue;
        QFile file(marker);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString copy = QString::fromUtf8(file.read(64 * 1024));
        if (QFileInfo(copy).isAbsolute() && copyName.match(QFileInfo(copy).fileName()).hasMatch() &&
            IsRegularFile(copy))
            ::unlink(QFile::encodeName(copy).constData());
    }
}

} // namespace

QString PlacingCopyPath(const QString &target, const QString &tag)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part-") + tag;
}

void RemoveInterruptedWorkLeftovers()
{
    // Online copies of the data file (restore's staged and safety copies) with their journals, the staged
    // restore and compaction files.
    static const QRegularExpression programFolderNames(
        QStringLiteral("^(\\.backup-[A-Za-z0-9]{6}|restore\\.tmp|temp\\.mdb)(-journal|-wal|-shm)?$|^bak$"));
    static const QRegularExpression stagedStyles(QStringLiteral("^.+\\.lbt\\.tmp$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    RemoveMatching(AppPath, programFolderNames);
    RemoveMatching(AppPath + QStringLiteral("/Print"), stagedStyles);
    RemoveMarkedCopies(AppPath + QStringLiteral("/T_Zip"));
}
