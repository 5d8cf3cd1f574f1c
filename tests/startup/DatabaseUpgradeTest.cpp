#include "ErrorLogLines.h"

#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Query.h"
#include "startup/DataModule.h"
#include "startup/DatabaseUpgrade.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace
{

struct Script {
    int recid;
    const char *content; // nullptr for NULL
    bool firstPass;
    int version;
};

class DatabaseUpgradeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", keys.path().toUtf8());
        folder.pool().ClearConnectionDefs(); // the data module defines the pool itself
        module = std::make_unique<TClt_DM1>();
    }
    void TearDown() override
    {
        module.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    void Exec(const QString &pool, const QString &sql)
    {
        db::Connection connection(pool);
        connection.ExecSql(sql);
    }

    void SetStoredVersion(const QString &value)
    {
        Exec(DbPoolName,
             QStringLiteral("update xt_accountset set cfgvalues=%1 where typeflag=1 and cfgkey='dbver'")
                 .arg(value));
    }

    QString StoredVersion()
    {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(
            QStringLiteral("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'"));
        query.Open();
        return query.AsString(u"cfgvalues");
    }

    void AddScripts(std::initializer_list<Script> scripts)
    {
        db::Connection connection(UpdateCfgPoolName);
        db::Query insert(connection);
        insert.SetSql(QStringLiteral("insert into detaildb(recid,content,flag,versionno) values(?,?,?,?)"));
        for (const Script &script : scripts) {
            insert.BindInt(1, script.recid);
            if (script.content)
                insert.BindText(2, QString::fromUtf8(script.content));
            else
                insert.BindNull(2);
            insert.BindInt(3, script.firstPass ? 1 : 0);
            insert.BindInt(4, script.version);
            insert.Exec();
        }
    }

    // The steps recorded in upgrade_trace, in the order they ran.
    QStringList Trace()
    {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(QStringLiteral("select step from upgrade_trace order by seq"));
        query.Open();
        QStringList steps;
        for (query.Data().First(); !query.Data().Eof(); query.Data().Next())
            steps << query.AsString(u"step");
        return steps;
    }

    bool TableExists(const char *name)
    {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(
            QStringLiteral("select count(*) as n from sqlite_master where type='table' and name='%1'")
                .arg(QLatin1String(name)));
        query.Open();
        return query.AsInteger(u"n") == 1;
    }

    testsupport::TestProgramFolder folder;
    QTemporaryDir keys;
    std::unique_ptr<TClt_DM1> module;
};

TEST_F(DatabaseUpgradeTest, RunsBothPassesVersionByVersionInRecidOrderAndStoresTheVersion)
{
    SetStoredVersion(QStringLiteral("'3'"));
    AddScripts({
        {1, "create table upgrade_trace(seq integer primary key autoincrement, step text)", true, 4},
        {5, "insert into upgrade_trace(step) values('v4 first b')", true, 4},
        {3, "insert into upgrade_trace(step) values('v4 first a')", true, 4},
        {2, "insert into upgrade_trace(step) values('v5 first')", true, 5},
        {4, "insert into upgrade_trace(step) values('v4 second')", false, 4},
        {6, "insert into upgrade_trace(step) values('v5 second')", false, 5},
        {7, "", false, 5},
        {8, nullptr, false, 5},
        {9, "insert into upgrade_trace(step) values('v3 already done')", true, 3},
        {10, "insert into upgrade_trace(step) values('v6 not yet')", true, 6},
    });

    RunDatabaseUpgrade();

    EXPECT_EQ(Trace(), (QStringList{QStringLiteral("v4 first a"), QStringLiteral("v4 first b"),
                                    QStringLiteral("v5 first"), QStringLiteral("v4 second"),
                                    QStringLiteral("v5 second")}));
    EXPECT_EQ(StoredVersion(), QStringLiteral("5"));
    EXPECT_TRUE(testsupport::ErrorLogLines(folder.path()).isEmpty());

    RunDatabaseUpgrade(); // nothing pending any more
    EXPECT_EQ(Trace().size(), 5);
}

TEST_F(DatabaseUpgradeTest, VersionWithoutScriptsIsStillStored)
{
    SetStoredVersion(QStringLiteral("'4'"));
    RunDatabaseUpgrade();
    EXPECT_EQ(StoredVersion(), QStringLiteral("5"));
}

struct FailureCase {
    const char *name;
    Script failing;
    const char *entry; // code and numbers of the log entry
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class UpgradeFailureTest : public DatabaseUpgradeTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(UpgradeFailureTest, FailureLeavesTheDatabaseAsItWasAndLogsTheRow)
{
    SetStoredVersion(QStringLiteral("'3'"));
    AddScripts({{1, "create table upgrade_new(id integer)", true, 4},
                {2, "alter table xt_accountset add column upgrade_col text", false, 4},
                GetParam().failing,
                {90, "create table upgrade_late(id integer)", true, 5}});

    RunDatabaseUpgrade();

    EXPECT_EQ(StoredVersion(), QStringLiteral("3"));
    EXPECT_FALSE(TableExists("upgrade_new"));
    EXPECT_FALSE(TableExists("upgrade_late"));
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QString::fromUtf8(GetParam().entry))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("no_such_table"))) << log[0].toStdString();

    // The next start retries from the same version once the script is mended.
    Exec(UpdateCfgPoolName, QStringLiteral("update detaildb set content='select 1' where recid=%1")
                                .arg(GetParam().failing.recid));
    RunDatabaseUpgrade();
    EXPECT_EQ(StoredVersion(), QStringLiteral("5"));
    EXPECT_TRUE(TableExists("upgrade_new"));
    EXPECT_TRUE(TableExists("upgrade_late"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradeFailureTest,
                         testing::Values(FailureCase{"first_pass",
                                                     {42, "insert into no_such_table values(1)", true, 4},
                                                     "[U_10000] [0_42_-1]"},
                                         FailureCase{"second_pass",
                                                     {43, "insert into no_such_table values(1)", false, 5},
                                                     "[U_10001] [0_43_-1]"}),
                         [](const testing::TestParamInfo<FailureCase> &info) {
                             return std::string(info.param.name);
                         });

struct StoredCase {
    const char *name;
    const char *storedSql; // the value as SQL
    const char *storedAfter;
    bool logged;
};

void PrintTo(const StoredCase &c, std::ostream *out)
{
    *out << c.name;
}

class StoredVersionTest : public DatabaseUpgradeTest, public testing::WithParamInterface<StoredCase>
{
};

TEST_P(StoredVersionTest, NothingRunsUnlessTheStoredVersionIsAnOlderWholeNumber)
{
    SetStoredVersion(QString::fromUtf8(GetParam().storedSql));
    AddScripts({{1, "create table upgrade_new(id integer)", true, 5}});

    RunDatabaseUpgrade();

    EXPECT_FALSE(TableExists("upgrade_new"));
    EXPECT_EQ(StoredVersion(), QString::fromUtf8(GetParam().storedAfter));
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), GetParam().logged ? 1 : 0);
    if (GetParam().logged) {
        EXPECT_TRUE(log[0].contains(QStringLiteral("[U_10002] [0_0_-1]"))) << log[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredVersionTest,
                         testing::Values(StoredCase{"current", "'5'", "5", false},
                                         StoredCase{"newer_is_not_downgraded", "'7'", "7", true},
                                         StoredCase{"empty", "''", "", true},
                                         StoredCase{"null", "NULL", "", true},
                                         StoredCase{"not_a_number", "'4a'", "4a", true}),
                         [](const testing::TestParamInfo<StoredCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(DatabaseUpgradeTest, NoVersionRowRunsNothing)
{
    Exec(DbPoolName, QStringLiteral("delete from xt_accountset where cfgkey='dbver'"));
    AddScripts({{1, "create table upgrade_new(id integer)", true, 5}});
    RunDatabaseUpgrade();
    EXPECT_FALSE(TableExists("upgrade_new"));
    EXPECT_TRUE(testsupport::ErrorLogLines(folder.path()).isEmpty());
}

} // namespace
