/*
 * Builds the SQL conditions for browsing the log by keyword, date range or record.
 */
#include "login/SystemLogFilter.h"

#include "base/SqlText.h"
#include "common/DateRangeFilter.h"

QString KeywordCondition(const QString &keyword)
{
    if (keyword.isEmpty())
        return QStringLiteral("1=1");
    // The keyword "abc" gives " like '%abc%'" followed by the escape clause; the leading space
    // separates it from the column name put before it.
    const QString pattern = QStringLiteral(" like '%") + QuoteSqlLike(keyword) + QStringLiteral("%'") +
                            QLatin1String(SqlLikeEscape);
    // The parentheses keep the or terms together when a date condition is added with and.
    return QStringLiteral("(billcode") + pattern + QStringLiteral(" or opdate") + pattern +
           QStringLiteral(" or opcontent") + pattern + QStringLiteral(" or op_name") + pattern +
           QLatin1Char(')');
}

QString SystemLogCondition(const QString &searchCondition, const QString &nodeText)
{
    return DateRangeWhere(searchCondition, nodeText, QStringLiteral("opdate"));
}

QString OperationLogCondition(int billId, int logFlag)
{
    return QStringLiteral("billid=") + QString::number(billId) + QStringLiteral(" and logflag=") +
           QString::number(logFlag);
}
