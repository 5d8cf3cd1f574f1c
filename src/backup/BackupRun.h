#pragma once
// One backup run, manual or at exit: the archive (BackupArchive.h), its xt_baklog row, and, when the row
// was written, the purge of old archives (RetentionPurge.h).
//
// A failed data copy or zip fails the run: it is written to the error log (S_10000), no row is written
// and nothing is purged. The archive takes its name only once its row is written (BackupArchive.h): a
// refused row leaves no archive, and what stood at the target stays.

#include "backup/BackupArchive.h"

#include <QDateTime>
#include <QString>

#include <functional>

struct TBackupConfig;

inline const QString BackupSucceededText = QStringLiteral("备份成功！");
inline const QString BackupFailedText = QStringLiteral("备份失败！");

// The steps of a run after its archive is staged: its log row, then the archive's name.
enum class BackupStep { WriteRow, NameArchive };
// Called before each of them; a test stops the run there.
using BackupStepHook = std::function<void(BackupStep)>;

// Hands a written archive to the transports (BackupHandOff.h); returns what they could not deliver.
using BackupHandOffStep = std::function<QString(const QString &archivePath)>;

// The manual backup into archivePath (used as given), stamped `stamp`: "备份成功！" or "备份失败！"; after
// a success, the hand-off's report of undelivered transports follows on further lines. A target that
// leads to a file of the program or into its work folders is refused before anything is written, with
// RefusedWriteTargetText's message (WriteTargetGuard.h). The file list for the senders is emptied at the
// start.
QString RunBackup(const QString &archivePath, const QDateTime &stamp, const TBackupConfig &settings,
                  QStringList &fileList, const BackupHandOffStep &handOff = {},
                  const BackupProgress &progress = {}, const BackupStepHook &beforeStep = {});

// The folder of the exit archives: settings.B_path when it names an existing folder, else
// AppPath + "/自动备份数据", created when missing and kept the owner's alone (0700). Ends with "/".
QString ExitBackupFolder(const TBackupConfig &settings);

// The backup at shut-down into ExitBackupFolder(). Returns an empty text when the run went through (or its
// archive step failed or its target was refused, which is logged), else the text of the refused log row.
// After a written row it hands the archive on, purges and stamps [Bak_Cfg] B_lastdate0 in config.ini; what
// the transports could not deliver is in the error log only, as nobody sees the end of the program.
QString RunExitBackup(const QDateTime &time, const TBackupConfig &settings, QStringList &fileList,
                      const BackupHandOffStep &handOff = {}, const BackupProgress &progress = {});
