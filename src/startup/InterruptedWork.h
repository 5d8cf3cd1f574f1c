#pragma once
// What a backup, a restore or a compaction leaves behind when the process is killed in the middle, and its
// removal at the next start. Only files of the program's own temporary names are removed, each as the
// regular file it is, and a restore's staging folder of print styles only when it holds the restore's
// marker and numbered copies alone (StyleStaging.h): a link of such a name, or a user's folder, is left
// alone, and nothing is followed. A backup's staged archive is finished or removed by the rule of
// BackupStaging.h.

// Removes the leftovers in the program folder (copies of the data file and their journals, the staged
// restore and compaction files) and the restore's staging folders in Print with the sub-folders of Print
// they made that stayed empty (StyleStaging.h), and finishes or removes the staged archives of interrupted
// backups (FinishOrRemovePlacedCopies). Runs at start-up, once the instance lock is held and before the
// work folders are emptied.
void RemoveInterruptedWorkLeftovers();
