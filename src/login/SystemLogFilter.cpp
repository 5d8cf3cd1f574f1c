#include "login/SystemLogFilter.h"

#include "base/SqlText.h"

#include <array>
#include <utility>

namespace
{

// Node text, datediff interval and distance from today.
const std::array<std::tuple<const char *, const char *, int>, 8> dateNodes{{{"今日", "d", 0},
                                                                            {"昨日", "d", 1},
                                                                            {"本周", "ww", 0},
                                                                            {"上周", "ww", 1},
                                                                            {"本月", "m", 0},
                                                                            {"上月", "m", 1},
                                                                            {"今年", "yyyy", 0},
                                                                            {"去年", "yyyy", 1}}};

const QString allNode = QStringLiteral("全部");

} // namespace

QStringList SystemLogDateNodes()
{
    QStringList nodes{allNode};
    for (const auto &[text, interval, distance] : dateNodes)
        nodes << QString::fromUtf8(text);
    return nodes;
}

QString DateRangeCondition(const QString &nodeText)
{
    for (const auto &[text, interval, distance] : dateNodes) {
        if (nodeText == QString::fromUtf8(text))
            return QStringLiteral("datediff('%1',opdate,date())=%2")
                .arg(QLatin1String(interval))
                .arg(distance);
    }
    return QStringLiteral("1=1");
}

QString KeywordCondition(const QString &keyword)
{
    if (keyword.isEmpty())
        return QStringLiteral("1=1");
    const QString pattern = QStringLiteral(" like '%") + QuoteSqlLike(keyword) + QStringLiteral("%'") +
                            QLatin1String(SqlLikeEscape);
    return QStringLiteral("(billcode") + pattern + QStringLiteral(" or opdate") + pattern +
           QStringLiteral(" or opcontent") + pattern + QStringLiteral(" or op_name") + pattern +
           QLatin1Char(')');
}

QString SystemLogCondition(const QString &searchCondition, const QString &nodeText)
{
    if (nodeText.isEmpty() || nodeText == allNode)
        return searchCondition;
    return searchCondition + QStringLiteral(" and ") + DateRangeCondition(nodeText);
}

QString OperationLogCondition(int billId, int logFlag)
{
    return QStringLiteral("billid=") + QString::number(billId) + QStringLiteral(" and logflag=") +
           QString::number(logFlag);
}
