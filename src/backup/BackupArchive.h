#pragma once
// The backup archive: a standard zip (Deflate, UTF-8 names, "/" between folder levels, no folder entries)
// holding the copy of the main data file, named <version>_<operator>_<kind>_<yyyymmddhhmmss>_data.bak,
// and, when asked, every file of the Print folder under "Print/" (hidden files and sub-folders included;
// links are not followed). The restore takes back the data copy and the print styles (BackupEntries.h).
//
// The data copy is made with SQLite's online backup API, so it is consistent while workers write. Each
// run builds its archive in a fresh folder of its own (0700) under the work folder T_Zip and removes it
// afterwards, so nothing of an earlier use can slip into an archive.
//
// The archive takes its name only once its log row is written: it waits complete beside the target under
// a temporary name, which the run folder's marker records with the row (BackupStaging.h), so that a
// process killed at any moment leaves, after the next start, the archive with its row or neither.

#include "base/BackupStaging.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

inline const QString ManualBackupKind = QStringLiteral("手动备份");
inline const QString ExitBackupKind = QStringLiteral("退出备份");

// Fraction done (0..1) of a backup or restore, called on the working thread as the work goes on; it never
// goes back and ends at 1 when the work is done.
using BackupProgress = std::function<void(double)>;

// The stretch [from, to] of a whole run's progress, for one of its steps: the step reports 0..1. Empty
// when `whole` is.
BackupProgress ProgressPart(const BackupProgress &whole, double from, double to);

// `progress`, passing on a value only when it is above every value passed on before.
BackupProgress NeverBackwards(BackupProgress progress);

// The operator's name as one file-name component: separators, the characters Windows file names forbid
// and control characters each become "_". The log keeps the name unchanged.
QString SafeFileNamePart(const QString &text);

// <version>_<operator>_<kind>_<yyyymmddhhmmss>, the operator made safe.
QString BackupBaseName(const QString &operatorName, const QString &kind, const QDateTime &stamp);

// AppPath + "/T_Zip".
QString BackupWorkFolder();

// Creates folder when missing and makes it the owner's alone (0700), as every folder that holds archives
// or unpacked data files is; false when either fails.
bool MakePrivateFolder(const QString &folder);

// The bakdate text of a backup's log row, stamped `stamp`.
QString BackupLogDate(const QDateTime &stamp);

// A finished archive beside its target under a temporary name, waiting for the log row that makes it the
// backup. Finish gives it the target's name, replacing a file there. Destroyed unfinished, it removes the
// copy, so what stood at the target stays; either way it removes its run folder.
class StagedArchive
{
  public:
    ~StagedArchive();
    StagedArchive(const StagedArchive &) = delete;
    StagedArchive &operator=(const StagedArchive &) = delete;
    // Throws std::exception when the rename fails; the copy then stays for the destructor.
    void Finish();

  private:
    friend std::unique_ptr<StagedArchive> BuildBackupArchive(const QString &, const QString &,
                                                             const QString &, const QDateTime &, int,
                                                             const BackupProgress &);
    StagedArchive(QString runFolder, QString target);
    // Writes the run folder's marker, then puts `built` beside the target under the temporary name.
    void Place(const QString &built, const QString &kind, const QString &date);

    QString runFolder_;
    QString target_;
    std::optional<PlacingMarker> marker_; // once placed
    bool finished_ = false;
};

// Builds the archive for zipPath, mode 0600 whatever the umask, and stages it beside zipPath: the row of
// kind and BackupLogDate(stamp) is what the marker names. includePrint: the Print folder goes along when
// it equals 1. Throws std::exception when the data copy, the zip or the staging fails, leaving no file
// beside zipPath and nothing at zipPath changed. The progress counts the data copy (page by page) and
// the zip (byte by byte).
std::unique_ptr<StagedArchive> BuildBackupArchive(const QString &zipPath, const QString &operatorName,
                                                  const QString &kind, const QDateTime &stamp,
                                                  int includePrint, const BackupProgress &progress = {});
