/*
 * Checks that dictionary tables are brought in step with product rows, both for one item and for
 * all dictionaries of a product. Each test seeds rows with plain SQL, runs the step through
 * InTransaction and then reads back the rows, the key counters and the error log. Where an insert
 * is made to fail, the surrounding transaction still commits, so the results show that only the
 * failing step was undone.
 */
#include "RecordsFixture.h"

#include "platform/db/Transaction.h"
#include "records/DictionaryItems.h"
#include "records/GoodsDictionarySync.h"

namespace
{

// Runs the step in a transaction of its own and commits it, as a product save does.
template <class Step> void InTransaction(Step step)
{
    db::Connection connection(DbPoolName);
    db::Transaction transaction(connection);
    step(connection);
    transaction.Commit();
}

} // namespace

TEST_F(RecordsTest, DictionaryItemIsAddedOnlyWhenMissing)
{
    Exec("update aa_color set useflag=1 where name='紫色'");
    // Taken before the two calls: an equal value afterwards proves that no key was drawn for an
    // item already present.
    const QString counter = Counter("aa_color");
    InTransaction([](db::Connection &c) {
        AddDictionaryItem(c, "红色", "aa_color", "colorid");
        AddDictionaryItem(c, "紫色", "aa_color", "colorid"); // a stopped item counts as present
    });
    EXPECT_EQ(Count("aa_color"), 11);
    EXPECT_EQ(Counter("aa_color"), counter);

    InTransaction([](db::Connection &c) {
        // Blanks and the apostrophe must survive into the stored name, and Latin characters pass
        // unchanged into the initials.
        AddDictionaryItem(c, " 天蓝's ", "aa_color", "colorid");
        AddDictionaryItem(c, "RAL9010", "aa_color", "colorid");
    });
    EXPECT_EQ(Rows("select colorid,name,namecode,defaultflag,useflag from aa_color where colorid>11 order by "
                   "colorid"),
              (QStringList{"12| 天蓝's | TL's |False|False", "13|RAL9010|RAL9010|False|False"}));
    EXPECT_EQ(Counter("aa_color"), "13");
    EXPECT_TRUE(ErrorLogEntries().isEmpty());
}

TEST_F(RecordsTest, RefusedDictionaryItemIsUndoneAloneAndLogged)
{
    // Only colours are refused. The texture added afterwards in the same transaction shows that
    // the transaction stays usable after the failure.
    Refuse("insert", "aa_color", "color refused");
    const QString counter = Counter("aa_color");
    InTransaction([](db::Connection &c) {
        AddDictionaryItem(c, "银色", "aa_color", "colorid");
        AddDictionaryItem(c, "不锈铁", "aa_texture", "textureid");
    });
    EXPECT_EQ(Count("aa_color", "name='银色'"), 0);
    EXPECT_EQ(Counter("aa_color"), counter); // the key taken for it went back with it
    EXPECT_EQ(Count("aa_texture", "name='不锈铁'"), 1);
    EXPECT_EQ(ErrorLogEntries(), QStringList{"[B_10009] [0_-1_0] color refused"});
}

TEST_F(RecordsTest, SyncAddsTheMissingCustomerOnce)
{
    Exec("insert into aa_company(companyid,tablecode,name) values(1,'KH00001','老客户')");
    Exec("insert into aa_goods(goodsid,tablecode,company_name) values(1,'P1','老客户'),(2,'P2',' 新客户 "
         "'),(3,'P3','')");
    InTransaction([](db::Connection &c) {
        SyncGoodsDictionaries(c, 1);
        SyncGoodsDictionaries(c, 2);
        SyncGoodsDictionaries(c, 3);
        SyncGoodsDictionaries(c, 42); // no such product: nothing happens
    });
    EXPECT_EQ(Rows("select companyid,tablecode,name,remark,useflag from aa_company order by companyid"),
              (QStringList{"1|KH00001|老客户||False", "2|KH00002| 新客户 |[系统自动新增]|False"}));
    // Row 1 was written by plain SQL without drawing a key, yet the new customer gets 2 and not a
    // second 1.
    EXPECT_EQ(Counter("aa_company"), "2");
    EXPECT_TRUE(ErrorLogEntries().isEmpty());
}

TEST_F(RecordsTest, FailingSyncStepsAreUndoneAloneInTheirOrder)
{
    // All six names are new. Four steps fail, while texture and standard must still be added and
    // committed.
    Exec("insert into aa_goods(goodsid,tablecode,company_name,texture_name,color_name,store_name,grade_name,"
         "standard_name) values(1,'P1','新客户','新材质','新颜色','新仓库','新等级','新标准')");
    // No customer rule: the customer cannot be numbered and is not added.
    Exec("delete from xt_billconfig where billconfigid=2");
    Refuse("insert", "aa_store", "store refused");
    Refuse("insert", "aa_grade", "grade refused");
    Refuse("insert", "aa_color", "color refused");
    InTransaction([](db::Connection &c) { SyncGoodsDictionaries(c, 1); });

    EXPECT_EQ(Count("aa_company"), 0);
    // The counter still reads as empty text, so the failed numbering left no drawn key behind.
    EXPECT_EQ(Counter("aa_company"), "");
    EXPECT_EQ(Count("aa_texture", "name='新材质'"), 1);
    EXPECT_EQ(Count("aa_standard", "name='新标准'"), 1);
    // Colour, then store, then grade: the order in which the dictionaries are visited.
    EXPECT_EQ(ErrorLogEntries(),
              (QStringList{"[B_10010] [0_-1_0] 编号规则 2 不存在", "[B_10009] [0_-1_0] color refused",
                           "[B_10009] [0_-1_0] store refused", "[B_10009] [0_-1_0] grade refused"}));
}
