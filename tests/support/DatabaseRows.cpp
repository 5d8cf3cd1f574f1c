/*
 * Runs SQL on the main database for tests and returns results as text. RowTexts does the reading,
 * ScalarText cuts its first row down to one column, and CountRows turns that text into a number.
 */
#include "DatabaseRows.h"

#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

namespace testsupport
{

QStringList RowTexts(const QString &sql)
{
    db::Connection connection(DbPoolName);
    db::Query query(connection);
    query.SetSql(sql);
    query.Open();
    QStringList rows;
    db::MemTable &data = query.Data();
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList values;
        for (int c = 0; c < data.FieldCount(); ++c)
            values << data.Fields(c).AsString();
        // A '|' inside a value is not escaped, so it looks like a column border.
        rows << values.join(u'|');
    }
    return rows;
}

QString ScalarText(const QString &sql)
{
    const QStringList rows = RowTexts(sql);
    // Cuts at the first '|': "12|abc" gives "12".
    return rows.isEmpty() ? QString() : rows.first().section(u'|', 0, 0);
}

qint64 CountRows(const QString &table, const QString &condition)
{
    return ScalarText(QStringLiteral("select count(*) from ") + table +
                      (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition))
        .toLongLong();
}

void ExecSql(const QString &sql)
{
    db::Connection connection(DbPoolName);
    connection.ExecSql(sql);
}

} // namespace testsupport
