#pragma once
// The restore's second half: the ticked entries go to their places. Every data file is checked before
// anything is replaced: SQLite's integrity check, the program's own tables, a database version this
// program can open and a schema that is the program's own (DataFileSchema.h). The data file (the check
// lets one through at most) is copied beside the main data file; an older copy is brought up to the
// program's version by its own upgrade (DatabaseUpgrade.h) and its schema compared once more. The copy,
// as it will be put in place, must hold an administrator who can log in (OperatorLogin.h). Then the
// print styles go back to their places in Print, a sub-folder's into that sub-folder (made when missing),
// all of them staged before the first is renamed into place (RestorePrintStyles.h). Then the copy
// replaces the main data file: the current file is kept as a safety copy beside it
// ("TP_datacfg<version>.mdb.恢复前_<stamp>"), the pool is closed, and the checked copy takes the data
// file's name in one atomic rename, -wal/-shm removed. A refused or failed data file never reports success
// and leaves no copy behind; the pool is rebuilt in every case.
// Whatever the outcome, the work folder the check unpacked into is emptied before the run returns.

#include "backup/RestoreCheck.h"

#include <QList>
#include <QString>

#include <functional>

namespace db
{
class ConnectionManager;
}

// The reason a file is no data file of this program, or "" when it is one. A file of an older version is
// compared with the program's schema only after the upgrade of its copy, in RestoreBackupFiles.
QString CheckRestorableDataFile(const QString &path);

enum class RestoreStep { CheckData, StageStyles, PlaceStyle, SafetyCopy, ClosePool, Replace, RebuildPool };
// Called before each step (PlaceStyle before each print style's rename); a test raises from it to stop the
// run there, or changes the files the run is about to touch.
using RestoreStepHook = std::function<void(RestoreStep)>;

// Returns "" or "恢复备份文件失败！详细信息：" + the reason. Runs on a worker; pool is the data module's.
// The progress moves on after the checks and page by page through the two copies of the data file; it
// reaches 1 only on success.
QString RestoreBackupFiles(const QList<RestoreEntry> &ticked, db::ConnectionManager &pool,
                           const RestoreStepHook &beforeStep = {}, const BackupProgress &progress = {});

// Before the restart after a successful restore: [Other] DariZazo = 1 in config.ini, so that the new
// instance waits for this one's instance lock instead of refusing to start. Throws os::IniWriteError.
void WriteRestartFlag();
