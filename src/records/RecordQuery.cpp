/*
 * Builds a select from text fragments, runs it into the caller's memory table and publishes the
 * row counts. Failures end here as a log entry, a closed table and zero counts, so callers see an
 * empty result instead of an exception.
 */
#include "records/RecordQuery.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/SqlText.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "records/FailureText.h"

void ResetMemTable(db::MemTable &memTable)
{
    memTable.Close();
    memTable.SetIndexFieldNames(QString());
}

QString SelectStatement(const QString &table, const QString &fields, const QString &order,
                        const QString &condition)
{
    // The order text is appended unconditionally, so it must not be empty.
    return QStringLiteral("select ") + fields + QStringLiteral(" from ") + table +
           (condition.isEmpty() ? QStringLiteral(" where 1=1") : QStringLiteral(" where ") + condition) +
           QStringLiteral(" order by ") + order;
}

void LogFailedQuery(const std::exception &failure, const QString &statement)
{
    WriteErrorLog(FailureText(failure) + QLatin1Char('(') + SqlForLog(statement) + QLatin1Char(')'),
                  logcode::Query);
}

QueryCounts QueryToMemTable(db::MemTable &memTable, const QString &table, const QString &fields,
                            const QString &order, const QString & /*keyField*/, const QString &condition)
{
    ResetMemTable(memTable);
    // Zero counts are published first, so a failed query does not leave those of the previous one
    // behind.
    PublishQueryCounts({});

    // Built outside the try block so that the handler can log it.
    const QString statement = SelectStatement(table, fields, order, condition);
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(statement);
        query.OpenInto(memTable);
        const int rows = memTable.RecordCount();
        // 25 rows publish 25, 1, 1; no rows publish 0, 0, 0.
        return PublishQueryCounts({rows, rows > 0 ? 1 : 0, rows > 0 ? 1 : 0});
    } catch (const std::exception &failure) {
        memTable.Close();
        LogFailedQuery(failure, statement);
        return {};
    }
}
