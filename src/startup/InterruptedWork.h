#pragma once
// What a backup, a restore or a compaction leaves behind when the process is killed in the middle, and its
// removal at the next start. Only files of the program's own temporary names are removed, each as the
// regular file it is: a link of such a name is left alone, and nothing is followed.
//
// A backup that copies its finished archive to another file system writes, before it creates the copy,
// a marker file "placing" into its run folder under T_Zip holding the copy's full path; the copy is
// named "." + the archive's file name + ".part-" + six letters or digits, beside the archive.

#include <QString>

inline const QString PlacingMarkerName = QStringLiteral("placing");

// The temporary name of a copy of `target` in its own folder: "." + name + ".part-" + `tag`.
QString PlacingCopyPath(const QString &target, const QString &tag);

// Removes the leftovers in the program folder (copies of the data file and their journals, the staged
// restore and compaction files, staged print styles) and the copies named by markers under T_Zip. Runs at
// start-up, once the instance lock is held and before the work folders are emptied.
void RemoveInterruptedWorkLeftovers();
