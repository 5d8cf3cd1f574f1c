/*
 * Stores one product, as a new row or as changes to its existing row. The same column walks feed
 * two collectors: InsertCollector gathers parallel column and value lists, while UpdateCollector
 * compares the fields with the loaded row and gathers set items for the differences. Category,
 * flag and stamps need handling of their own, so the two builders add them around the walks.
 * BuildGoodsSaveSql picks a builder and hands its text to UpdateRecord or AddRecordAutoCode
 * together with the duplicate condition.
 */
#include "products/GoodsSaveSql.h"

#include "base/Globals.h"
#include "base/SqlText.h"
#include "common/RecordSaves.h"
#include "platform/db/MemTable.h"
#include "records/RecordWrites.h"

#include <cmath>

namespace
{

// An unset date gives an empty text, which UpdateCollector::Date takes as its sign for null.
QString DateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Collects "<column>," and "<value>," pairs.
struct InsertCollector {
    QString columns, values;
    // Both lists grow in one call, so the nth column keeps facing the nth value.
    void Add(const QString &column, const QString &value)
    {
        columns += column + QLatin1Char(',');
        values += value + QLatin1Char(',');
    }
    void Text(const QString &column, const QString &text)
    {
        // An empty text leaves its column out of the insert, so the column gets its default.
        if (!text.isEmpty())
            Add(column, SqlTextLiteral(text));
    }
    // Unlike texts and dates, a number is written even when it is 0.
    void Number(const QString &column, double value) { Add(column, GoodsSqlNumber(value)); }
    void Date(const QString &column, const QDate &date)
    {
        if (date.isValid())
            Add(column, SqlTextLiteral(DateText(date)));
    }
};

// Collects "<column>=<value>," items for the columns that changed.
struct UpdateCollector {
    db::MemTable &loaded;
    QString items;

    // A column missing from the loaded table, or a table without rows, reads as empty, so a field
    // that is empty too produces no item.
    QString Stored(const QString &column) const
    {
        const int index = loaded.FindField(column);
        return index < 0 || loaded.RecordCount() == 0 ? QString() : loaded.Fields(index).AsString();
    }
    double StoredNumber(const QString &column) const
    {
        const int index = loaded.FindField(column);
        if (index < 0 || loaded.RecordCount() == 0)
            return 0;
        return db::ValueAsFloat(loaded.Fields(index).Value());
    }
    void Text(const QString &column, const QString &text)
    {
        // An emptied text is a difference and is written as an empty literal; leaving it out would
        // keep the old value.
        if (Stored(column) != text)
            items += column + QStringLiteral("=") + SqlTextLiteral(text) + QLatin1Char(',');
    }
    void Number(const QString &column, double value)
    {
        const double stored = StoredNumber(column);
        // NaN on either side counts as a change; a NaN value goes out as 0 through GoodsSqlNumber.
        if (stored != value || std::isnan(stored) || std::isnan(value))
            items += column + QLatin1Char('=') + GoodsSqlNumber(value) + QLatin1Char(',');
    }
    void Date(const QString &column, const QDate &date)
    {
        const QString text = DateText(date);
        // Only the first ten characters count, so a stored "2024-05-01 00:00:00" equals the date
        // 2024-05-01. Two empty sides are equal as well.
        if (Stored(column).left(10) == text)
            return;
        items += column + (text.isEmpty() ? QStringLiteral("=null,")
                                          : QStringLiteral("=") + SqlTextLiteral(text) + ',');
    }
};

// Walks the columns in the record's order; Texts/Numbers/Dates go to the collector's kinds.
template <class Collector> void WalkGoodsColumns(const GoodsFields &f, Collector &c, bool withCode)
{
    c.Text(QStringLiteral("name"), f.name);
    c.Text(QStringLiteral("namecode"), f.namecode);
    // The insert passes false because it puts tablecode last itself; collecting it here too would
    // name the column twice.
    if (withCode)
        c.Text(QStringLiteral("tablecode"), f.tablecode);
    c.Text(QStringLiteral("goodsmodal"), f.goodsmodal);
    c.Text(QStringLiteral("providerno"), f.providerno);
}

// Takes up the columns after goodstypeid, which cannot go through Number: its 0 means no category
// and must not be stored as a key.
template <class Collector> void WalkAfterCategory(const GoodsFields &f, Collector &c)
{
    for (size_t i = 0; i < f.dictionaryNames.size(); ++i)
        c.Text(QString::fromLatin1(GoodsDictionaryColumns[i]), f.dictionaryNames[i]);
    c.Text(QStringLiteral("company_name"), f.company_name);
    c.Text(QStringLiteral("pdays"), f.pdays);
    c.Text(QStringLiteral("batchno"), f.batchno);
    c.Date(QStringLiteral("pdate"), f.pdate);
    c.Number(QStringLiteral("length"), f.length);
    c.Number(QStringLiteral("width"), f.width);
    c.Number(QStringLiteral("height"), f.height);
    c.Text(QStringLiteral("store_name"), f.store_name);
    c.Number(QStringLiteral("maxstock"), f.maxstock);
    c.Number(QStringLiteral("minstock"), f.minstock);
    c.Number(QStringLiteral("inprice"), f.inprice);
    c.Number(QStringLiteral("outprice"), f.outprice);
    c.Number(QStringLiteral("costprice"), f.costprice);
    c.Number(QStringLiteral("qty"), f.qty);
    c.Number(QStringLiteral("weight"), f.weight);
    c.Text(QStringLiteral("barcode"), f.barcode);
    c.Text(QStringLiteral("qc1_name"), f.qc1_name);
    c.Text(QStringLiteral("qc2_name"), f.qc2_name);
    c.Number(QStringLiteral("printcnt"), f.printcnt);
}

template <class Collector> void WalkUserColumns(const GoodsFields &f, Collector &c)
{
    // Column names count from 1, the arrays from 0: suserdef[0] goes to suserdef1 and suserdef[17]
    // to suserdef18.
    for (size_t i = 0; i < f.suserdef.size(); ++i)
        c.Text(QStringLiteral("suserdef%1").arg(i + 1), f.suserdef[i]);
    for (size_t i = 0; i < f.fuserdef.size(); ++i)
        c.Number(QStringLiteral("fuserdef%1").arg(i + 1), f.fuserdef[i]);
    for (size_t i = 0; i < f.duserdef.size(); ++i)
        c.Date(QStringLiteral("duserdef%1").arg(i + 1), f.duserdef[i]);
}

// Has no trailing comma, so it must close the set list; it also keeps that list from being empty
// when no field changed.
QString Stamps(const QDateTime &now, const QString &operatorName)
{
    return QStringLiteral("updatetime='") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("',updateop=") + SqlTextLiteral(operatorName);
}

} // namespace

GoodsInsertLists BuildGoodsInsertLists(const GoodsFields &fields, const QDateTime &now,
                                       const QString &operatorName)
{
    InsertCollector c;
    WalkGoodsColumns(fields, c, false);
    if (fields.goodstypeid != 0)
        c.Add(QStringLiteral("goodstypeid"), QString::number(fields.goodstypeid));
    WalkAfterCategory(fields, c);
    c.Text(QStringLiteral("remark"), fields.remark);
    WalkUserColumns(fields, c);
    c.Add(QStringLiteral("useflag"), fields.useflag ? QStringLiteral("1") : QStringLiteral("0"));
    c.Add(QStringLiteral("startdate"), SqlTextLiteral(now.date().toString(QStringLiteral("yyyy-MM-dd"))));
    c.Add(QStringLiteral("updatetime"), SqlTextLiteral(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    c.Add(QStringLiteral("updateop"), SqlTextLiteral(operatorName));
    GoodsInsertLists lists;
    // The collected columns end in a comma, so tablecode can close the list directly.
    lists.columns = c.columns + QStringLiteral("tablecode");
    lists.values = c.values;
    lists.autoNumber = fields.tablecode.isEmpty();
    // The values still end in a comma here. With an empty code it is cut, leaving one value fewer
    // than there are columns, and the drawn code has to fill the last place. A code such as "A1"
    // is appended after the comma instead.
    if (lists.autoNumber)
        lists.values.chop(1);
    else
        lists.values += SqlTextLiteral(fields.tablecode);
    return lists;
}

// An unchanged product still gets a set list, holding the two stamps alone, and an empty
// duplicateCondition.
GoodsUpdateSet BuildGoodsUpdateSet(const GoodsFields &fields, db::MemTable &loaded, int goodsId,
                                   const QDateTime &now, const QString &operatorName)
{
    UpdateCollector c{loaded, {}};
    WalkGoodsColumns(fields, c, true);
    const int storedType = static_cast<int>(c.StoredNumber(QStringLiteral("goodstypeid")));
    // Going from category 7 to none gives "goodstypeid=NULL,", from none to 7 "goodstypeid=7,".
    if (storedType != fields.goodstypeid)
        c.items += fields.goodstypeid == 0 ? QStringLiteral("goodstypeid=NULL,")
                                           : QStringLiteral("goodstypeid=%1,").arg(fields.goodstypeid);
    WalkAfterCategory(fields, c);
    c.Text(QStringLiteral("remark"), fields.remark);
    const int flagIndex = loaded.FindField(QStringLiteral("useflag"));
    // Without the column or a row the stored flag counts as false, so only a set flag is then
    // written.
    const bool storedFlag =
        flagIndex >= 0 && loaded.RecordCount() > 0 && db::ValueAsBoolean(loaded.Fields(flagIndex).Value());
    if (storedFlag != fields.useflag)
        c.items += fields.useflag ? QStringLiteral("useflag=1,") : QStringLiteral("useflag=0,");
    WalkUserColumns(fields, c);

    GoodsUpdateSet update;
    update.setList = c.items + Stamps(now, operatorName);
    // The comparison below does heed letter case: turning "ab1" of product 12 into "AB1" gives a
    // condition on "AB1" with goodsid<>12.
    const QString storedCode = c.Stored(QStringLiteral("tablecode"));
    // The database compares codes without letter case: a case change of the product's own code is no
    // duplicate, so the other products are counted, never the product itself.
    if (storedCode != fields.tablecode)
        update.duplicateCondition = QStringLiteral("tablecode=") + SqlTextLiteral(fields.tablecode) +
                                    QStringLiteral(" and goodsid<>") + QString::number(goodsId);
    return update;
}

// Any saveAction other than 2 inserts, and goodsId is then ignored.
QString BuildGoodsSaveSql(int saveAction, int goodsId, const GoodsFields &fields, db::MemTable &edit)
{
    // One reading of the clock serves startdate and updatetime, so both name the same day even
    // around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    if (saveAction == 2) {
        // The set list must be built first, while edit still holds the loaded row; a successful
        // UpdateRecord leaves the stored row there.
        const GoodsUpdateSet update = BuildGoodsUpdateSet(fields, edit, goodsId, now, OperatorName);
        const QString key = QStringLiteral("goodsid=") + QString::number(goodsId);
        return UpdateRecord(edit, QStringLiteral("aa_goods"), update.setList, key, update.duplicateCondition,
                            key, GoodsJoinFrom, QStringLiteral("goodsid"), GoodsJoinFields)
            .error;
    }
    const GoodsInsertLists lists = BuildGoodsInsertLists(fields, now, OperatorName);
    // An empty code has nothing to look up yet. A given code is checked without a goodsid
    // exclusion, since a new product has no row of its own to leave out.
    const QString duplicate =
        lists.autoNumber ? QString() : QStringLiteral("tablecode=") + SqlTextLiteral(fields.tablecode);
    return AddRecordAutoCode(edit, QStringLiteral("aa_goods"), lists.columns, lists.values, duplicate,
                             QStringLiteral("产品编号"), QStringLiteral("goodsid"), lists.autoNumber ? 1 : 0,
                             1, GoodsJoinFrom, GoodsJoinFields)
        .error;
}
