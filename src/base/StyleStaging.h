#pragma once
// The folder in which a restore stages the print styles it puts back: made fresh directly in Print by
// mkdtemp from StyleStagingTemplate, so ".restore-" and six letters or digits. The restore refuses a style
// whose place would lie in a folder of such a name, so no style it puts back ever takes the name.
//
// The first thing the restore writes into it is its marker, StyleStagingMarkerName: a fixed first line,
// then the sub-folders of Print the restore is about to make, relative to Print, one a line. The staged
// copies are named by numbers alone. So a folder of that name is the restore's own only when it holds the
// marker and, besides it, regular files named by numbers: start-up removes such a folder that a killed
// restore left, with the sub-folders it made that stayed empty, and leaves any other folder of the name
// (a user's) as it is.
//
// It sits below start-up, which removes the folders, and below the restore, which makes them.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString StyleStagingTemplate = QStringLiteral(".restore-XXXXXX");
inline const QString StyleStagingMarkerName = QStringLiteral("restore-marker");

// Whether a file name is a staging folder's, in any letter case (one file where the file system ignores
// case).
inline bool IsStyleStagingName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// The marker's content for the sub-folders of Print the restore makes (relative to Print, in the order
// made).
QByteArray StyleStagingMarkerText(const QStringList &madeFolders);

// For a folder of a staging folder's name: the sub-folders its marker lists when it is a restore's own
// staging folder (the marker, and regular files named by numbers beside it, nothing else; no link),
// nothing when it is not. Only folder names that stay inside Print are taken from the marker.
std::optional<QStringList> RestoreStagingMadeFolders(const QString &folder);
