#pragma once
// Table and column names that come from data (a counter row, a settings value, a file) are checked
// here against the database's own schema before they go into a statement.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace db
{

// The table's name as the schema spells it, when a table of that name (any letter case) exists.
std::optional<QString> FindTable(Connection &connection, const QString &name);
// The column's name as the schema spells it, when `table` has it.
std::optional<QString> FindColumn(Connection &connection, const QString &table, const QString &column);
// The table's one-column primary key as the schema declares it; nothing for none or a composite key.
std::optional<QString> PrimaryKeyColumn(Connection &connection, const QString &table);
// Names of the user tables, in name order.
QStringList TableNames(Connection &connection);
// "name" with inner double quotes doubled: for names already checked by FindTable/FindColumn.
QString QuoteIdentifier(const QString &name);

} // namespace db
