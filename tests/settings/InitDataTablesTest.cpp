/*
 * Runs the data reset with the real maintenance and compaction routines on a database and checks
 * what it empties and what it spares. Each test plants rows, takes a snapshot of the row counts,
 * runs one or both kinds, and compares the new counts with the snapshot after setting the expected
 * tables to 0. That way a table emptied by mistake shows up as well as one left full. Department
 * names, stock totals and key counters are checked separately, because row counts do not reveal
 * them.
 */
#include "SettingsFixture.h"

#include "mainwin/Compaction.h"
#include "mainwin/DataMaintenance.h"
#include "settings/InitData.h"

#include <map>

namespace
{

// One row of the test's own in every kind of table the two runs treat differently.
void FillEveryKindOfTable()
{
    // The new table has no curstock column, so one is added to give the business run a total to
    // reset. The aa_goods counter is set to 5000, far above the key 905, so that a key refresh is
    // visible.
    SettingsFixture::Exec(QStringLiteral(
        "alter table aa_goods add column curstock INTEGER;"
        "insert into aa_goods(goodsid,tablecode,name,curstock) values(905,'CP00905','测试笔',12);"
        "insert into aa_goodstype(goodstypeid,name,parentid,levelcode) values(903,'测试文具',-1,'zz');"
        "insert into aa_company(companyid,tablecode,name) values(904,'KH00904','测试客户');"
        "insert into aa_department(departmentid,name) values(902,'测试仓库');"
        "insert into aa_unit(unitid,name) values(906,'测试单位');"
        "insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag) values(1,'客户目录主项',1,1);"
        "update aa_staff set department_name='测试仓库';"
        "insert into xt_log(logid,op_name,opcontent,logflag) values(9,'管理员','【新增】产品资料',1);"
        "insert into ls_goodsflag1(goodsid,goodscnt) values(905,2);"
        "insert into pr_printcfg(printcfgid,stylename,PrintFile) values(900,'初始化测试样式','a.lbt');"
        "insert or replace into xt_tablekey(tablename,maxkey) values('aa_goods',5000)"));
}

using RowCounts = std::map<QString, qint64>;

// Includes tables that neither run may empty, such as aa_staff and xt_billconfig, so the
// comparison also guards those.
RowCounts Counts()
{
    RowCounts counts;
    for (const char *table :
         {"aa_goods", "aa_goodstype", "aa_company", "aa_department", "aa_unit", "aa_stafflvcfg", "aa_staff",
          "xt_log", "ls_goodsflag1", "pr_printcfg", "xt_accountset", "xt_billconfig"})
        counts[QLatin1String(table)] = testsupport::CountRows(QLatin1String(table));
    return counts;
}

// The counts with the tables named set to 0.
RowCounts Emptied(RowCounts counts, std::initializer_list<const char *> tables)
{
    // The map is a copy, so the caller's snapshot stays intact. A name missing from the snapshot
    // would add an entry and make the comparison fail.
    for (const char *table : tables)
        counts[QLatin1String(table)] = 0;
    return counts;
}

QString MaxKey(const char *table)
{
    return testsupport::ScalarText(
        QStringLiteral("select maxkey from xt_tablekey where tablename='%1'").arg(QLatin1String(table)));
}

InitDataRoutines ToolRoutines(SettingsFixture &fixture)
{
    db::ConnectionManager &pool = fixture.folder.pool();
    // Both routines hold a reference to the fixture's pool, so the fixture must outlive them.
    return {[&pool](unsigned mode) { return MaintainData(mode, pool); },
            [&pool] { return CompactDatabase(pool); }};
}

TEST(InitDataTables, BaseDataEmptiesTheCatalogueButKeepsTheOperators)
{
    SettingsFixture fixture;
    FillEveryKindOfTable();
    const RowCounts before = Counts();
    const InitDataResult result = RunInitData(true, false, ToolRoutines(fixture));
    EXPECT_EQ(result.message, QStringLiteral("初始化成功！"));
    EXPECT_EQ(Counts(), Emptied(before, {"aa_goods", "aa_goodstype", "aa_company", "aa_department", "aa_unit",
                                         "aa_stafflvcfg"}));
    // The staff rows stay, but the name of a department that no longer exists is cleared from
    // them.
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select department_name from aa_staff")), QString());
    // The key counters follow the tables: an emptied table numbers from 1 again.
    EXPECT_EQ(MaxKey("aa_goods"), QStringLiteral("0"));
    // Tables that were not emptied get their largest key as counter: 9 for the planted log row and
    // 1 for the operator.
    EXPECT_EQ(MaxKey("xt_log"), QStringLiteral("9"));
    EXPECT_EQ(MaxKey("aa_staff"), QStringLiteral("1"));
    // SQLite keeps internal tables whose names begin with sqlite; the refresh must not create
    // counters for them.
    EXPECT_EQ(
        testsupport::CountRows(QStringLiteral("xt_tablekey"), QStringLiteral("tablename like 'sqlite%'")), 0);
}

TEST(InitDataTables, BusinessDataEmptiesTheLogAndWorkTablesAndResetsTotalsPresent)
{
    SettingsFixture fixture;
    FillEveryKindOfTable();
    const RowCounts before = Counts();
    EXPECT_TRUE(RunInitData(false, true, ToolRoutines(fixture)).succeeded);
    EXPECT_EQ(Counts(), Emptied(before, {"xt_log", "ls_goodsflag1"}));
    // The product row survives a business run; just its total goes from 12 to 0.
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select curstock from aa_goods where goodsid=905")),
              QStringLiteral("0"));
    EXPECT_EQ(MaxKey("xt_log"), QStringLiteral("0"));
    // Run twice: the second finds empty tables and succeeds the same way.
    EXPECT_EQ(RunInitData(false, true, ToolRoutines(fixture)).message, QStringLiteral("初始化成功！"));
}

TEST(InitDataTables, AFailingStatementLeavesItsKindAsItWas)
{
    SettingsFixture fixture;
    FillEveryKindOfTable();
    // A SQLite trigger fires once per deleted row, so it refuses nothing on an empty table. The
    // row planted in aa_unit is what makes the base run fail.
    SettingsFixture::Exec(QStringLiteral("create trigger refuse before delete on aa_unit "
                                         "begin select raise(abort, 'aa_unit is locked'); end"));
    const RowCounts before = Counts();
    const InitDataResult result = RunInitData(true, true, ToolRoutines(fixture));
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("初始化基础失败！详情：")))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("aa_unit is locked")));
    // The base kind rolled back whole; the business kind was committed; no key refresh ran.
    EXPECT_EQ(Counts(), Emptied(before, {"xt_log", "ls_goodsflag1"}));
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select department_name from aa_staff")),
              QStringLiteral("测试仓库"));
    EXPECT_EQ(MaxKey("aa_goods"), QStringLiteral("5000"));
}

} // namespace
