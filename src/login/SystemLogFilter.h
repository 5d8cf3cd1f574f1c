#pragma once
// The filters of the system log browser over xt_log: the date ranges of its tree (DateRangeFilter.h) on
// opdate and the keyword search.

#include <QString>
#include <QStringList>

// The keyword group: "1=1" for an empty keyword, otherwise billcode, opdate, opcontent or op_name
// containing the keyword literally (quotes doubled, '%' and '_' matched as themselves).
QString KeywordCondition(const QString &keyword);

// The where text of a load: the keyword group, and " and " the date condition unless the node is the
// root "全部" or none is selected (empty node text).
QString SystemLogCondition(const QString &searchCondition, const QString &nodeText);

// The history of one record: "billid=<billId> and logflag=<logFlag>".
QString OperationLogCondition(int billId, int logFlag);
