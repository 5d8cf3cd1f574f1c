#pragma once
// The exported result lists of an import, in the program folder.

#include <QString>
#include <QStringList>

inline const QString SuccessListFileName = QStringLiteral("InSuccessInfo.txt");
inline const QString ErrorListFileName = QStringLiteral("InErrorInfo.txt");

// Writes the lines (UTF-8, the system's text encoding, without a byte-order mark; CR LF after each),
// replacing the file as a whole. Empty text on success, else the reason for the operator.
QString WriteResultList(const QString &path, const QStringList &lines);
