#pragma once
// Copies a live database file with SQLite's online backup API: a consistent copy even while
// workers read and write it, which a plain file copy of a WAL database is not.
#include <QString>

#include <functional>

namespace db
{

// The fraction of the pages copied (0..1), after each slice of pages; it never goes back, even when a
// write to the source makes the copy start again.
using CopyProgress = std::function<void(double done)>;

// Writes the copy to a temporary file beside `targetPath` (mode 0600), then renames it over
// `targetPath`, so a failed copy never leaves a half-written target. Throws db::Error.
void BackupDatabaseFile(const QString &sourcePath, const QString &targetPath,
                        const CopyProgress &progress = {});

} // namespace db
