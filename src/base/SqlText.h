#pragma once
// Text that goes into SQL statements. Every text value from outside (operator input, files, the network,
// names read back from the database) goes into a statement through QuoteSqlText, between single quotes;
// into a LIKE pattern through QuoteSqlLike.

#include <QString>

// The text with every single quote doubled, for use between single quotes in a statement. A NUL
// character, which cannot stand inside an SQLite statement, is dropped; nothing else changes.
QString QuoteSqlText(const QString &text);

// The text as an SQL text literal: QuoteSqlText between single quotes.
QString SqlTextLiteral(const QString &text);

// The text as part of a LIKE pattern that matches it literally: quotes doubled, and '\', '%' and '_'
// escaped with '\'. The pattern must be followed by SqlLikeEscape:
//   "code like '" + QuoteSqlLike(prefix) + "%'" + SqlLikeEscape
QString QuoteSqlLike(const QString &text);
inline constexpr char SqlLikeEscape[] = " escape '\\'";

// The statement with the contents of its text literals replaced by '?', for the error log: a literal may
// hold a value that must not be written to a log.
QString SqlForLog(const QString &statement);
