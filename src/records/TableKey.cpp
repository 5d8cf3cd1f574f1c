#include "records/TableKey.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"

#include <QHash>

#include <limits>
#include <mutex>

#include <sqlite3.h>

namespace
{

// "select max(<key>) as iMaxID from <table>" of a table, looked up in the schema once per database file
// and table: every key drawn needs it, and a table's key column never changes. Tables without a key
// column are looked up again each time (they may be created later).
QString LargestKeyStatement(db::Connection &connection, const QString &tableName)
{
    static std::mutex guard;
    static QHash<QString, QString> statements;
    const QString cacheKey =
        QString::fromUtf8(sqlite3_db_filename(connection.Handle(), "main")) + QLatin1Char('\n') + tableName;
    {
        const std::lock_guard lock(guard);
        const auto known = statements.constFind(cacheKey);
        if (known != statements.constEnd())
            return *known;
    }
    const std::optional<QString> table = db::FindTable(connection, tableName);
    const QString column = TableKeyColumn(connection, tableName);
    if (!table || column.isEmpty())
        return {};
    const QString statement = QStringLiteral("select max(%1) as iMaxID from %2")
                                  .arg(db::QuoteIdentifier(column), db::QuoteIdentifier(*table));
    const std::lock_guard lock(guard);
    statements.insert(cacheKey, statement);
    return statement;
}

// Largest key present in the table, 0 when the table is empty or has no key column.
qint64 LargestKey(const QString &tableName, db::Query &lookup)
{
    const QString statement = LargestKeyStatement(lookup.AttachedConnection(), tableName);
    if (statement.isEmpty())
        return 0;
    lookup.SetSql(statement);
    lookup.Open();
    return lookup.AsInteger(u"iMaxID");
}

// Reads the counter row; nothing when the table has none.
std::optional<qint64> StoredCounter(const QString &tableName, db::Query &lookup)
{
    lookup.SetSql(QStringLiteral("select maxkey from xt_tablekey where tablename=?"));
    lookup.BindText(1, tableName);
    lookup.Open();
    if (lookup.IsEmpty())
        return std::nullopt;
    return lookup.AsInteger(u"maxkey");
}

void WriteCounter(const QString &tableName, qint64 value, bool rowExists, db::Query &statement)
{
    statement.SetSql(rowExists ? QStringLiteral("update xt_tablekey set maxkey=?1 where tablename=?2")
                               : QStringLiteral("insert into xt_tablekey(maxkey,tablename)values(?1,?2)"));
    statement.BindInt(1, value);
    statement.BindText(2, tableName);
    statement.Exec();
}

} // namespace

QString TableKeyColumn(db::Connection &connection, const QString &tableName)
{
    if (tableName.size() <= 3)
        return {};
    if (std::optional<QString> named =
            db::FindColumn(connection, tableName, tableName.mid(3) + QStringLiteral("id")))
        return *named;
    return db::PrimaryKeyColumn(connection, tableName).value_or(QString());
}

int NewTableKey(const QString &tableName, db::Query &lookup, db::Query &statement)
{
    return NewTableKeys(tableName, 1, lookup, statement);
}

int NewTableKeys(const QString &tableName, int count, db::Query &lookup, db::Query &statement)
{
    if (count < 1)
        throw db::Error(QStringLiteral("No keys asked of table %1").arg(tableName));
    // Advancing first takes the write lock, so no other writer can read the same counter value.
    statement.SetSql(QStringLiteral("update xt_tablekey set maxkey=maxkey+?1 where tablename=?2"));
    statement.BindInt(1, count);
    statement.BindText(2, tableName);
    const bool rowExists = statement.Exec() > 0;
    qint64 first = rowExists ? StoredCounter(tableName, lookup).value_or(0) - count + 1 : 0;
    const qint64 largest = LargestKey(tableName, lookup);
    if (!rowExists || first <= largest) {
        first = std::max(first, largest + 1);
        WriteCounter(tableName, first + count - 1, rowExists, statement);
    }
    if (first + count - 1 > std::numeric_limits<int>::max())
        throw db::Error(QStringLiteral("The keys of table %1 are exhausted").arg(tableName));
    return int(first);
}

void RefreshTableKey(const QString &tableName, db::Query &lookup, db::Query &statement)
{
    const qint64 largest = LargestKey(tableName, lookup);
    const std::optional<qint64> stored = StoredCounter(tableName, lookup);
    if (!stored || *stored < largest)
        WriteCounter(tableName, largest, stored.has_value(), statement);
}
