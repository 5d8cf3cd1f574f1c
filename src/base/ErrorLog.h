#pragma once
// The daily error log: <program folder>/ErrorLog/<yyyy-mm-dd>.txt, UTF-16LE text. The byte-order mark
// FF FE is written once, when the day's file is created; every entry is appended whole. An entry reads
//   [yyyy-mm-dd hh:mm:ss] [<code>] [0_<n2>_<n3>] <message>\r\n
// Writing never raises and never shows anything: a failure loses the entry. Callers never pass secrets
// (a logged statement goes through SqlForLog first).

#include <QDateTime>
#include <QString>

// Appends one entry to today's file in the program folder AppPath, at the program clock's time.
void WriteErrorLog(const QString &message, const QString &code, int n2 = -1, int n3 = 0);

// The same entry, for a given program folder and time; returns whether it was written.
bool AppendErrorLogEntry(const QString &programFolder, const QDateTime &when, const QString &message,
                         const QString &code, int n2 = -1, int n3 = 0);

// The text of one entry, line end included.
QString FormatErrorLogEntry(const QDateTime &when, const QString &message, const QString &code, int n2,
                            int n3);
