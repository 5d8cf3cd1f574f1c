#pragma once
// The program's statements are written in Access SQL. Functions SQLite lacks are SQLite functions
// (AccessFunctions.h); what SQLite spells differently is rewritten here, in one place that every
// statement the layer prepares passes through:
//   "select [distinct] top N <rest>"  ->  "select [distinct] <rest> limit N"
//   Right(...)                        ->  "right"(...)   (RIGHT is a join keyword in SQLite)
#include <QString>

namespace db
{

// Text inside quotes and comments is never changed.
QString ToSqliteDialect(const QString &sql);

} // namespace db
