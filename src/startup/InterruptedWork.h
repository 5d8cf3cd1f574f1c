#pragma once
// What a backup, a restore or a compaction leaves behind when the process is killed in the middle, and its
// removal at the next start. Only files of the program's own temporary names are removed, each as the
// regular file it is: a link of such a name is left alone, and nothing is followed.
//
// A backup puts its finished archive beside the target under a temporary name ("." + the archive's file
// name + ".part-" + six letters or digits), writes its log row, and only then gives the archive the
// target's name. Before it creates that copy it writes a marker file "placing" into its run folder under
// T_Zip naming the copy, the target and the row. At the next start a marked copy whose row was written
// takes the target's name (the rename the kill prevented), and any other marked copy is removed: a killed
// backup leaves its archive with its row, or neither.

#include <QByteArray>
#include <QString>

inline const QString PlacingMarkerName = QStringLiteral("placing");

// What a backup's marker names: the copy's full path, the archive's full path, and the kind
// (accountname) and bakdate of the log row that makes the copy the archive.
struct PlacingMarker {
    QString copy;
    QString target;
    QString kind;
    QString date;
};

// The marker's content: its four texts, one line each.
QByteArray PlacingMarkerText(const PlacingMarker &marker);

// The temporary name of a copy of `target` in its own folder: "." + name + ".part-" + `tag`.
QString PlacingCopyPath(const QString &target, const QString &tag);

// Removes the leftovers in the program folder (copies of the data file and their journals, the staged
// restore and compaction files, staged print styles), and finishes or removes the copies named by markers
// under T_Zip; a copy whose row cannot be looked up (the data file unreadable) stays. Runs at start-up,
// once the instance lock is held and before the work folders are emptied.
void RemoveInterruptedWorkLeftovers();
