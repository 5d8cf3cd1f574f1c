#include "platform/db/Schema.h"

#include "platform/db/Query.h"

namespace db
{

std::optional<QString> FindTable(Connection &connection, const QString &name)
{
    Query query(connection);
    query.SetSql(
        QStringLiteral("select name from sqlite_master where type='table' and name=? collate nocase"));
    query.BindText(1, name);
    query.Open();
    if (query.IsEmpty())
        return std::nullopt;
    return query.AsString(u"name");
}

std::optional<QString> FindColumn(Connection &connection, const QString &table, const QString &column)
{
    const std::optional<QString> checkedTable = FindTable(connection, table);
    if (!checkedTable)
        return std::nullopt;
    Query query(connection);
    query.SetSql(QStringLiteral("select name from pragma_table_info(?) where name=? collate nocase"));
    query.BindText(1, *checkedTable);
    query.BindText(2, column);
    query.Open();
    if (query.IsEmpty())
        return std::nullopt;
    return query.AsString(u"name");
}

std::optional<QString> PrimaryKeyColumn(Connection &connection, const QString &table)
{
    const std::optional<QString> checkedTable = FindTable(connection, table);
    if (!checkedTable)
        return std::nullopt;
    Query query(connection);
    // pk is a column's 1-based place in the primary key, 0 outside it. A key (a, b) gives a row
    // for a with keys = 2, which is turned down below.
    query.SetSql(
        QStringLiteral("select name, (select count(*) from pragma_table_info(?1) where pk>0) as keys "
                       "from pragma_table_info(?1) where pk=1"));
    query.BindText(1, *checkedTable);
    query.Open();
    if (query.IsEmpty() || query.AsInteger(u"keys") != 1)
        return std::nullopt;
    return query.AsString(u"name");
}

QStringList TableNames(Connection &connection)
{
    Query query(connection);
    // An unescaped underscore in LIKE matches any character, so a table named "sqlitedata" would
    // be left out too.
    query.SetSql(QStringLiteral("select name from sqlite_master where type='table' and name not like "
                                "'sqlite\\_%' escape '\\' order by name"));
    query.Open();
    QStringList names;
    for (MemTable &rows = query.Data(); !rows.Eof(); rows.Next())
        names << rows.FieldByName(u"name").AsString();
    return names;
}

QString QuoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace db
