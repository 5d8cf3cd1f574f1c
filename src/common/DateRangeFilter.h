#pragma once
// The date tree of the log lists (system log, backup log): a root "全部" over eight ranges counted in
// calendar boundaries against today, and the condition each node puts on a date column.

#include <QString>
#include <QStringList>

// The nodes of the date tree, root first: "全部", then "今日", "昨日", "本周", "上周", "本月", "上月",
// "今年", "去年".
QStringList DateRangeNodes();

// The condition of a date node on `column`, counted in calendar boundaries against today
// (datediff('d'|'ww'|'m'|'yyyy', <column>, date()) = 0 or 1; weeks start on Sunday); "1=1" for any
// other text. `column` is a fixed column name of the caller, never operator text.
QString DateRangeCondition(const QString &nodeText, const QString &column);

// The where text of a load: `baseCondition`, and " and " the node's condition on `column` unless the
// node is the root "全部" or none is selected (empty node text).
QString DateRangeWhere(const QString &baseCondition, const QString &nodeText, const QString &column);
