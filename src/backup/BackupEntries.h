#pragma once
// What an entry of a backup archive is, by its name: the one rule that the restore's check and the
// retention purge share. The backup writes the data copy at the top level and every file of the Print
// folder under "Print/", and nothing else; the restore takes back the data copy and the print styles.
// Any other file under "Print/" (a file manager's ".directory" or "Thumbs.db", a picture) is passed
// over: neither unpacked nor a reason to refuse.

#include <QString>

enum class BackupEntryKind {
    DataFile,   // "*.bak" at the top level
    PrintStyle, // "*.lbt" under "Print/", at any depth
    PrintOther, // any other entry under "Print/", folder entries included
    Foreign,    // anything else: the program never writes it
};

// Whether a file name is a print style's: it ends in ".lbt", in any letter case.
bool IsPrintStyleFileName(const QString &fileName);

// The kind of an archive entry named with "/" between folder levels (a folder entry ends with "/").
BackupEntryKind ClassifyBackupEntry(const QString &name);

// Whether an entry's name stays inside the folder it is unpacked into and names one place there alone:
// not absolute, no backslash, colon or NUL, no "..", "." or empty step (but the last of a folder entry),
// so that no two names lead to one file.
bool EntryNameStaysInside(const QString &name);

// Where a print style's entry goes back to, relative to the Print folder: its name below "Print/"
// ("sub/deeper/a.lbt" for "Print/sub/deeper/a.lbt"), so that a style of a sub-folder returns into that
// sub-folder. "" for a name that is no print style's or does not stay inside.
QString PrintStylePlace(const QString &name);
