#pragma once
// When a backup counts as written, in one place: a backup puts its finished archive beside the target
// under a temporary name ("." + the archive's file name + ".part-" + six letters or digits), writes its
// log row, and only then gives the archive the target's name. Before it creates that copy it writes a
// marker file "placing" into its run folder under T_Zip naming the copy, the target and the row. At the
// next start a marked copy whose row was written takes the target's name (the rename the kill prevented),
// and any other marked copy is removed: a killed backup leaves its archive with its row, or neither.
//
// It sits below start-up, which finishes what a killed backup left, and below the backup run, which
// stages and finishes its archive; the run folder itself is the backup's.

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

// Draws a new copy name for `target` and writes the marker naming it and the row (kind, date) into
// runFolder, the owner's alone; returns the marker. Throws std::runtime_error when it cannot be written.
PlacingMarker WritePlacingMarker(const QString &runFolder, const QString &target, const QString &kind,
                                 const QString &date);

// Gives the marked copy the target's name, replacing a file there; false (errno set) when the rename fails.
bool FinishPlacedCopy(const PlacingMarker &marker);

// Removes the marked copy (a link of its name is removed, never followed).
void RemovePlacedCopy(const PlacingMarker &marker);

// At start-up: finishes or removes the copies named by the markers of the run folders under workFolder.
// A copy whose row cannot be looked up (the data file unreadable), or that cannot take its name, stays;
// so does a file a marker names unless it has a copy's name.
void FinishOrRemovePlacedCopies(const QString &workFolder);
