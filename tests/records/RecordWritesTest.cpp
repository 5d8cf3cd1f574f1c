/*
 * Checks the calls that insert, update and delete records, together with what a product write
 * brings along: a log row, a customer and dictionary items. Each test performs a write and then
 * compares the outcome with the rows, the key counters, the error log and the caller's memory
 * table. Failures are provoked by making the database refuse one statement, after which the whole
 * write must be undone, drawn keys included. The last test runs product inserts from several
 * threads to show that keys and customer numbers stay distinct.
 */
#include "RecordsFixture.h"

#include "base/SqlText.h"
#include "platform/db/MemTable.h"
#include "records/RecordWrites.h"

#include <QSet>

#include <thread>
#include <vector>

namespace
{

// The columns and values of a product row as an editor passes them.
QString ProductFields()
{
    // The order has to match the list built in ProductValues, since names and values are paired by
    // position alone.
    return "tablecode,name,namecode,company_name,color_name,store_name";
}
// Builds the value list for ProductFields. Each text is escaped before it is put in quotes, so a
// code such as P'01 reaches the table intact. The third value, namecode, is empty in every row,
// and so is the store unless one is given.
QString ProductValues(const QString &code, const QString &name, const QString &company, const QString &color,
                      const QString &store = QString())
{
    QStringList values;
    for (const QString &v : {code, name, QString(), company, color, store})
        values << "'" + QuoteSqlText(v) + "'";
    return values.join(',');
}

} // namespace

TEST_F(RecordsTest, InsertDrawsTheKeyAndReadsTheRowBack)
{
    db::MemTable table;
    // The field list leaves out departmentid: AddRecord draws the key itself, and the test learns
    // it from the row read back.
    const Outcome result =
        AddRecord(&table, "aa_department", "name,namecode,billmark,useflag", "'销售部','XSB','XS',0",
                  "name='销售部'", "名称", "departmentid", "aa_department", "*");
    EXPECT_EQ(result, Outcome::Success());
    ASSERT_TRUE(table.Active());
    ASSERT_EQ(table.RecordCount(), 1);
    table.First();
    EXPECT_EQ(table.FieldByName(u"name").AsString(), "销售部");
    const int key = table.FieldByName(u"departmentid").AsInteger();
    // The counter holds the last key drawn, so it must equal the key of the row just added.
    EXPECT_EQ(Counter("aa_department"), QString::number(key));
    // Not a product: no operation-log row.
    EXPECT_EQ(Count("xt_log"), 0);

    // The same name again is refused; nothing changes, not even the counter or the memory table.
    const Outcome refused =
        AddRecord(&table, "aa_department", "name,namecode,billmark,useflag", "'销售部','XSB','XS',0",
                  "name='销售部'", "名称", "departmentid", "aa_department", "*");
    // The message starts with the label passed to the call: 名称 followed by 重复！.
    EXPECT_EQ(refused, Outcome::Failure("名称重复！"));
    EXPECT_EQ(Count("aa_department"), 1);
    EXPECT_EQ(Counter("aa_department"), QString::number(key));
    EXPECT_EQ(table.RecordCount(), 1);

    // An empty duplicate condition checks nothing; no memory table reads nothing back.
    EXPECT_EQ(AddRecord(nullptr, "aa_department", "name", "'仓储部'", "", "名称", "departmentid",
                        "aa_department", "*"),
              Outcome::Success());
    EXPECT_EQ(Count("aa_department"), 2);
    EXPECT_TRUE(ErrorLogEntries().isEmpty());
}

TEST_F(RecordsTest, ProductInsertLogsItAndBringsCustomerAndDictionariesInStep)
{
    db::MemTable table;
    // One call has to write the product, its log row, the new customer and the new colour. The
    // apostrophe in the code checks the escaping along the whole way, from the duplicate condition
    // to the log.
    const Outcome result =
        AddRecord(&table, "aa_goods", ProductFields(), ProductValues("P'01", "笔", "新客户", "深蓝色"),
                  "tablecode='P''01'", "产品编号", "goodsid", GoodsJoinFrom, GoodsJoinFields);
    ASSERT_EQ(result, Outcome::Success());
    ASSERT_EQ(table.RecordCount(), 1);
    table.First();
    const QString key = table.FieldByName(u"goodsid").AsString();
    EXPECT_EQ(table.FieldByName(u"tablecode").AsString(), "P'01");

    // The log shows the code as P'01, without the doubled quote of the SQL text, and its own key
    // matches the xt_log counter.
    EXPECT_EQ(Rows("select op_name,opdate,opcontent,billcode,billid,logflag,logid from xt_log"),
              QStringList{"O'Brien 王|2024-05-06 10:00:00|【新增】产品资料|P'01|" + key + "|1|" +
                          Counter("xt_log")});
    // The customer takes the first number of its rule, KH00001, and the initials XKH are derived
    // from its name.
    EXPECT_EQ(
        Rows("select tablecode,name,namecode,remark,startdate,updatetime,updateop,useflag from aa_company"),
        QStringList{"KH00001|新客户|XKH|[系统自动新增]|2024-05-06|2024-05-06 10:00:00|O'Brien 王|False"});
    EXPECT_EQ(Rows("select name,namecode,defaultflag,useflag from aa_color where name='深蓝色'"),
              QStringList{"深蓝色|SLS|False|False"});

    // A table name that is not exactly "aa_goods" takes the path of every other table.
    ASSERT_EQ(AddRecord(nullptr, "AA_GOODS", ProductFields(), ProductValues("P02", "纸", "另一客户", "浅绿"),
                        "", "产品编号", "goodsid", "", ""),
              Outcome::Success());
    // All three checks still show the state after the first product: one log row, one customer and
    // no 浅绿.
    EXPECT_EQ(Count("xt_log"), 1);
    EXPECT_EQ(Count("aa_company"), 1);
    EXPECT_EQ(Count("aa_color", "name='浅绿'"), 0);
}

TEST_F(RecordsTest, FailedInsertLeavesNothingBehind)
{
    db::MemTable table;
    // A first insert succeeds so that the memory table, the counters and the log hold something
    // the failing insert could spoil.
    ASSERT_EQ(AddRecord(&table, "aa_goods", ProductFields(), ProductValues("P01", "笔", "", ""), "", "",
                        "goodsid", "aa_goods", "*"),
              Outcome::Success());
    const QString goodsCounter = Counter("aa_goods");
    const QString logCounter = Counter("xt_log");
    // The log is refused rather than the product, so a product insert that is valid by itself has
    // to be undone with it.
    Refuse("insert", "xt_log", "log refused");

    EXPECT_EQ(AddRecord(&table, "aa_goods", ProductFields(), ProductValues("P02", "纸", "新客户", "深蓝色"),
                        "", "", "goodsid", "aa_goods", "*"),
              Outcome::Failure("保存失败！"));
    EXPECT_EQ(Count("aa_goods"), 1);
    // Keys drawn inside the failed transaction go back as well, so both counters read as they did
    // before the call.
    EXPECT_EQ(Counter("aa_goods"), goodsCounter);
    EXPECT_EQ(Counter("xt_log"), logCounter);
    EXPECT_EQ(Count("aa_company"), 0);
    // The caller's memory table still shows what it showed.
    ASSERT_EQ(table.RecordCount(), 1);
    table.First();
    EXPECT_EQ(table.FieldByName(u"tablecode").AsString(), "P01");
    const QStringList entries = ErrorLogEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0], "[A_10001] [0_-1_0] log refused");
}

TEST_F(RecordsTest, UpdateRefusalsNameWhatIsWrong)
{
    Exec("insert into aa_goods(goodsid,tablecode,name) values(1,'P01','笔'),(2,'P02','纸')");
    Exec("insert into pr_printcfg(printcfgid,stylename,flag) values(1,'标准',0),(2,'小标签',0)");
    // One refused update. The existence check, the duplicate check and the condition of the update
    // itself are separate; the last is the key column = 1 in every case.
    struct Case {
        const char *table;
        const char *keyColumn;
        const char *setList;
        const char *exists;
        const char *duplicate;
        const char *expected;
    };
    // A missing row is reported when the existence condition matches nothing, as with goodsid=9.
    // Otherwise the wording follows the columns in the duplicate condition: tablecode gives 编号重复,
    // even when name is there too, name alone gives 名称重复, and neither gives 资料已存在. Conditions on
    // negative keys match no row and so switch the duplicate check off. The style wording needs
    // the exact lower-case table name; PR_PRINTCFG gets the general one.
    const Case cases[] = {
        {"aa_goods", "goodsid", "name='x'", "goodsid=9", "goodsid<0", "保存失败！该资料不存在！"},
        {"pr_printcfg", "printcfgid", "remark='x'", "printcfgid=9", "printcfgid<0",
         "保存失败！该样式不存在！"},
        {"aa_goods", "goodsid", "tablecode='P02'", "goodsid=1", "tablecode='P02'", "保存失败！编号重复！"},
        {"aa_goods", "goodsid", "name='纸'", "goodsid=1", "name='纸'", "保存失败！名称重复！"},
        {"aa_goods", "goodsid", "name='纸'", "goodsid=1", "tablecode='P02' or name='纸'",
         "保存失败！编号重复！"},
        {"aa_goods", "goodsid", "unit_name='x'", "goodsid=1", "goodsid=2", "保存失败！该资料已存在！"},
        {"pr_printcfg", "printcfgid", "stylename='小标签'", "printcfgid=1", "stylename='小标签' and flag=0",
         "保存失败！样式名称重复！"},
        {"PR_PRINTCFG", "printcfgid", "remark='x'", "printcfgid=9", "printcfgid<0",
         "保存失败！该资料不存在！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // A fresh table for each case, so its staying closed shows that the refused update read
        // nothing back.
        db::MemTable table;
        EXPECT_EQ(UpdateRecord(table, c.table, c.setList, c.exists, c.duplicate, QString(c.keyColumn) + "=1",
                               c.table, c.keyColumn, "*"),
                  Outcome::FromErrorText(QString::fromUtf8(c.expected)));
        EXPECT_FALSE(table.Active());
    }
    EXPECT_EQ(Rows("select tablecode,name from aa_goods order by goodsid"),
              (QStringList{"P01|笔", "P02|纸"}));
    EXPECT_EQ(Count("xt_log"), 0);
    EXPECT_TRUE(ErrorLogEntries().isEmpty());
}

TEST_F(RecordsTest, UpdateChangesTheRowAndReadsItBack)
{
    // The dictionary item editor renames colour 7 to 深蓝 with initials SL.
    db::MemTable table;
    // The existence condition and the update condition both name colour 7, while the duplicate
    // condition looks for the new name in the table.
    EXPECT_EQ(UpdateRecord(table, "aa_color", "name='深蓝',namecode='SL'", "colorid=7", "name='深蓝'",
                           "colorid=7", "aa_color", "colorid", "*"),
              Outcome::Success());
    ASSERT_EQ(table.RecordCount(), 1);
    table.First();
    EXPECT_EQ(table.FieldByName(u"name").AsString(), "深蓝");
    EXPECT_EQ(table.FieldByName(u"namecode").AsString(), "SL");

    // Passing the existence check but changing no row is no success.
    EXPECT_EQ(UpdateRecord(table, "aa_color", "name='x'", "colorid=7", "colorid<0", "colorid=99", "aa_color",
                           "colorid", "*"),
              Outcome::Failure("保存失败！该资料不存在！"));
    // No condition would change every row.
    EXPECT_EQ(
        UpdateRecord(table, "aa_color", "name='x'", "colorid=7", "colorid<0", "", "aa_color", "colorid", "*"),
        Outcome::Failure("保存失败！"));
    EXPECT_EQ(Count("aa_color", "name='x'"), 0);
    // The table still stands on the row read back by the first call, because the two refused
    // updates did not touch it.
    EXPECT_EQ(table.FieldByName(u"name").AsString(), "深蓝");
}

TEST_F(RecordsTest, ProductUpdateLogsEachChangedProductAndRollsBackOnFailure)
{
    Exec("insert into aa_goods(goodsid,tablecode,name) values(1,'P01','笔'),(2,'P02','纸'),(3,'Q03','尺')");
    db::MemTable table;
    EXPECT_EQ(UpdateRecord(table, "aa_goods", "tablecode='P''01',brand_name='新品牌'", "goodsid=1",
                           "tablecode='P''01'", "goodsid=1", GoodsJoinFrom, "goodsid", GoodsJoinFields),
              Outcome::Success());
    // The log carries the code as it is after the update, P'01, and not the P01 the row had
    // before.
    EXPECT_EQ(Rows("select opcontent,billcode,billid from xt_log"), QStringList{"【修改】产品资料|P'01|1"});
    // The dictionaries are brought in step on an update too, not just on an insert.
    EXPECT_EQ(Count("aa_brand", "name='新品牌'"), 1);
    ASSERT_EQ(table.RecordCount(), 1);

    // One log row for each product the condition changes.
    EXPECT_EQ(UpdateRecord(table, "aa_goods", "unit_name='盒'", "tablecode like 'P%'", "goodsid<0",
                           "tablecode like 'P%'", "aa_goods", "goodsid", "*"),
              Outcome::Success());
    // Leaves out the entry of the first update, which has logid 1. The pattern P% matches P'01 and
    // P02 but not Q03, hence two rows.
    EXPECT_EQ(Rows("select billid from xt_log where logid>1 order by logid"), (QStringList{"1", "2"}));

    // A failing log insert takes the change back with it.
    const QString logCounter = Counter("xt_log");
    Refuse("insert", "xt_log", "log refused");
    table.First();
    EXPECT_EQ(UpdateRecord(table, "aa_goods", "name='钢笔'", "goodsid=1", "goodsid<0", "goodsid=1",
                           "aa_goods", "goodsid", "*"),
              Outcome::Failure("保存失败！"));
    // The new name was valid, so finding the old one shows that the refused log row took the
    // product change back.
    EXPECT_EQ(Scalar("select name from aa_goods where goodsid=1"), "笔");
    EXPECT_EQ(Counter("xt_log"), logCounter);
    // The code in front tells the operations apart in these tests: A_10001 for an insert, A_10002
    // for an update and A_10003 for a delete.
    EXPECT_EQ(ErrorLogEntries(), QStringList{"[A_10002] [0_-1_0] log refused"});
    EXPECT_EQ(table.RecordCount(), 2); // as the last successful call left it
}

TEST_F(RecordsTest, DeleteLogsEachDeletedProductAndRollsBackOnFailure)
{
    Exec("insert into aa_goods(goodsid,tablecode,name) values(1,'P''01','笔'),(2,'P02','纸'),(3,'Q03','尺')");
    // The log must name the codes of products that no longer exist afterwards, so they have to be
    // gathered no later than the delete itself.
    EXPECT_EQ(DeleteRecord("aa_goods", "goodsid in (1,2)"), Outcome::Success());
    EXPECT_EQ(Rows("select op_name,opcontent,billcode,billid from xt_log order by logid"),
              (QStringList{"O'Brien 王|【删除】产品资料|P'01|1", "O'Brien 王|【删除】产品资料|P02|2"}));
    EXPECT_EQ(Count("aa_goods"), 1);

    // A row that is already gone (deleted in another window) is gone as asked: no failure, nothing logged.
    EXPECT_EQ(DeleteRecord("aa_goods", "goodsid=42"), Outcome::Success());
    EXPECT_EQ(DeleteRecord("pr_printcfg", "printcfgid=42"), Outcome::Success());
    EXPECT_EQ(Count("xt_log"), 2);
    // Two keys for two deleted products: the deletes that matched nothing drew none.
    EXPECT_EQ(Counter("xt_log"), "2");

    // A delete the database refuses leaves the rows and the log as they were.
    const QString logCounter = Counter("xt_log");
    Refuse("delete", "aa_goods", "delete refused");
    // The outcome carries only a general message; the text given by the database goes to the error
    // log.
    EXPECT_EQ(DeleteRecord("aa_goods", "goodsid=3"), Outcome::Failure("删除失败！"));
    EXPECT_EQ(Count("aa_goods"), 1);
    EXPECT_EQ(Count("xt_log"), 2);
    EXPECT_EQ(Counter("xt_log"), logCounter);
    EXPECT_EQ(ErrorLogEntries(), QStringList{"[A_10003] [0_-1_0] delete refused"});

    // An empty condition is refused; deleting a whole table takes its own call.
    EXPECT_EQ(DeleteRecord("aa_unit", ""), Outcome::Failure("删除失败！"));
    EXPECT_EQ(Count("aa_unit"), 12);
    // The separate call states the intent to empty the table, which an empty condition passed to
    // DeleteRecord does not.
    EXPECT_EQ(DeleteAllRecords("aa_unit"), Outcome::Success());
    EXPECT_EQ(Count("aa_unit"), 0);
    EXPECT_EQ(DeleteAllRecords("aa_unit"), Outcome::Success()); // an empty table is no failure
}

TEST_F(RecordsTest, WholeTableUpdateChangesEveryRowAndNeedsOne)
{
    // The remembered login: one row, blanked and rewritten without a condition.
    EXPECT_EQ(UpdateAllRows("xt_userloginpwd", "name='',pwd=''", "userloginpwdid"),
              Outcome::Failure("保存失败！该资料不存在！"));
    Exec("insert into xt_userloginpwd(name,pwd) values('张三','x'),('李四','y')");
    EXPECT_EQ(UpdateAllRows("xt_userloginpwd", "name='王五',pwd='z'", "userloginpwdid"), Outcome::Success());
    EXPECT_EQ(Rows("select name,pwd from xt_userloginpwd"), (QStringList{"王五|z", "王五|z"}));

    // An unknown column is an error of the statement itself, so it gives the general message and a
    // log entry. The empty table above gave a specific message instead.
    EXPECT_EQ(UpdateAllRows("xt_userloginpwd", "nosuchcolumn=1", "userloginpwdid"),
              Outcome::Failure("保存失败！"));
    ASSERT_EQ(ErrorLogEntries().size(), 1);
    EXPECT_TRUE(ErrorLogEntries()[0].startsWith("[A_10002]"));
}

TEST_F(RecordsTest, ConcurrentProductInsertsGetDistinctKeysAndNumbers)
{
    // 6 threads with 8 inserts each make 48 products. Every one brings a customer and a colour of
    // its own, so the threads compete for several counters and for the customer numbers at once.
    constexpr int threads = 6, perThread = 8;
    std::vector<std::thread> workers;
    // Atomic because all threads add to it. They only count failures here, and the checks run on
    // the main thread.
    std::atomic<int> failures = 0;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference, so the threads must be joined before these locals go out of
        // scope.
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // Thread 3, round 5 gives "3-5", so no two inserts share a code, name, customer or
                // colour and the duplicate check must pass each time.
                const QString n = QString("%1-%2").arg(t).arg(i);
                if (!AddRecord(nullptr, "aa_goods", ProductFields(),
                               ProductValues("P" + n, "品" + n, "客户" + n, "色" + n),
                               "tablecode='P" + n + "'", "产品编号", "goodsid", "", "")
                         .ok)
                    ++failures;
            }
        });
    }
    // No result may be read before this: the failure count and the tables are final only once
    // every thread has ended.
    for (auto &w : workers)
        w.join();
    const int total = threads * perThread;
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Count("aa_goods"), total);
    EXPECT_EQ(Scalar("select count(distinct goodsid) from aa_goods"), QString::number(total));
    EXPECT_EQ(Count("aa_company"), total);
    EXPECT_EQ(Scalar("select count(distinct tablecode) from aa_company where tablecode like 'KH%'"),
              QString::number(total));
    // The numbers have a fixed width of five digits, so the greatest text is also the greatest
    // number. With 48 distinct codes and KH00048 as the highest, the numbers run without a gap.
    EXPECT_EQ(Scalar("select max(tablecode) from aa_company"), QString("KH%1").arg(total, 5, 10, QChar('0')));
    EXPECT_EQ(Count("xt_log"), total);
    // The counter equals the number of log rows, so no key was drawn and then lost.
    EXPECT_EQ(Counter("xt_log"), QString::number(total));
    EXPECT_TRUE(ErrorLogEntries().isEmpty()) << ErrorLogEntries().join('\n').toStdString();
}
