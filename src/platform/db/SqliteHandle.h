#pragma once
// Internal to the layer: opening and closing SQLite handles the way every connection needs them.
#include "platform/db/Error.h"

#include <QString>

struct sqlite3;

namespace db::detail
{

// Opens `path` with the given sqlite3_open_v2 flags (never adds SQLITE_OPEN_CREATE itself), sets
// the busy timeout and WAL journal, registers the Access functions and reads the schema once, so
// that a missing, damaged or foreign file fails here and not at the first statement.
sqlite3 *OpenDatabaseFile(const QString &path, int flags);
void CloseDatabase(sqlite3 *db);

// An Error carrying SQLite's message and extended code for `rc` on `db`.
Error SqliteError(sqlite3 *db, int rc);

// Runs statement text without results (one or more statements).
void ExecuteScript(sqlite3 *db, const QString &sql);

} // namespace db::detail
