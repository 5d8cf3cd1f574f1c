/*
 * Turns the text of a date node into an SQL condition. One table of texts, intervals and distances
 * feeds both the node list and the lookup, so an entry added there appears in both, and its order
 * is the order of the nodes. DateRangeWhere is the entry for a load and calls DateRangeCondition
 * for a node that narrows it.
 */
#include "common/DateRangeFilter.h"

#include <array>
#include <tuple>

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

QStringList DateRangeNodes()
{
    QStringList nodes{allNode};
    for (const auto &[text, interval, distance] : dateNodes)
        nodes << QString::fromUtf8(text);
    return nodes;
}

QString DateRangeCondition(const QString &nodeText, const QString &column)
{
    for (const auto &[text, interval, distance] : dateNodes) {
        // For "上周" on a column c this gives datediff('ww',c,date())=1.
        if (nodeText == QString::fromUtf8(text))
            return QStringLiteral("datediff('%1',%2,date())=%3")
                .arg(QLatin1String(interval), column)
                .arg(distance);
    }
    return QStringLiteral("1=1");
}

QString DateRangeWhere(const QString &baseCondition, const QString &nodeText, const QString &column)
{
    if (nodeText.isEmpty() || nodeText == allNode)
        return baseCondition;
    // The base must not be empty, since " and " follows it directly, and a base with a top-level
    // "or" needs its own parentheses.
    return baseCondition + QStringLiteral(" and ") + DateRangeCondition(nodeText, column);
}
