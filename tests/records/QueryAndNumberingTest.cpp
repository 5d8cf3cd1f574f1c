/*
 * Checks how queries fill a memory table and how the next code is worked out from a numbering rule
 * and the codes already stored. The query tests compare the returned counts, the program-wide
 * counters and the state of the table after a match, no match and a failure. The numbering tests
 * change the rule row, store some codes and then ask MakeBillCode for the next one inside a
 * transaction that is not committed. Part of its input is program-wide state, so the tests set
 * that before the call.
 */
#include "RecordsFixture.h"

#include "platform/db/MemTable.h"
#include "platform/db/Transaction.h"
#include "records/BillCode.h"
#include "records/RecordQuery.h"

#include <stdexcept>

TEST_F(RecordsTest, QueryFillsTheMemoryTableAndTheCounters)
{
    db::MemTable table;
    // A sort order left from earlier use has to be dropped by the query. Otherwise the rows would
    // appear by descending name instead of in the unitid order that was asked for.
    table.SetIndexFieldNames("name:D");
    // The counts come back to the caller and are also left in the program-wide counters.
    EXPECT_EQ(QueryToMemTable(table, "aa_unit", "unitid,name", "unitid asc", "unitid", "unitid<=3"),
              (QueryCounts{3, 1, 1}));
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(table.IndexFieldNames(), "");
    EXPECT_EQ(table.RecordCount(), 3);
    table.First();
    EXPECT_EQ(table.FieldByName(u"name").AsString(), "个");
    EXPECT_EQ(LastQueryRecordCount, 3);
    EXPECT_EQ(LastQueryHadRows, 1);
    EXPECT_EQ(LastQueryPageCount, 1);

    // No condition selects every row; no match leaves the table open with its columns and no rows.
    QueryToMemTable(table, "aa_unit", "*", "unitid asc", "", "");
    EXPECT_EQ(table.RecordCount(), 12);
    // The counters still hold the values of the 12-row query here, so the zeros below show that a
    // query without a match resets them.
    EXPECT_EQ(QueryToMemTable(table, "aa_unit", "unitid,name", "unitid asc", "unitid",
                              "name='" + QStringLiteral("不存在") + "'"),
              QueryCounts{});
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.FieldCount(), 2);
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(LastQueryRecordCount, 0);
    EXPECT_EQ(LastQueryHadRows, 0);
    EXPECT_TRUE(ErrorLogEntries().isEmpty());
}

TEST_F(RecordsTest, FailedQueryIsLoggedWithItsStatementAndLeavesTheTableClosed)
{
    db::MemTable table;
    // Fills the table and the counters first, so that the closed table and the zeros below are
    // results of the failure and not merely the initial state.
    QueryToMemTable(table, "aa_unit", "*", "unitid asc", "unitid", "");
    ASSERT_EQ(LastQueryRecordCount, 12);

    // The condition carries a text value on purpose: it must reach the log only as name='?'.
    EXPECT_EQ(QueryToMemTable(table, "aa_unit", "nosuchcolumn", "unitid asc", "unitid", "name='秘密'"),
              QueryCounts{});
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(LastQueryRecordCount, 0);
    EXPECT_EQ(LastQueryHadRows, 0);
    const QStringList entries = ErrorLogEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].startsWith("[A_10000] [0_-1_0] ")) << entries[0].toStdString();
    // The statement closes the message, its text values blanked.
    EXPECT_TRUE(entries[0].endsWith("(select nosuchcolumn from aa_unit where name='?' order by unitid asc)"))
        << entries[0].toStdString();

    // An empty order is refused by the database the same way.
    QueryToMemTable(table, "aa_unit", "*", "", "unitid", "");
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(ErrorLogEntries().size(), 2);
}

namespace
{

// One numbering case: changes to the base rule, stored codes, program-wide settings and the code
// expected from them.
struct NumberingCase {
    const char *name;
    const char *rule;        // "set" list for the rule row
    const char *storedCodes; // customer codes already stored, separated by blanks
    bool twoYear;
    const char *departmentName;
    const char *expected;
};

} // namespace

TEST_F(RecordsTest, NumbersFollowTheRule)
{
    // Sets each rule column that a case may alter, so no case inherits a change from the one
    // before. A case's own list is appended to it, and the later assignment has to win: "date
    // written together" yields dateseparator=1 followed by dateseparator=0 and expects 20240506.
    const char *kh = "billmark='KH',codetype='年月日',separator='-',startno='0001',tablename='aa_company',"
                     "dateseparator=1,notype=0,departmentlimit=0";
    // One department for each outcome: in use with a mark, stopped with a mark, and in use without
    // one. Only the first may add its mark to the code.
    Exec("insert into aa_department(departmentid,name,billmark,useflag) values(1,'销售部','XS',0),"
         "(2,'停用部','TY',1),(3,'无标记部','',0)");
    const QString sep = ",";
    // The next serial is the highest matching one plus one, not the last stored plus one: 0041 and
    // 0007 on earlier dates give 0042 under the current date. With notype=1 only codes of the
    // current date count, so 0007 from the day before is passed over and 0003 gives 0004; with
    // notype=0 the same codes give 0008. The length of startno is a minimum width, so '01' after
    // 99 grows to 100.
    const NumberingCase cases[] = {
        {"first number", "", "", false, "", "KH-2024-05-06-0001"},
        {"continues over other dates", "", "KH-2024-05-01-0041 KH-2024-05-03-0007", false, "",
         "KH-2024-05-06-0042"},
        {"date written together", "dateseparator=0", "", false, "", "KH-20240506-0001"},
        {"two-digit year", "", "", true, "", "KH-24-05-06-0001"},
        {"no date part", "codetype='自定义'", "", false, "", "KH-0001"},
        {"month day year with points", "codetype='月日年',separator='.'", "", false, "",
         "KH.05.06.2024.0001"},
        {"year and month", "codetype='年月'", "", false, "", "KH-2024-05-0001"},
        {"daily restart", "notype=1", "KH-2024-05-05-0007 KH-2024-05-06-0003", false, "",
         "KH-2024-05-06-0004"},
        {"no daily restart", "", "KH-2024-05-05-0007 KH-2024-05-06-0003", false, "", "KH-2024-05-06-0008"},
        {"department mark", "departmentlimit=1", "", false, "销售部", "XS-KH-2024-05-06-0001"},
        {"department mark written together", "departmentlimit=1,dateseparator=0", "", false, "销售部",
         "XSKH-20240506-0001"},
        {"stopped department: no mark, no bare joiner", "departmentlimit=1", "", false, "停用部",
         "KH-2024-05-06-0001"},
        {"department without mark", "departmentlimit=1", "", false, "无标记部", "KH-2024-05-06-0001"},
        {"operator without department", "departmentlimit=1", "", false, "", "KH-2024-05-06-0001"},
        {"empty prefix takes the whole code", "billmark='',separator='',codetype='自定义'", "C0099", false,
         "", "0100"},
        {"serial past the width", "codetype='自定义'", "KH-0099 KH-0100", false, "", "KH-0101"},
        {"width two grows to three digits", "codetype='自定义',startno='01'", "KH-99", false, "", "KH-100"},
        {"typed code ending in a letter does not block", "codetype='自定义'", "KH-0003 KH-0099A", false, "",
         "KH-0004"},
        {"other prefixes are not counted", "codetype='自定义'", "KH-0003 XX-0900 KHX-0500", false, "",
         "KH-0004"},
        {"percent in the mark is literal", "billmark='K%',codetype='自定义'", "KA-0050 K%-0002", false, "",
         "K%-0003"},
        // A typed code whose serial no number of the rule can reach (19 digits and more) is not counted.
        {"typed code with 19 digits does not block", "codetype='自定义'", "KH-0007 KH-9999999999999999999",
         false, "", "KH-0008"},
        {"typed code with 30 digits does not block", "codetype='自定义'",
         "KH-0007 KH-123456789012345678901234567890", false, "", "KH-0008"},
        {"18 digits still count", "codetype='自定义'", "KH-0007 KH-999999999999999998", false, "",
         "KH-999999999999999999"},
        {"leading zeros of a wide serial do not count as digits",
         "codetype='自定义',startno='0000000000000000000000'", "KH-0000000000000000000041", false, "",
         "KH-0000000000000000000042"},
    };
    for (const NumberingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The serial depends on the stored customer codes, so those of the previous case must go
        // first.
        Exec("delete from aa_company");
        Exec(QString("update xt_billconfig set ") + kh +
             (QString(c.rule).isEmpty() ? QString() : sep + c.rule) + " where billconfigid=2");
        int id = 1;
        // Skipping empty parts matters for cases with no stored codes: otherwise one customer with
        // an empty code would be inserted. The id fills both places marked %1, as the key and in
        // the name.
        for (const QString &code : QString(c.storedCodes).split(' ', Qt::SkipEmptyParts))
            Exec(QString("insert into aa_company(companyid,tablecode,name) values(%1,'%2','c%1')")
                     .arg(id++)
                     .arg(code));
        // These two are not passed to MakeBillCode but still shape its result, so they are set
        // anew for every case, even when empty or false.
        TwoYear = c.twoYear;
        DepartmentName = QString::fromUtf8(c.departmentName);

        // Locals are destroyed in reverse order, so the uncommitted transaction ends while its
        // connection still exists.
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query query(connection);
        EXPECT_EQ(MakeBillCode(2, query), QString::fromUtf8(c.expected));
    }
}

TEST_F(RecordsTest, ProductAndCustomerRulesAreIndependent)
{
    Exec("insert into aa_goods(goodsid,tablecode,name) values(1,'CP00007','笔')");
    Exec("insert into aa_company(companyid,tablecode,name) values(1,'KH00002','甲')");
    db::Connection connection(DbPoolName);
    db::Transaction transaction(connection);
    db::Query query(connection);
    // Both calls share one query object and one transaction. Each must continue from its own
    // table: 7 to 8 for products, 2 to 3 for customers.
    EXPECT_EQ(MakeBillCode(1, query), "CP00008");
    EXPECT_EQ(MakeBillCode(2, query), "KH00003");
}

TEST_F(RecordsTest, UnusableRulesRaiseInsteadOfGivingAnEmptyNumber)
{
    // Each pair holds a change that spoils the rule and a piece of text the error must contain.
    // Only a piece is compared, so the wording around it may vary.
    const std::pair<const char *, const char *> cases[] = {
        {"delete from xt_billconfig where billconfigid=2", "编号规则 2 不存在"},
        {"update xt_billconfig set startno='' where billconfigid=2", "没有起始编号"},
        {"update xt_billconfig set tablename='aa_nosuchtable' where billconfigid=2", "aa_nosuchtable"},
        {"update xt_billconfig set tablename='xt_accountset' where billconfigid=2", "billcode"},
    };
    for (const auto &[change, cause] : cases) {
        SCOPED_TRACE(change);
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection); // rolled back: the next case finds the shipped rule
        connection.ExecSql(change);
        db::Query query(connection);
        // Returning at all is the failure here. ADD_FAILURE records it without leaving the loop,
        // so the remaining cases still run.
        try {
            const QString code = MakeBillCode(2, query);
            ADD_FAILURE() << "numbered " << code.toStdString();
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(cause))) << e.what();
        }
    }
}
