#pragma once
// The purge of backups older than the retention days: every xt_baklog row whose bakdate lies more than
// retentionDays calendar days before today goes, and with it the archive it names.
//
// Rows first, files after: the rows are deleted in one transaction, and only once it has committed are
// their archives deleted. A file is deleted only when it is a regular file (not a link) whose name has the
// form of a backup archive (<version>_<operator>_<kind>_<14 digits>.zip), so a hand-edited or damaged row
// can never make the purge delete some other file. A retention below one day purges nothing. A failure
// is written to the error log (L_10000) and rolls the rows back; the caller learns nothing.

#include <QString>

// Runs on the caller's thread with a connection of its own on DbPoolName.
void PurgeOldBackups(int retentionDays);

// Whether the file name (without folder) has the form of a backup archive.
bool IsBackupArchiveName(const QString &fileName);
