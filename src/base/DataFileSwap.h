#pragma once
// The pieces of putting another file in place of the main data file while the program runs (compaction,
// restore): the pool is closed first, so that no connection writes into the replaced file, the new file
// is flushed, journals of the old file are removed, and one rename swaps the names. Wherever the process
// is killed, the data file's name carries either the old file or the complete new one.

#include <QString>

namespace db
{
class ConnectionManager;
}

// Deletes the file at path when one is there (a folder is left alone).
void RemoveFileIfPresent(const QString &path);

// Flushes a file (or a folder's entries) to the disk, so that a rename is not seen before its data.
// Throws FileSystemError (FileErrorText.h).
void SyncPath(const QString &path);

// Why the data file cannot be replaced while a worker holds a connection to it.
inline const QString DataFileHeldText =
    QStringLiteral("数据文件仍在使用中（有后台任务正在读写数据），请等它结束后再试");

// Whether a worker holds a connection of the main definition.
bool DataFileHeld(db::ConnectionManager &pool);

// Closes the pool of the data file; throws std::runtime_error with DataFileHeldText (and closes nothing)
// while a worker still holds a connection of the main definition.
void ClosePoolForDataFileSwap(db::ConnectionManager &pool);

// Renames replacementPath (flushed, in the program folder) over the data file, after removing the -wal and
// -shm of both, and flushes the folder. Throws FileSystemError when the rename or the flush fails; the
// data file has been replaced when the rename succeeded, whatever the flush.
void SwapInDataFile(const QString &replacementPath);

// Rebuilds the pool's definitions after a swap (or a failed one) and opens one connection on the data
// file, so that a pool that cannot reach it shows here. Throws std::exception.
void ReopenDataPool(db::ConnectionManager &pool);
