#pragma once
// The backup archive: a standard zip (Deflate, UTF-8 names, "/" between folder levels, no folder entries)
// holding the copy of the main data file, named <version>_<operator>_<kind>_<yyyymmddhhmmss>_data.bak,
// and, when asked, the label templates under "Print/".
//
// The data copy is made with SQLite's online backup API, so it is consistent while workers write. Each
// run builds its archive in a fresh folder of its own (0700) under the work folder T_Zip and removes it
// afterwards, so nothing of an earlier use can slip into an archive.

#include <QDateTime>
#include <QString>

#include <functional>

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

// Writes the archive at zipPath, mode 0600 whatever the umask (an existing file is replaced only once the
// new archive is complete; the archive is built in the run folder and renamed, or copied and renamed).
// includePrint: the Print folder goes along when it equals 1. Throws std::exception when the data copy
// or the zip fails; a failed zip leaves no file at zipPath beyond what stood there before. The progress
// counts the data copy (page by page) and the zip (byte by byte).
void BuildBackupArchive(const QString &zipPath, const QString &operatorName, const QString &kind,
                        const QDateTime &stamp, int includePrint, const BackupProgress &progress = {});
