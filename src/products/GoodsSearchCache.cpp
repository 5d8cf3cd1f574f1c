#include "products/GoodsSearchCache.h"

#include "platform/db/Query.h"

#include <QSet>

#include <algorithm>

namespace
{

// The product columns the index holds. The use flag and category read as the list's conditions compare
// them: a use flag that equals neither 0 nor 1 is in neither set, a category key that is not an integer
// names no category.
constexpr char productColumns[] =
    "select goodsid,case when useflag=0 then 0 when useflag=1 then 1 else -1 end,"
    "case when typeof(goodstypeid)='integer' then goodstypeid end,tablecode,name,namecode from aa_goods";

GoodsSearchEntry EntryOfRow(const db::Query &row)
{
    GoodsSearchEntry entry;
    entry.goodsId = row.ColumnInteger(0);
    entry.useFlag = int(row.ColumnInteger(1));
    if (!row.ColumnIsNull(2))
        entry.categoryId = row.ColumnInteger(2);
    entry.code = row.ColumnText(3);
    entry.name = row.ColumnText(4);
    entry.initials = row.ColumnText(5);
    return entry;
}

std::string SearchText(bool ticked, const QString &text)
{
    return ticked ? GoodsSearchText(text.toUtf8().toStdString()) : std::string();
}

} // namespace

bool GoodsSearchCache::Answers(const GoodsConditionInput &input)
{
    if (input.dateTicked)
        return false;
    bool searched = false;
    for (int c = 0; c < GoodsTextConditionCount; ++c) {
        if (!input.ticked[c] || input.texts[c].isEmpty())
            continue;
        if (c != CondCode && c != CondName)
            return false;
        searched = true;
    }
    return searched;
}

std::vector<qint64> GoodsSearchCache::FindKeys(db::Connection &connection, const GoodsConditionInput &input)
{
    GoodsSearchQuery query;
    query.code = SearchText(input.ticked[CondCode], input.texts[CondCode]);
    query.name = SearchText(input.ticked[CondName], input.texts[CondName]);
    query.useFlag = input.useFlag;
    if (!input.levelCode.isEmpty()) {
        db::Query categories(connection);
        categories.SetSql(CategorySubtreeStatement(input.levelCode));
        std::vector<qint64> keys;
        while (categories.NextRow())
            keys.push_back(categories.ColumnInteger(0));
        std::sort(keys.begin(), keys.end());
        query.categoryIds = std::move(keys);
    }
    const std::lock_guard lock(mutex_);
    CatchUpLocked(connection);
    return index_.Find(query);
}

void GoodsSearchCache::CatchUp(db::Connection &connection)
{
    const std::lock_guard lock(mutex_);
    CatchUpLocked(connection);
}

void GoodsSearchCache::CatchUpLocked(db::Connection &connection)
{
    // A failure part way leaves the index unknown: it is read whole next time.
    try {
        if (!ReadChanges(connection))
            ReadEverything(connection);
    } catch (...) {
        position_.reset();
        throw;
    }
}

bool GoodsSearchCache::ReadChanges(db::Connection &connection)
{
    if (!position_)
        return false;
    db::Query query(connection);
    // The entry the index stopped at must still be there as it was: otherwise the log was trimmed past
    // it, or this is another file (a restored one, say) whose history is not the index's.
    query.SetSql(QStringLiteral("select stamp from aa_goods_change where changeid=?"));
    query.BindInt(1, position_->first);
    const bool sameHistory = query.NextRow() && query.ColumnInteger(0) == position_->second;
    query.CloseBlocks();
    if (!sameHistory)
        return false;
    // Past a point, reading everything costs less than reading the changed products one by one.
    query.SetSql(QStringLiteral("select count(*) from aa_goods_change where changeid>?"));
    query.BindInt(1, position_->first);
    query.NextRow();
    const qint64 pending = query.ColumnInteger(0);
    query.CloseBlocks();
    if (pending > 4096 + qint64(index_.Size() / 8))
        return false;

    query.SetSql(QStringLiteral("select changeid,stamp,goodsid from aa_goods_change where changeid>? "
                                "order by changeid"));
    query.BindInt(1, position_->first);
    QSet<qint64> changed;
    std::pair<qint64, qint64> newest = *position_;
    while (query.NextRow()) {
        newest = {query.ColumnInteger(0), query.ColumnInteger(1)};
        if (!query.ColumnIsNull(2))
            changed.insert(query.ColumnInteger(2));
    }
    db::Query product(connection);
    product.SetSql(QString::fromLatin1(productColumns) + QStringLiteral(" where goodsid=?"));
    for (const qint64 goodsId : changed) {
        product.BindInt(1, goodsId);
        if (product.NextRow())
            index_.Put(EntryOfRow(product));
        else
            index_.Remove(goodsId);
        product.CloseBlocks();
    }
    position_ = newest;
    return true;
}

void GoodsSearchCache::ReadEverything(db::Connection &connection)
{
    position_.reset();
    index_.Clear();
    db::Query query(connection);
    query.SetSql(QStringLiteral("select changeid,stamp from aa_goods_change order by changeid desc limit 1"));
    std::optional<std::pair<qint64, qint64>> newest;
    if (query.NextRow())
        newest = std::pair(query.ColumnInteger(0), query.ColumnInteger(1));
    query.CloseBlocks();
    query.SetSql(QString::fromLatin1(productColumns) + QStringLiteral(" order by goodsid"));
    while (query.NextRow())
        index_.Put(EntryOfRow(query));
    index_.ShrinkToFit();
    position_ = newest;
}
