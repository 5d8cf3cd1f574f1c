#pragma once
// The restore's second half: the ticked entries go to their places, the data file and the print styles
// together or not at all, save one case. Every step that can fail comes before anything is replaced:
// - the places: every style's (RestorePrintStyles.h) and the data file's folder, which must take a
//   rename; no worker may hold the data file;
// - every data file is checked: SQLite's integrity check, the program's own tables, a database version
//   this program can open and a schema that is the program's own (DataFileSchema.h);
// - the data file (the check lets one through at most) is copied beside the main data file; an older copy
//   is brought up to the program's version by its own upgrade (DatabaseUpgrade.h) and its schema compared
//   once more; the copy, as it will be put in place, must hold an administrator who can log in
//   (OperatorLogin.h);
// - every print style is staged in Print, on the disk;
// - the current data file is kept as a safety copy beside it ("TP_datacfg<version>.mdb.恢复前_<stamp>");
// - the pool is closed.
// Then the moves, renames alone: the checked copy takes the data file's name (-wal/-shm removed), and each
// staged style its place. Only a failure of these can leave a part restored, and its message then names
// everything already replaced (the first few, with their count; the whole list goes to the error log).
// A refused or failed data file never reports success and leaves no copy behind; the pool, once closed,
// is rebuilt in every case. Whatever the outcome, the work folder the check unpacked into is emptied before
// the run returns.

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

// "" when the ticked entries have places to go back to: the styles' (PrintStylePlacesRefusal) and, with a
// data file ticked, a program folder that takes a rename; else why not.
QString RestorePlacesRefusal(const QList<RestoreEntry> &ticked);

// The steps in their order: the checks, the staging, the safety copy, the pool closed, the data file's
// rename, each style's rename, the pool rebuilt.
enum class RestoreStep { CheckData, StageStyles, SafetyCopy, ClosePool, Replace, PlaceStyle, RebuildPool };
// Called before each step (PlaceStyle before each print style's rename); a test raises from it to stop the
// run there, or changes the files the run is about to touch.
using RestoreStepHook = std::function<void(RestoreStep)>;

// Returns "" or "恢复备份文件失败！详细信息：" + the reason, in Chinese. A failure before the moves ends
// with "；现有文件均未改动" where something was written; one during them names what was replaced. Runs on
// a worker; pool is the data module's.
// The progress moves on after the checks and page by page through the two copies of the data file; it
// reaches 1 only on success.
QString RestoreBackupFiles(const QList<RestoreEntry> &ticked, db::ConnectionManager &pool,
                           const RestoreStepHook &beforeStep = {}, const BackupProgress &progress = {});

// Before the restart after a successful restore: [Other] DariZazo = 1 in config.ini, so that the new
// instance waits for this one's instance lock instead of refusing to start. Throws os::IniWriteError.
void WriteRestartFlag();
