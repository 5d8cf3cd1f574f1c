#pragma once
// The purge of backups older than the retention days: every xt_baklog row whose bakdate lies more than
// retentionDays calendar days before today goes together with the archive it names, or both stay.
//
// Files first, rows after: a row goes when its archive is gone already or has just been deleted; the
// archive is deleted only when it is a regular file (not a link) that holds a backup archive
// (IsBackupArchiveFile, ArchiveExtract.h), so a hand-edited or restored row can never make the purge
// delete some other file. A file that is not an archive, or that cannot be deleted, keeps its row, so no
// archive is ever left without the row that leads the purge to it. The rows go in one transaction. A
// retention below one day purges nothing. A failure is written to the error log (L_10000); the caller
// learns nothing.

#include <QString>

// Runs on the caller's thread with a connection of its own on DbPoolName.
void PurgeOldBackups(int retentionDays);
