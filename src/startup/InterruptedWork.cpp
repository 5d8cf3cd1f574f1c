#include "startup/InterruptedWork.h"

#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>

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

// Whether copy is the temporary copy of the archive target, in its folder.
bool IsCopyOf(const QString &copy, const QString &target)
{
    return QFileInfo(target).isAbsolute() && copy == PlacingCopyPath(target, copy.right(6));
}

// Whether the data file holds the log row the marker names; nothing when it cannot be read.
std::optional<bool> RowWritten(const PlacingMarker &marker)
{
    try {
        db::Connection connection;
        connection.OpenFile(DatabaseFilePath(DatabaseFile::Data), db::Connection::OpenMode::ReadOnly);
        db::Query query(connection);
        query.SetSql(QStringLiteral(
            "select count(*) as n from xt_baklog where bakfile=? and accountname=? and bakdate=?"));
        query.BindText(1, marker.target);
        query.BindText(2, marker.kind);
        query.BindText(3, marker.date);
        query.Open();
        return query.AsInteger(u"n") > 0;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The copies of archives that markers of interrupted backups name: one whose row was written takes its
// archive's name, the others go.
void FinishOrRemoveMarkedCopies(const QString &workFolder)
{
    static const QRegularExpression copyName(QStringLiteral("^\\..+\\.part-[A-Za-z0-9]{6}$"));
    const QStringList runs = QDir(workFolder).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden);
    for (const QString &run : runs) {
        const QString markerPath = workFolder + QLatin1Char('/') + run + QLatin1Char('/') + PlacingMarkerName;
        if (!IsRegularFile(markerPath))
            continue;
        QFile file(markerPath);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'));
        const PlacingMarker marker{lines.value(0), lines.value(1), lines.value(2), lines.value(3)};
        if (!QFileInfo(marker.copy).isAbsolute() ||
            !copyName.match(QFileInfo(marker.copy).fileName()).hasMatch() || !IsRegularFile(marker.copy))
            continue;
        if (IsCopyOf(marker.copy, marker.target)) {
            const std::optional<bool> written = RowWritten(marker);
            if (!written)
                continue;
            if (*written) {
                std::rename(QFile::encodeName(marker.copy).constData(),
                            QFile::encodeName(marker.target).constData());
                continue;
            }
        }
        ::unlink(QFile::encodeName(marker.copy).constData());
    }
}

} // namespace

QByteArray PlacingMarkerText(const PlacingMarker &marker)
{
    return QStringList{marker.copy, marker.target, marker.kind, marker.date}.join(QLatin1Char('\n')).toUtf8();
}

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
    FinishOrRemoveMarkedCopies(AppPath + QStringLiteral("/T_Zip"));
}
