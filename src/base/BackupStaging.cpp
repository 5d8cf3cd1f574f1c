/*
 * Lets a backup killed between creating its archive copy and renaming it be settled at the next
 * start. WritePlacingMarker must run before the copy is created, and the log row must be written
 * before FinishPlacedCopy, because the start-up pass takes that row as proof that the archive
 * counts. FinishOrRemovePlacedCopies reads the markers back and either renames or removes what
 * they name. The marker file is the only state the two runs share besides the log row.
 */
#include "base/BackupStaging.h"

#include "base/DatabaseFiles.h"
#include "base/RegularFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

namespace
{

// Whether copy is the temporary copy of the archive target, in its folder.
bool IsCopyOf(const QString &copy, const QString &target)
{
    // The last six characters of the copy are taken as its tag and the name is rebuilt from the
    // target: /b/.a.zip.part-Ab12Cd matches /b/a.zip. A relative target is refused because
    // PlacingCopyPath would resolve it against the current folder, which may differ at the next
    // start.
    return QFileInfo(target).isAbsolute() && copy == PlacingCopyPath(target, copy.right(6));
}

// Whether the data file holds the log row the marker names; nothing when it cannot be read.
std::optional<bool> RowWritten(const PlacingMarker &marker)
{
    // A failed lookup must stay distinct from a count of zero: the caller keeps the copy on the
    // first and deletes it on the second.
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

// The marker of a run folder; nothing when there is none or it names no copy of an archive.
std::optional<PlacingMarker> ReadPlacingMarker(const QString &runFolder)
{
    static const QRegularExpression copyName(QStringLiteral("^\\..+\\.part-[A-Za-z0-9]{6}$"));
    const QString markerPath = runFolder + QLatin1Char('/') + PlacingMarkerName;
    if (!IsRegularFile(markerPath))
        return std::nullopt;
    QFile file(markerPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'));
    // value() yields an empty text for a missing line, so an empty marker fails the absolute path
    // test below. After a completed rename the copy no longer exists, and its marker is ignored
    // too.
    const PlacingMarker marker{lines.value(0), lines.value(1), lines.value(2), lines.value(3)};
    if (!QFileInfo(marker.copy).isAbsolute() ||
        !copyName.match(QFileInfo(marker.copy).fileName()).hasMatch() || !IsRegularFile(marker.copy))
        return std::nullopt;
    return marker;
}

} // namespace

QByteArray PlacingMarkerText(const PlacingMarker &marker)
{
    // The reader splits at line breaks, so a text containing one would shift the fields after it.
    return QStringList{marker.copy, marker.target, marker.kind, marker.date}.join(QLatin1Char('\n')).toUtf8();
}

QString PlacingCopyPath(const QString &target, const QString &tag)
{
    const QFileInfo info(target);
    // Staying in the target's folder keeps the later rename within one directory, so no data has
    // to be moved.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part-") + tag;
}

PlacingMarker WritePlacingMarker(const QString &runFolder, const QString &target, const QString &kind,
                                 const QString &date)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    // The array has 63 elements with its terminating zero; bounded(62) draws 0 to 61 and never
    // picks that zero.
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    const PlacingMarker marker{PlacingCopyPath(target, tag), target, kind, date};
    QFile file(runFolder + QLatin1Char('/') + PlacingMarkerName);
    // NewOnly makes a second marker in the same run folder fail instead of replacing the first.
    // The write is buffered, so a full disk may show only at flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(PlacingMarkerText(marker)) < 0 || !file.flush())
        throw std::runtime_error("cannot write the marker in " + runFolder.toStdString());
    return marker;
}

bool FinishPlacedCopy(const PlacingMarker &marker)
{
    return std::rename(QFile::encodeName(marker.copy).constData(),
                       QFile::encodeName(marker.target).constData()) == 0;
}

void RemovePlacedCopy(const PlacingMarker &marker)
{
    ::unlink(QFile::encodeName(marker.copy).constData());
}

void FinishOrRemovePlacedCopies(const QString &workFolder)
{
    const QStringList runs = QDir(workFolder).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden);
    for (const QString &run : runs) {
        const std::optional<PlacingMarker> marker = ReadPlacingMarker(workFolder + QLatin1Char('/') + run);
        if (!marker)
            continue;
        // A copy that doesn't belong to its target can't be renamed to it, so it is removed
        // without asking the log.
        if (IsCopyOf(marker->copy, marker->target)) {
            const std::optional<bool> written = RowWritten(*marker);
            if (!written)
                continue;
            if (*written) {
                FinishPlacedCopy(*marker); // a copy that cannot take its name stays: its row is written
                continue;
            }
        }
        RemovePlacedCopy(*marker);
    }
}
