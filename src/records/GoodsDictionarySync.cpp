/*
 * Makes sure that the company and attribute names of one product have rows in the customer table
 * and the attribute dictionaries. The two entry points differ in where the names come from: one
 * reads the stored product by its id, the other takes them from the columns being written in a
 * batch. Both hand them to SyncNames, which treats the customer first and then the dictionaries in
 * table order. A failure over one name is logged and the remaining names are still handled.
 */
#include "records/GoodsDictionarySync.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Pinyin.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Clock.h"
#include "platform/os/DateTimeText.h"
#include "records/BillCode.h"
#include "records/DictionaryItems.h"
#include "records/FailureText.h"
#include "records/InsertBatchMemory.h"
#include "records/TableKey.h"

#include <array>

namespace
{

// Ties a name column of aa_goods to its dictionary. An entry's position also indexes
// DictionaryTexts, so values[i] always belongs to dictionaries[i].
struct DictionaryColumn {
    const char16_t *productColumn;
    const char *table;
    const char *keyColumn;
};

// The order in which the dictionaries are brought in step.
constexpr std::array<DictionaryColumn, 10> dictionaries{{
    {u"texture_name", "aa_texture", "textureid"},
    {u"parea_name", "aa_parea", "pareaid"},
    {u"unit_name", "aa_unit", "unitid"},
    {u"brand_name", "aa_brand", "brandid"},
    {u"color_name", "aa_color", "colorid"},
    {u"store_name", "aa_store", "storeid"},
    {u"grade_name", "aa_grade", "gradeid"},
    {u"size_name", "aa_size", "sizeid"},
    {u"ingredient_name", "aa_ingredient", "ingredientid"},
    {u"standard_name", "aa_standard", "standardid"},
}};

// MakeBillCode throws when this rule is missing or unusable, and then no customer is added.
constexpr int customerNumberingRule = 2;

const QString customerTable = QStringLiteral("aa_company");

// Lets its exceptions out, unlike AddDictionaryItem; SyncNames catches and logs them.
void AddMissingCustomer(db::Connection &connection, const QString &name, InsertBatchMemory *batch)
{
    if (batch != nullptr && batch->KnowsName(customerTable, name))
        return;
    InsertBatchStep batchStep(batch);
    db::Savepoint step(connection);
    db::Query lookup(connection);
    lookup.SetSql(QStringLiteral("select companyid from aa_company where name=?"));
    lookup.BindText(1, name);
    lookup.Open();
    // Matched by name alone, so a customer with any useflag counts as present. This path has
    // written nothing, but the name is still remembered to spare the next product the lookup.
    if (!lookup.IsEmpty()) {
        if (batch != nullptr)
            batch->RememberName(customerTable, name);
        batchStep.Keep();
        return;
    }

    db::Query numbering(connection);
    db::Query keyStatement(connection);
    // The number is not reserved: nothing marks it as taken until the insert below stores it, so
    // both belong in the same transaction.
    const QString code = MakeBillCode(customerNumberingRule, numbering);
    const int key = NewTableKeyIn(batch, customerTable, numbering, keyStatement);
    // Read once, so startdate and updatetime name the same day even around midnight.
    const QDateTime now = os::CurrentDateTime();
    db::Query insert(connection);
    insert.SetSql(QStringLiteral("insert into aa_company(companyid,tablecode,name,namecode,remark,startdate,"
                                 "updatetime,updateop,useflag)values(?,?,?,?,?,?,?,?,0)"));
    insert.BindInt(1, key);
    insert.BindText(2, code);
    insert.BindText(3, name);
    insert.BindText(4, GetPinyinInitials(name));
    insert.BindText(5, QStringLiteral("[系统自动新增]"));
    insert.BindText(6, os::FormatDate(now.date()));
    insert.BindText(7, os::FormatDateTime(now));
    insert.BindText(8, OperatorName);
    insert.Exec();
    step.Release();
    // Follows the release, so that a customer whose insert failed is tried again for the next
    // product.
    if (batch != nullptr)
        batch->RememberName(customerTable, name);
    batchStep.Keep();
}

using DictionaryTexts = std::array<QString, dictionaries.size()>;

// An empty name means there is nothing to add and is skipped. Only the customer needs a try block
// here, as AddDictionaryItem handles its own failures.
void SyncNames(db::Connection &connection, const QString &companyName, const DictionaryTexts &values,
               InsertBatchMemory *batch)
{
    if (!companyName.isEmpty()) {
        try {
            AddMissingCustomer(connection, companyName, batch);
        } catch (const std::exception &failure) {
            LogInBatch(batch, FailureText(failure), logcode::GoodsSync);
        }
    }
    for (size_t i = 0; i < dictionaries.size(); ++i) {
        if (!values[i].isEmpty())
            AddDictionaryItem(connection, values[i], QString::fromLatin1(dictionaries[i].table),
                              QString::fromLatin1(dictionaries[i].keyColumn), batch);
    }
}

} // namespace

void SyncGoodsDictionaries(db::Connection &connection, int goodsId)
{
    QString companyName;
    DictionaryTexts values;
    // The query lives only in this block, so it is gone before SyncNames starts to write; the
    // names are held in the locals above.
    try {
        db::Query read(connection);
        read.SetSql(
            QStringLiteral("select goodsid,texture_name,parea_name,unit_name,brand_name,color_name,"
                           "grade_name,size_name,ingredient_name,standard_name,store_name,company_name "
                           "from aa_goods where goodsid=?"));
        read.BindInt(1, goodsId);
        read.Open();
        // A product that does not exist is no failure: nothing is logged or added.
        if (read.IsEmpty())
            return;
        companyName = read.AsString(u"company_name");
        for (size_t i = 0; i < dictionaries.size(); ++i)
            values[i] = read.AsString(dictionaries[i].productColumn);
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::GoodsSync);
        return;
    }
    SyncNames(connection, companyName, values, nullptr);
}

// Looks only at the columns being written and does not read aa_goods. A name column left out of
// them counts as empty, so its dictionary is not touched.
void SyncGoodsDictionaries(db::Connection &connection, const std::vector<BoundColumn> &columns,
                           InsertBatchMemory &batch)
{
    const auto textOf = [&](QStringView column) {
        for (const BoundColumn &written : columns) {
            // The first entry wins if a column is listed twice.
            if (written.column == column)
                return written.value.toString();
        }
        return QString();
    };
    DictionaryTexts values;
    for (size_t i = 0; i < dictionaries.size(); ++i)
        values[i] = textOf(dictionaries[i].productColumn);
    SyncNames(connection, textOf(u"company_name"), values, &batch);
}
