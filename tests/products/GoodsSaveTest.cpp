// The product save statements against a real database, and the batch change of products.

#include "platform/db/MemTable.h"
#include "products/GoodsBatchUpdate.h"
#include "products/GoodsCondition.h"
#include "products/GoodsSaveSql.h"
#include "records/RecordQuery.h"

#include "ProductFixture.h"

#include <gtest/gtest.h>

namespace
{

// Everything but the name keeps its GoodsFields default, which is what the tests mean by a minimal
// product.
GoodsFields Named(const QString &name)
{
    GoodsFields fields;
    fields.name = name;
    return fields;
}

// The product as the editor loads it.
db::MemTable Loaded(int goodsId)
{
    // Updates compare the edited fields with this row and fill it again after a successful save,
    // so it has to be read before the change under test is made.
    db::MemTable table;
    QueryToMemTable(table, GoodsJoinFrom, GoodsJoinFields, QStringLiteral("goodsid asc"),
                    QStringLiteral("goodsid"), QStringLiteral("goodsid=%1").arg(goodsId));
    return table;
}

// GoogleTest builds a new object for each TEST_F, so the fixture is set up before and torn down
// after every test body. Expected values such as the first code CP00001 and the unfiltered row
// counts rely on no products being left from an earlier test.
class GoodsSaveTest : public ::testing::Test
{
  protected:
    ProductFixture fixture;
};

} // namespace

TEST_F(GoodsSaveTest, MinimalInsertTakesAnAutomaticCodeAndLogsIt)
{
    db::MemTable edit;
    // In these tests a first argument of 0 or 1 inserts and 2 updates the product whose id comes
    // second. An empty result means success, any other text is the message for the user. ASSERT
    // stops here on failure because the lines below read the row the save puts into edit.
    ASSERT_EQ(BuildGoodsSaveSql(1, 0, Named(QStringLiteral("矿泉水")), edit), QString());
    ASSERT_EQ(edit.RecordCount(), 1);
    const QString code = edit.FieldByName(u"tablecode").AsString();
    EXPECT_EQ(code, QStringLiteral("CP00001"));
    const int id = edit.FieldByName(u"goodsid").AsInteger();
    // The category and date must be stored as null, not as 0 or an empty text. The third column is
    // the print count itself, which defaults to 1; the other four are comparisons that yield 1
    // when true.
    EXPECT_EQ(
        testsupport::RowTexts(QStringLiteral("select goodstypeid is null,pdate is null,printcnt,useflag=0,"
                                             "startdate is not null from aa_goods where goodsid=%1")
                                  .arg(id)),
        QStringList({QStringLiteral("1|1|1|1|1")}));
    EXPECT_EQ(edit.FieldByName(u"by_goodstype").AsString(), QString());
    // The log entry refers to the product by its new id and carries the automatic code, so the
    // code has to be known before the entry is written.
    EXPECT_EQ(testsupport::RowTexts(
                  QStringLiteral("select billcode,opcontent,logflag from xt_log where billid=%1").arg(id)),
              QStringList({QStringLiteral("CP00001|【新增】产品资料|1")}));
    // The next automatic code follows.
    db::MemTable second;
    ASSERT_EQ(BuildGoodsSaveSql(0, 0, Named(QStringLiteral("果汁")), second), QString());
    EXPECT_EQ(second.FieldByName(u"tablecode").AsString(), QStringLiteral("CP00002"));
}

TEST(GoodsSaveStatements, InsertListsLeaveOutEmptyTextsDatesAndTheCategory)
{
    const QDateTime now(QDate(2024, 6, 1), QTime(9, 5, 0));
    GoodsInsertLists lists =
        BuildGoodsInsertLists(Named(QStringLiteral("水")), now, QStringLiteral("管理员"));
    EXPECT_EQ(
        lists.columns,
        QStringLiteral("name,length,width,height,maxstock,minstock,inprice,outprice,costprice,qty,weight,"
                       "printcnt,fuserdef1,fuserdef2,fuserdef3,fuserdef4,fuserdef5,fuserdef6,useflag,"
                       "startdate,updatetime,updateop,tablecode"));
    // There are 23 columns but only 22 values: tablecode is named last without a value, and
    // autoNumber tells the caller that it still has to supply one. Adding a column after tablecode
    // would shift that value into the wrong place.
    EXPECT_EQ(lists.values, QStringLiteral("'水',0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,'2024-06-01',"
                                           "'2024-06-01 09:05:00','管理员'"));
    EXPECT_TRUE(lists.autoNumber);

    // Every field filled: the record's order, the code last with its value.
    GoodsFields full = Named(QStringLiteral("水"));
    // The list holds addresses, so the loop fills the members of full itself. With tablecode among
    // them the code counts as given, and autoNumber must turn false.
    for (QString *text : {&full.namecode, &full.tablecode, &full.goodsmodal, &full.providerno,
                          &full.company_name, &full.pdays, &full.batchno, &full.store_name, &full.barcode,
                          &full.qc1_name, &full.qc2_name, &full.remark})
        *text = QStringLiteral("x");
    for (QString &text : full.dictionaryNames)
        text = QStringLiteral("x");
    for (QString &text : full.suserdef)
        text = QStringLiteral("x");
    full.goodstypeid = 3;
    full.pdate = QDate(2024, 1, 2);
    full.duserdef = {QDate(2024, 1, 3), QDate(2024, 1, 4), QDate(2024, 1, 5)};
    full.inprice = 2.5;
    full.useflag = true;
    lists = BuildGoodsInsertLists(full, now, QStringLiteral("O'Brien"));
    QStringList suser;
    // Column names count from 1 to 18, while the suserdef array starts at index 0.
    for (int i = 1; i <= 18; ++i)
        suser << QStringLiteral("suserdef%1").arg(i);
    EXPECT_EQ(
        lists.columns,
        QStringLiteral("name,namecode,goodsmodal,providerno,goodstypeid,texture_name,parea_name,unit_name,"
                       "brand_name,color_name,grade_name,size_name,ingredient_name,standard_name,"
                       "company_name,pdays,batchno,pdate,length,width,height,store_name,maxstock,minstock,"
                       "inprice,outprice,costprice,qty,weight,barcode,qc1_name,qc2_name,printcnt,remark,") +
            suser.join(QLatin1Char(',')) +
            QStringLiteral(",fuserdef1,fuserdef2,fuserdef3,fuserdef4,fuserdef5,fuserdef6,duserdef1,"
                           "duserdef2,duserdef3,useflag,startdate,updatetime,updateop,tablecode"));
    // The category id is written as a bare number, directly followed by the first dictionary text.
    EXPECT_TRUE(lists.values.contains(QStringLiteral(",3,'x',")));
    EXPECT_TRUE(lists.values.contains(QStringLiteral(",'2024-01-02',0,0,0,'x',0,0,2.5,")));
    // With a given code the value list ends in that code, so both lists now have the same length.
    EXPECT_TRUE(lists.values.endsWith(QStringLiteral(",'2024-01-05',1,'2024-06-01','2024-06-01 09:05:00',"
                                                     "'O''Brien','x'")));
    EXPECT_FALSE(lists.autoNumber);
}

TEST_F(GoodsSaveTest, TextsKeepQuotesAndMissingDictionaryItemsAreAdded)
{
    GoodsFields fields = Named(QStringLiteral("O'Neil's 茶"));
    // Index 0 is the texture, as the count in aa_texture below shows. Neither this name nor the
    // company exists yet, so the save must add both.
    fields.dictionaryNames[0] = QStringLiteral("新材质");
    fields.company_name = QStringLiteral("新客户");
    fields.pdate = QDate(2024, 3, 9);
    fields.tablecode = QStringLiteral("A'1");
    db::MemTable edit;
    ASSERT_EQ(BuildGoodsSaveSql(1, 0, fields, edit), QString());
    // Quotes are doubled only in the SQL text; the stored name and code have single ones again.
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select name,tablecode,pdate from aa_goods")),
              QStringList({QStringLiteral("O'Neil's 茶|A'1|2024-03-09")}));
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_texture"), QStringLiteral("name='新材质'")), 1);
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_company"),
                                     QStringLiteral("name='新客户' and remark='[系统自动新增]'")),
              1);
}

TEST_F(GoodsSaveTest, DuplicateCodesAreRefused)
{
    ProductFixture::AddProducts(2);
    GoodsFields fields = Named(QStringLiteral("复制"));
    fields.tablecode = QStringLiteral("cp00001"); // codes compare without letter case
    db::MemTable edit;
    EXPECT_EQ(BuildGoodsSaveSql(0, 0, fields, edit), QStringLiteral("产品编号重复！"));
    // The refused insert must not leave a row behind.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_goods")), 2);

    // Changing product 2's code to product 1's is refused; changing the case of its own code is not.
    db::MemTable loaded = Loaded(2);
    fields = Named(QStringLiteral("产品2"));
    fields.tablecode = QStringLiteral("CP00001");
    EXPECT_EQ(BuildGoodsSaveSql(2, 2, fields, loaded), QStringLiteral("保存失败！编号重复！"));
    fields.tablecode = QStringLiteral("cp00002");
    // The code differs from the stored one, so it is checked for duplicates, and the check has to
    // skip product 2 itself or it would find its own row. The same loaded row is used again, so
    // the refusal before must have left it intact.
    EXPECT_EQ(BuildGoodsSaveSql(2, 2, fields, loaded), QString());
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select tablecode from aa_goods where goodsid=2")),
              QStringLiteral("cp00002"));
}

TEST_F(GoodsSaveTest, UpdateWritesOnlyChangedColumns)
{
    ProductFixture::AddCategories();
    // The values match the fields set below, and printcnt 1 and useflag 0 match the defaults of
    // GoodsFields. Only a remark is then left to differ.
    ProductFixture::Exec(
        QStringLiteral("insert into aa_goods(goodsid,tablecode,name,goodstypeid,pdate,qty,printcnt,"
                       "useflag) values(7,'P7','旧名',2,'2024-01-02',3,1,0)"));
    db::MemTable loaded = Loaded(7);
    const QDateTime now(QDate(2024, 6, 1), QTime(10, 0, 0));
    GoodsFields fields;
    fields.name = QStringLiteral("旧名");
    fields.tablecode = QStringLiteral("P7");
    fields.goodstypeid = 2;
    fields.pdate = QDate(2024, 1, 2);
    fields.qty = 3;
    fields.remark = QStringLiteral("备注'一");
    // The two stamps follow the changed columns without being compared.
    EXPECT_EQ(BuildGoodsUpdateSet(fields, loaded, 7, now, QStringLiteral("管理员")).setList,
              QStringLiteral("remark='备注''一',updatetime='2024-06-01 10:00:00',updateop='管理员'"));

    // Clearing a value is a change too: an invalid date becomes null and category 0 becomes NULL.
    // The remark appears again because building the set text neither saves nor alters the loaded
    // row.
    fields.pdate = QDate();
    fields.goodstypeid = 0;
    fields.useflag = true;
    const GoodsUpdateSet update = BuildGoodsUpdateSet(fields, loaded, 7, now, QStringLiteral("管理员"));
    EXPECT_TRUE(
        update.setList.startsWith(QStringLiteral("goodstypeid=NULL,pdate=null,remark='备注''一',useflag=1,")))
        << update.setList.toStdString();
    // The code is still P7, so there is no need to look for duplicates.
    EXPECT_TRUE(update.duplicateCondition.isEmpty());

    ASSERT_EQ(BuildGoodsSaveSql(2, 7, fields, loaded), QString());
    EXPECT_EQ(loaded.FieldByName(u"by_goodstype").AsString(), QString()); // read back after the save
    // Exactly one entry: the two calls that only built the set text logged nothing.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log"),
                                     QStringLiteral("billid=7 and opcontent='【修改】产品资料'")),
              1);
}

TEST_F(GoodsSaveTest, UpdateOfAVanishedProductWritesNothing)
{
    ProductFixture::AddProducts(1);
    // The row must be loaded before the delete, as with an editor left open while the product is
    // removed elsewhere.
    db::MemTable loaded = Loaded(1);
    ProductFixture::Exec(QStringLiteral("delete from aa_goods"));
    GoodsFields fields = Named(QStringLiteral("产品1"));
    fields.tablecode = QStringLiteral("CP00001");
    EXPECT_EQ(BuildGoodsSaveSql(2, 1, fields, loaded), QStringLiteral("保存失败！该资料不存在！"));
    // A failed update must not leave a log entry that claims a change.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log")), 0);
}

TEST_F(GoodsSaveTest, BatchUpdateGoesOnAfterAFailure)
{
    ProductFixture::AddProducts(3);
    std::vector<int> updated;
    // Each pair is a row number and a product id. Row 2 points to product 99, which does not
    // exist, and stands in the middle to show that the rows after it are still handled.
    const QString failures =
        UpdateBatchRows(GoodsBatchChange({4, QStringLiteral("colorid"), QStringLiteral("color_name"), 0,
                                          QStringLiteral("蓝色")}),
                        {{3, 3}, {2, 99}, {1, 1}}, QDateTime(QDate(2024, 6, 2), QTime(8, 0, 0)), OperatorName,
                        [&](qint64 goodsId) { updated.push_back(int(goodsId)); });
    // The message names the row number, not the product id, and each failure ends its own line.
    EXPECT_EQ(failures, QStringLiteral("序号：2：保存失败！该资料不存在！\r\n"));
    // The callback runs for saved products only, in the order of the rows given.
    EXPECT_EQ(updated, std::vector<int>({3, 1}));
    // Product 2 keeps its colour and old time: the 2 in the batch was a row number, not its id.
    EXPECT_EQ(
        testsupport::RowTexts(
            QStringLiteral("select goodsid||color_name||updatetime from aa_goods order by goodsid")),
        QStringList({QStringLiteral("1蓝色2024-06-02 08:00:00"), QStringLiteral("2红色2024-05-03 08:00:00"),
                     QStringLiteral("3蓝色2024-06-02 08:00:00")}));
    // Two products take the new colour, but it is added to the dictionary once.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_color"), QStringLiteral("name='蓝色'")), 1);
    EXPECT_EQ(
        testsupport::CountRows(QStringLiteral("xt_log"), QStringLiteral("opcontent='【修改】产品资料'")), 2);
}

// The counts table the list counts from agrees with a count of the rows, whatever the rows went through:
// inserts, a change of category and use flag, a delete, a category and products without one.
TEST_F(GoodsSaveTest, CountsFromTheCountsTableEqualCountsOfTheRows)
{
    ProductFixture::AddCategories();
    ProductFixture::AddProducts(40);
    // These statements change aa_goods directly, not through the save code, so the counts must
    // follow plain SQL as well. Products 1 to 3 change category and use flag at once, which has to
    // move them between two counts.
    testsupport::ExecSql(
        QStringLiteral("update aa_goods set goodstypeid=3,useflag=1 where goodsid in (1,2,3)"));
    testsupport::ExecSql(QStringLiteral("update aa_goods set goodstypeid=null where goodsid in (4,7)"));
    testsupport::ExecSql(QStringLiteral("delete from aa_goods where goodsid in (10,11)"));

    struct Case {
        int useFlag;
        QString levelCode;
    };
    // Use flag -1 has to add up the counts of all flags, and 0001 has to include deeper levels
    // such as 00010001, just as the prefix in the where-text does.
    for (const Case &c : {Case{-1, {}}, Case{0, {}}, Case{1, {}}, Case{0, QStringLiteral("0001")},
                          Case{1, QStringLiteral("0002")}, Case{-1, QStringLiteral("00010001")},
                          Case{0, QStringLiteral("0009")}}) {
        GoodsConditionInput input;
        input.useFlag = c.useFlag;
        input.levelCode = c.levelCode;
        const QString where = BuildGoodsCondition(input);
        const QString counted = GoodsCountStatement(input, where);
        // An empty statement means the counts table cannot answer. Here it must be able to, or the
        // comparison below would test nothing.
        ASSERT_FALSE(counted.isEmpty());
        EXPECT_EQ(testsupport::ScalarText(counted),
                  testsupport::ScalarText(QStringLiteral("select count(1) from ") + GoodsJoinFrom +
                                          QStringLiteral(" where ") + where))
            << c.useFlag << " " << c.levelCode.toStdString();
    }

    // Dates and texts are counted over the rows.
    GoodsConditionInput dated;
    dated.dateTicked = true;
    // The empty text tells the caller to count the rows instead; a number from the counts table
    // would ignore the date condition.
    EXPECT_TRUE(GoodsCountStatement(dated, BuildGoodsCondition(dated)).isEmpty());
    GoodsConditionInput named;
    named.ticked[CondName] = true;
    named.texts[CondName] = QStringLiteral("产品1");
    EXPECT_TRUE(GoodsCountStatement(named, BuildGoodsCondition(named)).isEmpty());
}
