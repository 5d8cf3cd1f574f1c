#include "SettingsFixture.h"

#include "mainwin/Compaction.h"
#include "mainwin/DataMaintenance.h"
#include "settings/InitData.h"

#include "ErrorLogLines.h"

namespace
{

// One row in every kind of table the two runs treat differently.
void FillEveryKindOfTable()
{
    SettingsFixture::Exec(QStringLiteral(
        "alter table aa_goods add column curstock INTEGER;"
        "insert into aa_goods(goodsid,tablecode,name,curstock) values(5,'CP00005','笔',12);"
        "insert into aa_goodstype(goodstypeid,name,parentid,levelcode) values(3,'文具',-1,'01');"
        "insert into aa_company(companyid,tablecode,name) values(4,'KH00004','客户');"
        "insert into aa_department(departmentid,name) values(2,'仓库');"
        "insert into aa_unit(unitid,name) values(6,'支');"
        "insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag) values(1,'客户目录主项',1,1);"
        "update aa_staff set department_name='仓库';"
        "insert into xt_log(logid,op_name,opcontent,logflag) values(9,'管理员','【新增】产品资料',1);"
        "insert into ls_goodsflag1(goodsid,goodscnt) values(5,2);"
        "insert into pr_printcfg(printcfgid,stylename,PrintFile) values(2,'样式','a.lbt');"
        "update xt_tablekey set maxkey=50"));
}

QString Counts()
{
    QStringList counts;
    for (const char *table :
         {"aa_goods", "aa_goodstype", "aa_company", "aa_department", "aa_unit", "aa_stafflvcfg", "aa_staff",
          "xt_log", "ls_goodsflag1", "pr_printcfg", "xt_accountset", "xt_billconfig"})
        counts << QStringLiteral("%1=%2")
                      .arg(QLatin1String(table))
                      .arg(testsupport::CountRows(QLatin1String(table)));
    return counts.join(u' ');
}

InitDataRoutines ToolRoutines(SettingsFixture &fixture)
{
    db::ConnectionManager &pool = fixture.folder.pool();
    return {[&pool](unsigned mode) { return MaintainData(mode, pool); },
            [&pool] { return CompactDatabase(pool); }};
}

TEST(InitDataTables, BaseDataEmptiesTheCatalogueButKeepsTheOperators)
{
    SettingsFixture fixture;
    FillEveryKindOfTable();
    const InitDataResult result = RunInitData(true, false, ToolRoutines(fixture));
    EXPECT_EQ(result.message, QStringLiteral("初始化成功！"));
    EXPECT_EQ(Counts(), QStringLiteral("aa_goods=0 aa_goodstype=0 aa_company=0 aa_department=0 aa_unit=0 "
                                       "aa_stafflvcfg=0 aa_staff=1 xt_log=1 ls_goodsflag1=1 pr_printcfg=%1 "
                                       "xt_accountset=14 xt_billconfig=3")
                            .arg(testsupport::CountRows(QStringLiteral("pr_printcfg"))));
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select department_name from aa_staff")), QString());
    // The key counters follow the tables: an emptied table numbers from 1 again.
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_goods'")),
        QStringLiteral("0"));
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select maxkey from xt_tablekey where tablename='xt_log'")),
        QStringLiteral("9"));
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_staff'")),
        QStringLiteral("1"));
    EXPECT_EQ(
        testsupport::CountRows(QStringLiteral("xt_tablekey"), QStringLiteral("tablename like 'sqlite%'")), 0);
}

TEST(InitDataTables, BusinessDataEmptiesTheLogAndWorkTablesAndResetsTotalsPresent)
{
    SettingsFixture fixture;
    FillEveryKindOfTable();
    const InitDataResult result = RunInitData(false, true, ToolRoutines(fixture));
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(
        Counts().section(u' ', 0, 9),
        QStringLiteral("aa_goods=1 aa_goodstype=1 aa_company=1 aa_department=1 aa_unit=1 aa_stafflvcfg=1 "
                       "aa_staff=1 xt_log=0 ls_goodsflag1=0 pr_printcfg=%1")
            .arg(testsupport::CountRows(QStringLiteral("pr_printcfg"))));
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select curstock from aa_goods")), QStringLiteral("0"));
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select maxkey from xt_tablekey where tablename='xt_log'")),
        QStringLiteral("0"));
    // Run twice: the second finds empty tables and succeeds the same way.
    EXPECT_EQ(RunInitData(false, true, ToolRoutines(fixture)).message, QStringLiteral("初始化成功！"));
}

TEST(InitDataTables, AFailingStatementLeavesItsKindAsItWas)
{
    SettingsFixture fixture;
    FillEveryKindOfTable();
    SettingsFixture::Exec(QStringLiteral("create trigger refuse before delete on aa_unit "
                                         "begin select raise(abort, 'aa_unit is locked'); end"));
    const InitDataResult result = RunInitData(true, true, ToolRoutines(fixture));
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("初始化基础失败！详情：")))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("aa_unit is locked")));
    // The base kind rolled back whole; the business kind was committed; no key refresh ran.
    EXPECT_EQ(Counts().section(u' ', 0, 8),
              QStringLiteral("aa_goods=1 aa_goodstype=1 aa_company=1 aa_department=1 "
                             "aa_unit=1 aa_stafflvcfg=1 aa_staff=1 xt_log=0 "
                             "ls_goodsflag1=0"));
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select department_name from aa_staff")),
              QStringLiteral("仓库"));
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_goods'")),
        QStringLiteral("50"));
}

} // namespace
