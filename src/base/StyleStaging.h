#pragma once
// The folder in which a restore stages the print styles it puts back: made fresh directly in Print by
// mkdtemp from StyleStagingTemplate, so ".restore-" and six letters or digits. The restore refuses a style
// whose place would lie in a folder of such a name, so no style it puts back ever takes the name, and
// start-up removes such a folder that a killed restore left.
//
// It sits below start-up, which removes the folders, and below the restore, which makes them.

#include <QRegularExpression>
#include <QString>

inline const QString StyleStagingTemplate = QStringLiteral(".restore-XXXXXX");

// Whether a file name is a staging folder's, in any letter case (one file where the file system ignores
// case).
inline bool IsStyleStagingName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}
