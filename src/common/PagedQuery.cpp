#include "common/PagedQuery.h"

#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "records/RecordQuery.h"

#include <algorithm>

namespace
{

void PublishCounts(const PagedQueryResult &result)
{
    PublishQueryCounts({result.recordCount, result.recordCount > 0 ? 1 : 0, result.pageCount});
}

} // namespace

PagedQueryResult PagedQueryToMemTable(db::MemTable &target, int mode, const QString &table,
                                      const QString &fields, const QString &order, const QString &keyColumn,
                                      int page, const QString &condition)
{
    PagedQueryResult result;
    if (mode != PagedQueryOnePage) {
        const QueryCounts counts = QueryToMemTable(target, table, fields, order, keyColumn, condition);
        result.ok = target.Active();
        result.recordCount = counts.recordCount;
        result.pageCount = counts.pageCount;
        return result;
    }

    ResetMemTable(target);
    PublishCounts(result);
    const QString where =
        condition.isEmpty() ? QStringLiteral("where 1=1") : QStringLiteral("where ") + condition;
    const QString select = SelectStatement(table, fields, order, condition);
    const int pageSize = std::max(PageSize, 1);
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(QStringLiteral("select count(1) as iCnt from ") + table + QLatin1Char(' ') + where);
        query.Open();
        result.recordCount = int(query.AsInteger(u"iCnt"));
        result.pageCount = (result.recordCount + pageSize - 1) / pageSize;
        PublishCounts(result);
        query.Close();

        // A page beyond the last (rows deleted elsewhere since the list was counted) shows the last one.
        result.page = std::clamp(page, 1, std::max(result.pageCount, 1));
        query.SetSql(select + QStringLiteral(" limit ") + QString::number(pageSize) +
                     QStringLiteral(" offset ") + QString::number(qint64(result.page - 1) * pageSize));
        query.OpenInto(target);
        result.ok = true;
    } catch (const std::exception &failure) {
        target.Close();
        LogFailedQuery(failure, select);
    }
    return result;
}
