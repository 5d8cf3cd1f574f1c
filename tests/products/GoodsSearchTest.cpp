// The product search index against a plain filter over the same products, and the cache against the
// list's own condition run by the database, through changes, a trimmed change log and a replaced file.
#include "common/PagedQuery.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "products/GoodsCondition.h"
#include "products/GoodsSearchCache.h"
#include "products/GoodsSearchIndex.h"

#include "ProductFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{

// ---- The index alone ----------------------------------------------------------------------------------

struct ModelProduct {
    int useFlag;
    std::optional<qint64> category;
    std::string code, name, initials;
};

bool ModelContains(const std::string &text, const std::string &part)
{
    return GoodsSearchText(text).find(part) != std::string::npos;
}

std::vector<qint64> ModelFind(const std::map<qint64, ModelProduct> &products, const GoodsSearchQuery &query)
{
    std::vector<qint64> found;
    for (const auto &[id, p] : products) {
        const bool flag = (query.useFlag != 0 && query.useFlag != 1) || p.useFlag == query.useFlag;
        const bool category =
            !query.categoryIds || (p.category && std::binary_search(query.categoryIds->begin(),
                                                                    query.categoryIds->end(), *p.category));
        const bool name = ModelContains(p.name, query.name) || ModelContains(p.initials, query.name);
        if (flag && category && ModelContains(p.code, query.code) && name)
            found.push_back(id);
    }
    return found;
}

TEST(GoodsSearchIndex, FindsWhatAPlainFilterFindsThroughPutsRemovesAndCompaction)
{
    // Short texts over a few letters, ASCII in both cases and CJK, so that parts hit often, in any field
    // and across field ends.
    const std::vector<std::string> pieces = {"a", "B", "ab", "矿", "泉水", "C1", "c", "_", "%"};
    std::mt19937 random(20261217);
    const auto text = [&] {
        std::string t;
        for (int n = int(random() % 4); n > 0; --n)
            t += pieces[random() % pieces.size()];
        return t;
    };
    GoodsSearchIndex index;
    std::map<qint64, ModelProduct> model;
    for (int step = 0; step < 20000; ++step) {
        // Mostly changes of earlier products, so regions go out of order and the index compacts itself.
        const qint64 id = step < 2000 ? step * 3 : qint64(random() % 7000);
        if (random() % 6 == 0) {
            index.Remove(id);
            model.erase(id);
        } else {
            const int flags[] = {0, 1, -1};
            ModelProduct p{flags[random() % 3], std::nullopt, text(), text(), text()};
            if (random() % 4 != 0)
                p.category = qint64(random() % 5);
            model[id] = p;
            index.Put({id, p.useFlag, p.category, p.code, p.name, p.initials});
        }
        if (step % 997 != 0)
            continue;
        ASSERT_EQ(index.Size(), model.size());
        for (int q = 0; q < 30; ++q) {
            GoodsSearchQuery query;
            query.code = random() % 2 ? GoodsSearchText(pieces[random() % pieces.size()]) : std::string();
            query.name = random() % 3 ? GoodsSearchText(text()) : std::string();
            query.useFlag = int(random() % 4) - 1;
            if (random() % 3 == 0)
                query.categoryIds = std::vector<qint64>{1, 3};
            EXPECT_EQ(index.Find(query), ModelFind(model, query))
                << "step " << step << " code '" << query.code << "' name '" << query.name << "'";
        }
    }
}

TEST(GoodsSearchIndex, FieldsStayApartAndOnlyAsciiLettersFoldCase)
{
    GoodsSearchIndex index;
    index.Put({1, 0, 7, "CP-Ab", "矿泉水Ä", "KQS"});
    const auto find = [&](std::string code, std::string name) {
        GoodsSearchQuery query;
        query.code = GoodsSearchText(code);
        query.name = GoodsSearchText(name);
        return !index.Find(query).empty();
    };
    EXPECT_TRUE(find("cp-ab", ""));
    EXPECT_TRUE(find("", "kqs"));
    EXPECT_TRUE(find("", "水Ä"));
    EXPECT_FALSE(find("", "水ä"));  // like folds ASCII letters only
    EXPECT_FALSE(find("", "cp"));   // a name search does not look at the code
    EXPECT_FALSE(find("kqs", ""));  // nor a code search at the name or initials
    EXPECT_FALSE(find("", "Äkqs")); // nor does a part run from the name into the initials
    EXPECT_FALSE(find("", std::string("水\0K", 4)));
}

// ---- The cache over the main file ---------------------------------------------------------------------

class GoodsSearchCacheTest : public ::testing::Test, public ProductFixture
{
  protected:
    GoodsSearchCacheTest()
    {
        AddCategories();
        AddProducts(40);
        Exec(QStringLiteral("insert into aa_goods(goodsid,tablecode,name,namecode,goodstypeid,useflag) values"
                            "(41,'ab%_1','50%果汁_A','50%gz_a',2,0),(42,'X42','矿泉水','KQS',null,null),"
                            "(43,'x43','Kqs 矿泉水','kqs',99,1),(44,'44','产品 四十四','cp44',2,'x')"));
    }

    // The products of the input as the list's condition selects them in the database, and as the cache
    // finds them.
    static std::vector<qint64> FromDatabase(const GoodsConditionInput &input)
    {
        std::vector<qint64> keys;
        for (const QString &row : testsupport::RowTexts(
                 QStringLiteral("select a.goodsid from ") + GoodsJoinFrom + QStringLiteral(" where ") +
                 BuildGoodsCondition(input) + QStringLiteral(" order by a.goodsid")))
            keys.push_back(row.toLongLong());
        return keys;
    }
    std::vector<qint64> FromCache(const GoodsConditionInput &input)
    {
        db::Connection connection(DbPoolName);
        db::Transaction read(connection, db::TransactionMode::Deferred);
        std::vector<qint64> keys = cache.FindKeys(connection, input);
        read.Commit();
        return keys;
    }

    void ExpectSameAsDatabase(const char *when)
    {
        const std::vector<std::pair<QString, QString>> searches = {
            {QString(), QStringLiteral("产品1")},
            {QStringLiteral("cp0001"), QString()},
            {QString(), QStringLiteral("kqs")},
            {QString(), QStringLiteral("矿泉水")},
            {QStringLiteral("%_"), QString()},
            {QString(), QStringLiteral("0%g")},
            {QStringLiteral("X4"), QStringLiteral("KQ")},
            {QString(), QStringLiteral(" ")},
            {QString(), QStringLiteral("四十四")},
            {QStringLiteral("没有"), QString()}};
        for (const auto &[code, name] : searches)
            for (const int useFlag : {-1, 0, 1})
                for (const QString &levelCode :
                     {QString(), QStringLiteral("0001"), QStringLiteral("00010001")}) {
                    GoodsConditionInput input;
                    input.ticked[CondCode] = !code.isEmpty();
                    input.texts[CondCode] = code;
                    input.ticked[CondName] = !name.isEmpty();
                    input.texts[CondName] = name;
                    input.useFlag = useFlag;
                    input.levelCode = levelCode;
                    ASSERT_TRUE(GoodsSearchCache::Answers(input));
                    EXPECT_EQ(FromCache(input), FromDatabase(input))
                        << when << ": code " << code.toStdString() << " name " << name.toStdString()
                        << " flag " << useFlag << " category " << levelCode.toStdString();
                }
    }

    GoodsSearchCache cache;
};

TEST(GoodsSearchCacheAnswers, OnlyCodeAndNameSearchesWithUseFlagAndCategory)
{
    GoodsConditionInput input;
    EXPECT_FALSE(GoodsSearchCache::Answers(input)); // no search: the database's indexes serve it
    input.ticked[CondName] = true;
    EXPECT_FALSE(GoodsSearchCache::Answers(input)); // ticked without a text
    input.texts[CondName] = QStringLiteral("茶");
    input.useFlag = 1;
    input.levelCode = QStringLiteral("0001");
    EXPECT_TRUE(GoodsSearchCache::Answers(input));
    input.ticked[CondColor] = true;
    input.texts[CondColor] = QStringLiteral("红");
    EXPECT_FALSE(GoodsSearchCache::Answers(input));
    input.ticked[CondColor] = false;
    input.dateTicked = true;
    EXPECT_FALSE(GoodsSearchCache::Answers(input));
}

TEST_F(GoodsSearchCacheTest, FindsWhatTheListConditionSelectsThroughChanges)
{
    ExpectSameAsDatabase("first read");

    // Inserts, updates of every column the index holds (the key too), a category emptied and deletes,
    // each by a statement of its own and outside the cache.
    Exec(QStringLiteral("insert into aa_goods(goodsid,tablecode,name,namecode,goodstypeid,useflag) "
                        "values(45,'CP00045','新矿泉水','xkqs',3,0)"));
    Exec(QStringLiteral("update aa_goods set name='产品1号' where goodsid=20"));
    Exec(QStringLiteral("update aa_goods set tablecode='X4-2',namecode='cp1' where goodsid=3"));
    Exec(QStringLiteral("update aa_goods set useflag=1,goodstypeid=null where goodsid=11"));
    Exec(QStringLiteral("update aa_goods set goodsid=142 where goodsid=42"));
    Exec(QStringLiteral("delete from aa_goods where goodsid in (10,12,43)"));
    Exec(QStringLiteral("update aa_goodstype set levelcode='00020001' where goodstypeid=2"));
    ExpectSameAsDatabase("after changes");
}

TEST_F(GoodsSearchCacheTest, ReadsEverythingAgainWhenTheLogNoLongerReachesItsPlaceOrIsAnotherFilesLog)
{
    ExpectSameAsDatabase("first read");

    // The log trimmed past the cache's place, with a change it never saw.
    Exec(QStringLiteral("update aa_goods set name='矿泉水' where goodsid=5"));
    Exec(QStringLiteral("delete from aa_goods_change"));
    Exec(QStringLiteral("insert into aa_goods_change(goodsid,stamp) values(6,1)"));
    ExpectSameAsDatabase("after a trim");

    // Another file's history: the entry at the cache's place has another stamp, and the products changed
    // without entries after it.
    Exec(QStringLiteral("update aa_goods_change set stamp=stamp+1"));
    Exec(QStringLiteral("drop trigger aa_goods_change_update"));
    Exec(QStringLiteral("update aa_goods set name='产品1 旧' where goodsid=7"));
    ExpectSameAsDatabase("in another file");
}

TEST_F(GoodsSearchCacheTest, TheLogKeepsItsNewestEntriesOnly)
{
    // 70 000 changes: the entries more than 65 536 behind the newest are dropped, in steps.
    Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<70000) "
                        "insert into aa_goods_change(goodsid,stamp) select 1,i from n"));
    const qint64 newest =
        testsupport::ScalarText(QStringLiteral("select max(changeid) from aa_goods_change")).toLongLong();
    const qint64 oldest =
        testsupport::ScalarText(QStringLiteral("select min(changeid) from aa_goods_change")).toLongLong();
    EXPECT_GT(newest - oldest, 65536 - 16384);
    EXPECT_LE(newest - oldest, 65536 + 16384);
    ExpectSameAsDatabase("after a long log");
}

TEST_F(GoodsSearchCacheTest, AKeyedPageCountsTheKeysAndReadsItsRowsByKey)
{
    PageSize = 4;
    const std::vector<qint64> keys = {2, 3, 5, 7, 11, 13, 17, 19, 23, 999};
    for (const auto &[page, expected] :
         std::vector<std::pair<int, QStringList>>{{1, {"2", "3", "5", "7"}}, {3, {"23"}}, {9, {"23"}}}) {
        db::MemTable rows;
        const PagedQueryResult result =
            KeyedPageToMemTable(rows, GoodsJoinFrom, GoodsJoinFields, QStringLiteral("goodsid"), page,
                                [&](db::Connection &) { return keys; });
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.recordCount, 10);
        EXPECT_EQ(result.pageCount, 3);
        EXPECT_EQ(result.page, std::min(page, 3)); // a page beyond the last shows the last
        QStringList seen;
        for (int row = 0; row < rows.RecordCount(); ++row)
            seen << rows.Value(row, rows.FindField(QStringLiteral("goodsid"))).toString();
        EXPECT_EQ(seen, expected); // key 999 is no product (deleted meanwhile): its row is missing
        EXPECT_GE(rows.FindField(QStringLiteral("by_goodstype")), 0);
    }
}

} // namespace
