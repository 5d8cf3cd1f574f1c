/*
 * Finds products by condition or key and writes their operation-log rows on the queries the caller
 * passes in. The select functions copy key and code into a vector, which callers then walk,
 * passing each product to WriteProductLog. Database errors are not caught here, so they reach the
 * caller that owns the transaction.
 */
#include "records/ProductLog.h"

#include "base/Globals.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/os/DateTimeText.h"
#include "records/InsertBatchMemory.h"

namespace
{

// Expects the SQL set and its values bound. The rows are copied out, so the caller can loop over
// the result while WriteProductLog reuses the same lookup query.
std::vector<ProductRef> ReadProducts(db::Query &lookup)
{
    lookup.Open();
    std::vector<ProductRef> products;
    db::MemTable &rows = lookup.Data();
    for (rows.First(); !rows.Eof(); rows.Next())
        products.push_back(
            {rows.FieldByName(u"goodsid").AsInteger(), rows.FieldByName(u"tablecode").AsString()});
    return products;
}

// The current second as "yyyy-mm-dd hh:mm:ss", formatted once per second: a large import logs
// thousands of products a second.
const QString &CurrentSecondText()
{
    // Kept per thread, so no lock is needed; the returned reference shows a new text once a later
    // call on the thread meets another second.
    thread_local QDateTime second;
    thread_local QString text;
    const QDateTime now = os::CurrentSecond();
    if (text.isEmpty() || now != second) {
        second = now;
        text = os::FormatDateTime(now);
    }
    return text;
}

} // namespace

// An empty condition selects every product.
std::vector<ProductRef> SelectProducts(const QString &condition, db::Query &lookup)
{
    lookup.Close();
    lookup.SetSql(QStringLiteral("select tablecode,goodsid from aa_goods") +
                  (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition) +
                  QStringLiteral(" order by goodsid"));
    return ReadProducts(lookup);
}

std::vector<ProductRef> SelectProductsByKey(const QString &keyColumn, qint64 key, db::Query &lookup)
{
    lookup.Close();
    lookup.SetSql(QStringLiteral("select tablecode,goodsid from aa_goods where ") + keyColumn +
                  QStringLiteral("=? order by goodsid"));
    lookup.BindInt(1, key);
    return ReadProducts(lookup);
}

void WriteProductLog(const ProductRef &product, const QString &content, db::Query &lookup,
                     db::Query &statement, int logFlag, InsertBatchMemory *batch)
{
    // The key is drawn before the insert is set up, because the draw is handed the same statement
    // object.
    const int logId = NewTableKeyIn(batch, QStringLiteral("xt_log"), lookup, statement);
    statement.Close();
    statement.SetSql(QStringLiteral(
        "insert into xt_log(op_name,opdate,opcontent,billcode,billid,logflag,logid)values(?,?,?,?,?,?,?)"));
    statement.BindText(1, OperatorName);
    statement.BindText(2, CurrentSecondText());
    statement.BindText(3, content);
    statement.BindText(4, product.tableCode);
    statement.BindInt(5, product.goodsId);
    statement.BindInt(6, logFlag);
    statement.BindInt(7, logId);
    statement.Exec();
}
