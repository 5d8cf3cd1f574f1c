/*
 * Builds and runs the selects behind a paged list and fills a memory table with the rows. For a
 * single page both entry points go the same way: close the target, publish zero counts, count the
 * rows, publish the real counts, clamp the page into range and read that page. One cuts the page
 * in SQL with limit and offset; the other gets the whole key list from a finder and reads the
 * page's rows by key. A std::exception on the way ends here, with the target closed and ok left
 * false.
 */
#include "common/PagedQuery.h"

#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "records/RecordQuery.h"

#include <algorithm>

namespace
{

void PublishCounts(const PagedQueryResult &result)
{
    PublishQueryCounts({result.recordCount, result.recordCount > 0 ? 1 : 0, result.pageCount});
}

// The order turned round when it is the key column alone ("goodsid", "goodsid asc", "goodsid desc");
// empty for any other order, whose ties would not come back in mirrored order.
QString ReversedKeyOrder(const QString &order, const QString &keyColumn)
{
    // An empty order still splits into one empty word, so words[0] exists; it then fails the
    // comparison with the key column.
    const QStringList words = order.simplified().split(QLatin1Char(' '));
    if (keyColumn.isEmpty() || words.size() > 2 || words[0].compare(keyColumn, Qt::CaseInsensitive) != 0)
        return QString();
    if (words.size() == 1 || words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0)
        return words[0] + QStringLiteral(" desc");
    if (words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
        return words[0] + QStringLiteral(" asc");
    return QString();
}

void ReverseRows(db::MemTable &table)
{
    // Qt-free copy of the cells, last row first; until SetData takes over, the page is held twice
    // in memory.
    std::vector<db::RowValues> rows;
    rows.reserve(size_t(table.RecordCount()));
    for (int row = table.RecordCount() - 1; row >= 0; --row) {
        db::RowValues values;
        values.reserve(size_t(table.FieldCount()));
        for (int column = 0; column < table.FieldCount(); ++column)
            values.push_back(table.Value(row, column));
        rows.push_back(std::move(values));
    }
    // The column definitions are copied before SetData replaces the content they come from.
    std::vector<db::FieldDef> fields = table.Structure();
    table.SetData(std::move(fields), std::move(rows));
}

} // namespace

PagedQueryResult PagedQueryToMemTable(db::MemTable &target, int mode, const QString &table,
                                      const QString &fields, const QString &order, const QString &keyColumn,
                                      int page, const QString &condition, const QString &countStatement)
{
    PagedQueryResult result;
    // Every mode other than PagedQueryOnePage loads all rows; page and countStatement then have no
    // effect and result.page stays 1.
    if (mode != PagedQueryOnePage) {
        const QueryCounts counts = QueryToMemTable(target, table, fields, order, keyColumn, condition);
        result.ok = target.Active();
        result.recordCount = counts.recordCount;
        result.pageCount = counts.pageCount;
        return result;
    }

    ResetMemTable(target);
    // Zero counts go out first, so a failing count does not leave the numbers of an earlier query
    // standing.
    PublishCounts(result);
    const QString where =
        condition.isEmpty() ? QStringLiteral("where 1=1") : QStringLiteral("where ") + condition;
    const QString select = SelectStatement(table, fields, order, condition);
    // A PageSize of 0 or less would otherwise divide by zero or give an empty limit.
    const int pageSize = std::max(PageSize, 1);
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(countStatement.isEmpty()
                         ? QStringLiteral("select count(1) as iCnt from ") + table + QLatin1Char(' ') + where
                         : countStatement);
        query.Open();
        result.recordCount = query.Data().RecordCount() > 0 ? int(query.Data().Value(0, 0).toLongLong()) : 0;
        // Rounds up: with 50 rows a page, 101 rows give (101 + 49) / 50 = 3 pages, 100 rows give 2
        // and no rows give 0.
        result.pageCount = (result.recordCount + pageSize - 1) / pageSize;
        PublishCounts(result);
        query.Close();

        // A page beyond the last (rows deleted elsewhere since the list was counted) shows the last one.
        result.page = std::clamp(page, 1, std::max(result.pageCount, 1));
        // Widened to 64 bits before the multiplication, so a high page number cannot overflow int.
        const qint64 first = qint64(result.page - 1) * pageSize;
        const QString reversed = ReversedKeyOrder(order, keyColumn);
        // True when the page starts in the second half. With 103 rows and 50 a page, page 3 has
        // first = 100 and end = 103, so the reversed select uses limit 3 offset 0. A full limit of
        // 50 would bring in rows of the page before.
        if (!reversed.isEmpty() && result.recordCount > 0 && 2 * first >= result.recordCount) {
            // Counted from the end, the rows to skip are the ones after this page.
            const qint64 end = std::min<qint64>(first + pageSize, result.recordCount);
            query.SetSql(SelectStatement(table, fields, reversed, condition) + QStringLiteral(" limit ") +
                         QString::number(std::max<qint64>(end - first, 1)) + QStringLiteral(" offset ") +
                         QString::number(result.recordCount - end));
            query.OpenInto(target);
            // The rows arrived in the opposite order and must be turned back before the list shows
            // them.
            ReverseRows(target);
        } else {
            query.SetSql(select + QStringLiteral(" limit ") + QString::number(pageSize) +
                         QStringLiteral(" offset ") + QString::number(first));
            query.OpenInto(target);
        }
        result.ok = true;
    } catch (const std::exception &failure) {
        // Drops whatever was loaded before the failure; counts already published stay as they are.
        target.Close();
        LogFailedQuery(failure, select);
    }
    return result;
}

PagedQueryResult KeyedPageToMemTable(db::MemTable &target, const QString &table, const QString &fields,
                                     const QString &keyColumn, int page, const ListKeyFinder &findKeys)
{
    PagedQueryResult result;
    ResetMemTable(target);
    PublishCounts(result);
    const int pageSize = std::max(PageSize, 1);
    // Declared outside the try so that the catch can log it with the keys appended so far.
    QString select = QStringLiteral("select ") + fields + QStringLiteral(" from ") + table +
                     QStringLiteral(" where ") + keyColumn + QStringLiteral(" in (");
    try {
        db::Connection connection(DbPoolName);
        db::Transaction read(connection, db::TransactionMode::Deferred);
        const std::vector<qint64> keys = findKeys(connection);
        result.recordCount = int(keys.size());
        result.pageCount = (result.recordCount + pageSize - 1) / pageSize;
        PublishCounts(result);
        result.page = std::clamp(page, 1, std::max(result.pageCount, 1));
        const size_t first = size_t(result.page - 1) * size_t(pageSize);
        // The last page ends with the keys: 120 keys at 50 a page give page 3 the range 100 to
        // 120.
        const size_t end = std::min(keys.size(), first + size_t(pageSize));
        for (size_t k = first; k < end; ++k)
            select += (k == first ? QString() : QStringLiteral(",")) + QString::number(keys[k]);
        // An "in" list does not fix the order of the rows, so the key order has to be asked for
        // again.
        select += QStringLiteral(") order by ") + keyColumn + QStringLiteral(" asc");
        db::Query query(connection);
        query.SetSql(select);
        query.OpenInto(target);
        read.Commit();
        result.ok = true;
    } catch (const std::exception &failure) {
        target.Close();
        LogFailedQuery(failure, select);
    }
    return result;
}
