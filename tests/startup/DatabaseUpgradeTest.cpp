/*
 * Runs the database upgrade against data files in a temporary program folder and checks what it
 * leaves behind. The tests set the stored version in xt_accountset, add script rows to detaildb in
 * the second pool, run the upgrade and read back the version, the schema and the error log. The
 * same fixture serves tests of the mechanism, with versions placed around the program's own, and
 * tests of the shipped scripts on a file turned back to version 5. The data module must exist
 * before any helper runs, since it defines the pools they connect to.
 */
#include "DatabaseRows.h"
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

// One row for detaildb. Besides real statements it can hold an empty content and a NULL one, which
// the upgrade has to pass over without an error.
struct Script {
    // Orders the scripts of one version within a pass, and comes back as the middle number of a
    // log entry, such as 42 in [0_42_-1].
    int recid;
    const char *content; // nullptr for NULL
    // Stored as flag 1 or 0. The first pass covers all pending versions before the second pass
    // begins.
    bool firstPass;
    int version;
};

class DatabaseUpgradeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Set before the module is built, so that per-user files looked up through this variable
        // land in the temporary folder and not in the real home.
        qputenv("XDG_CONFIG_HOME", keys.path().toUtf8());
        folder.pool().ClearConnectionDefs(); // the data module defines the pool itself
        module = std::make_unique<TClt_DM1>();
    }
    void TearDown() override
    {
        // The module goes first, while the variable and the program folder it was built with still
        // exist.
        module.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    void Exec(const QString &pool, const QString &sql)
    {
        db::Connection connection(pool);
        connection.ExecSql(sql);
    }

    // The value is pasted in as SQL, so callers bring their own quotes. That is what lets a test
    // store a real NULL next to texts such as '4a'.
    void SetStoredVersion(const QString &value)
    {
        Exec(DbPoolName,
             QStringLiteral("update xt_accountset set cfgvalues=%1 where typeflag=1 and cfgkey='dbver'")
                 .arg(value));
    }

    // A stored NULL comes back as an empty string, so a test cannot tell the two apart through
    // this helper.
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
            // A null pointer must become an SQL NULL; an empty string stays an empty text, and the
            // two are separate cases for the upgrade.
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
        // seq is an autoincrement key, so sorting by it gives the order in which the scripts
        // inserted their steps, whatever their recid or version.
        query.SetSql(QStringLiteral("select step from upgrade_trace order by seq"));
        query.Open();
        QStringList steps;
        for (query.Data().First(); !query.Data().Eof(); query.Data().Next())
            steps << query.AsString(u"step");
        return steps;
    }

    // The name is pasted into the query unescaped, so pass plain table names only.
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

    // Declared before the module so that the folder outlives it even without TearDown, as members
    // are destroyed in reverse order.
    testsupport::TestProgramFolder folder;
    QTemporaryDir keys;
    std::unique_ptr<TClt_DM1> module;
};

// The mechanism's tests place their versions around the program's: P is the program's version.
constexpr int P = ProgramDbVersion;

QString Version(int version)
{
    return QString::number(version);
}

TEST_F(DatabaseUpgradeTest, RunsBothPassesVersionByVersionInRecidOrderAndStoresTheVersion)
{
    // Two versions are pending from here, P - 1 and P, which is the least that can show how
    // versions and passes interleave.
    SetStoredVersion(QStringLiteral("'%1'").arg(P - 2));
    // Recid 5 is inserted before 3, so running in insertion order would fail the test. Row 1 makes
    // the table that the other steps write to and must therefore run first. Rows 7 and 8 have
    // nothing to run, and rows 9 and 10 lie just outside the pending range on either side.
    AddScripts({
        {1, "create table upgrade_trace(seq integer primary key autoincrement, step text)", true, P - 1},
        {5, "insert into upgrade_trace(step) values('older first b')", true, P - 1},
        {3, "insert into upgrade_trace(step) values('older first a')", true, P - 1},
        {2, "insert into upgrade_trace(step) values('newest first')", true, P},
        {4, "insert into upgrade_trace(step) values('older second')", false, P - 1},
        {6, "insert into upgrade_trace(step) values('newest second')", false, P},
        {7, "", false, P},
        {8, nullptr, false, P},
        {9, "insert into upgrade_trace(step) values('already done')", true, P - 2},
        {10, "insert into upgrade_trace(step) values('not yet')", true, P + 1},
    });

    RunDatabaseUpgrade();

    // Within the first pass version comes before recid: 3 and 5 of P - 1 run ahead of 2 of P. Only
    // then does the second pass run 4 and 6.
    EXPECT_EQ(Trace(), (QStringList{QStringLiteral("older first a"), QStringLiteral("older first b"),
                                    QStringLiteral("newest first"), QStringLiteral("older second"),
                                    QStringLiteral("newest second")}));
    EXPECT_EQ(StoredVersion(), Version(P));
    EXPECT_TRUE(testsupport::ErrorLogLines(folder.path()).isEmpty());

    RunDatabaseUpgrade(); // nothing pending any more
    // A repeated run would have added steps to the trace, so an unchanged count shows that the
    // stored version kept every script from running again.
    EXPECT_EQ(Trace().size(), 5);
}

TEST_F(DatabaseUpgradeTest, VersionWithoutScriptsIsStillStored)
{
    // Empties the table of all scripts, so that version P has no row at all. The stored number
    // must still move from P - 1 to P.
    Exec(UpdateCfgPoolName, QStringLiteral("delete from detaildb"));
    SetStoredVersion(QStringLiteral("'%1'").arg(P - 1));
    RunDatabaseUpgrade();
    EXPECT_EQ(StoredVersion(), Version(P));
}

// A script that fails in one of the two passes, with the log entry expected for it. Its statement
// must name no_such_table, which the test looks for in the log.
struct FailureCase {
    const char *name;
    Script failing;
    const char *entry; // code and numbers of the log entry
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class UpgradeFailureTest : public DatabaseUpgradeTest, public testing::WithParamInterface<FailureCase>
{
};

// Lets real schema changes succeed before the failing script, then checks that they were all
// undone together with the version. Mending the script afterwards proves that the file can still
// be upgraded.
TEST_P(UpgradeFailureTest, FailureLeavesTheDatabaseAsItWasAndLogsTheRow)
{
    SetStoredVersion(QStringLiteral("'%1'").arg(P - 2));
    // Row 1 has always run before the failure. Row 2 and row 90 have run only in the second_pass
    // case: there 90 belongs to the finished first pass, and 2 has a lower version than the
    // failing row 43. So that case also shows an added column and a table of the newer version
    // being rolled back.
    AddScripts({{1, "create table upgrade_new(id integer)", true, P - 1},
                {2, "alter table xt_accountset add column upgrade_col text", false, P - 1},
                GetParam().failing,
                {90, "create table upgrade_late(id integer)", true, P}});

    RunDatabaseUpgrade();

    EXPECT_EQ(StoredVersion(), Version(P - 2));
    EXPECT_FALSE(TableExists("upgrade_new"));
    EXPECT_FALSE(TableExists("upgrade_late"));
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    // One failure makes one entry, and the run stops there. The assertion also guards the access
    // to log[0] below.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QString::fromUtf8(GetParam().entry))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("no_such_table"))) << log[0].toStdString();

    // The next start retries from the same version once the script is mended.
    Exec(UpdateCfgPoolName, QStringLiteral("update detaildb set content='select 1' where recid=%1")
                                .arg(GetParam().failing.recid));
    // This run repeats rows 1 and 2 from the start. It would fail on a table or column that
    // already exists had the first attempt left either behind.
    RunDatabaseUpgrade();
    EXPECT_EQ(StoredVersion(), Version(P));
    EXPECT_TRUE(TableExists("upgrade_new"));
    EXPECT_TRUE(TableExists("upgrade_late"));
}

// The code tells the pass: U_10000 for the first and U_10001 for the second. The middle number is
// the recid of the failing row.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeFailureTest,
                         testing::Values(FailureCase{"first_pass",
                                                     {42, "insert into no_such_table values(1)", true, P - 1},
                                                     "[U_10000] [0_42_-1]"},
                                         FailureCase{"second_pass",
                                                     {43, "insert into no_such_table values(1)", false, P},
                                                     "[U_10001] [0_43_-1]"}),
                         [](const testing::TestParamInfo<FailureCase> &info) {
                             // The text becomes part of the test's name, so case names must be
                             // unique and use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A stored version from which no upgrade may start, with what must be stored afterwards and
// whether the refusal is logged.
struct StoredCase {
    const char *name;
    QString storedSql; // the value as SQL
    QString storedAfter;
    // False only for the current version, which is the normal state of a file. A newer or unusable
    // version is worth an entry.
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
    SetStoredVersion(GetParam().storedSql);
    // A script of version P is the bait: it would run if the stored value were taken for any older
    // version.
    AddScripts({{1, "create table upgrade_new(id integer)", true, P}});

    RunDatabaseUpgrade();

    EXPECT_FALSE(TableExists("upgrade_new"));
    EXPECT_EQ(StoredVersion(), GetParam().storedAfter);
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), GetParam().logged ? 1 : 0);
    if (GetParam().logged) {
        // The code differs from those of failing scripts, and the recid place holds 0 because no
        // script row is involved.
        EXPECT_TRUE(log[0].contains(QStringLiteral("[U_10002] [0_0_-1]"))) << log[0].toStdString();
    }
}

// The text '4a' is there because a lenient conversion would read it as 4, an older version, and
// start the upgrade. Each refused value has to stay stored as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredVersionTest,
    testing::Values(StoredCase{"current", QStringLiteral("'%1'").arg(P), Version(P), false},
                    StoredCase{"newer_is_not_downgraded", QStringLiteral("'%1'").arg(P + 2), Version(P + 2),
                               true},
                    StoredCase{"empty", "''", "", true}, StoredCase{"null", "NULL", "", true},
                    StoredCase{"not_a_number", "'4a'", "4a", true}),
    [](const testing::TestParamInfo<StoredCase> &info) { return std::string(info.param.name); });

// A missing row is treated differently from an empty or NULL value: nothing runs in either case,
// but here nothing is logged.
TEST_F(DatabaseUpgradeTest, NoVersionRowRunsNothing)
{
    Exec(DbPoolName, QStringLiteral("delete from xt_accountset where cfgkey='dbver'"));
    AddScripts({{1, "create table upgrade_new(id integer)", true, P}});
    RunDatabaseUpgrade();
    EXPECT_FALSE(TableExists("upgrade_new"));
    EXPECT_TRUE(testsupport::ErrorLogLines(folder.path()).isEmpty());
}

// ---- The shipped version-6 and version-7 steps on a file of an older release -----------------------------

// The schema objects that a file gains at versions 6 and 7, as "<kind> <name>".
const QStringList newerObjects = {
    QStringLiteral("index aa_goods_useflag"),         QStringLiteral("index aa_goods_useflag_type"),
    QStringLiteral("index aa_goods_updateday"),       QStringLiteral("index aa_goodstype_levelcode_nocase"),
    QStringLiteral("trigger aa_goods_count_insert"),  QStringLiteral("trigger aa_goods_count_delete"),
    QStringLiteral("trigger aa_goods_count_update"),  QStringLiteral("table aa_goods_count"),
    QStringLiteral("trigger aa_goods_change_insert"), QStringLiteral("trigger aa_goods_change_delete"),
    QStringLiteral("trigger aa_goods_change_update"), QStringLiteral("table aa_goods_change")};

// Makes an older file by taking the newer objects out of a current one, which leaves the current
// schema at hand as the expected result.
class ShippedUpgradeTest : public DatabaseUpgradeTest
{
  protected:
    // The main file as the previous release left it: stored version 5, without the newer objects,
    // with categories and products in it.
    void MakeOlderFile()
    {
        // Must be read before the drops below, as it is the schema the upgrade has to arrive at.
        newSchema = Schema();
        for (const QString &name : newerObjects)
            Exec(DbPoolName, QStringLiteral("drop ") + name);
        SetStoredVersion(QStringLiteral("'5'"));
        // The rows go in after the triggers were dropped, so nothing counts or records them. The
        // upgrade has to fill aa_goods_count from the rows itself.
        Exec(DbPoolName,
             QStringLiteral("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                            "values(1,'饮料',-1,'01','0001'),(2,'茶饮',1,'0101','00010001')"));
        // The third product has no category and no update time, so the counts also need a group
        // for a NULL goodstypeid.
        Exec(DbPoolName,
             QStringLiteral(
                 "insert into aa_goods(goodsid,tablecode,name,namecode,goodstypeid,useflag,updatetime) "
                 "values(1,'CP1','绿茶','lc',2,0,'2026-12-01 08:00:00'),"
                 "(2,'CP2','矿泉水 500ml','kqs500ml',1,1,'2026-12-02 09:30:00'),"
                 "(3,'CP3','50%果汁_A','50%gz_a',null,0,null)"));
        rowsBefore = Rows();
    }

    // Every schema object of the main file as "type|name|sql" (the text as a new file states it).
    QStringList Schema()
    {
        QStringList objects = testsupport::RowTexts(
            QStringLiteral("select type,name,sql from sqlite_master order by type,name"));
        // The clause is removed before the white space is simplified, so it is matched only in
        // upper case with single spaces. After that, two statements that differ just in layout
        // compare as equal.
        for (QString &object : objects)
            object = object.remove(QStringLiteral(" IF NOT EXISTS")).simplified();
        return objects;
    }

    // Every column is selected, so a changed value or an added column shows up as a difference,
    // not just a lost row.
    QStringList Rows()
    {
        return testsupport::RowTexts(QStringLiteral("select * from aa_goods order by goodsid")) +
               testsupport::RowTexts(QStringLiteral("select * from aa_goodstype order by goodstypeid"));
    }

    QStringList newSchema;
    QStringList rowsBefore;
};

TEST_F(ShippedUpgradeTest, OlderFileGainsTheNewSchemaAndKeepsEveryRow)
{
    MakeOlderFile();
    // Makes sure the file really differs from a new one; otherwise the comparison after the
    // upgrade would prove nothing.
    ASSERT_NE(Schema(), newSchema);

    RunDatabaseUpgrade();

    EXPECT_EQ(StoredVersion(), Version(P));
    EXPECT_EQ(Schema(), newSchema); // exactly what a new file ships with
    EXPECT_EQ(Rows(), rowsBefore);
    // The counts were filled from the rows already there.
    EXPECT_EQ(
        testsupport::RowTexts(QStringLiteral("select useflag,goodstypeid,goodscount from aa_goods_count "
                                             "order by useflag,goodstypeid")),
        testsupport::RowTexts(QStringLiteral("select useflag,goodstypeid,count(*) from aa_goods "
                                             "group by useflag,goodstypeid order by useflag,goodstypeid")));
    // The change log starts with its one entry without a product.
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select goodsid from aa_goods_change")),
              QStringList{QString()});
    EXPECT_TRUE(testsupport::ErrorLogLines(folder.path()).isEmpty());
}

TEST_F(ShippedUpgradeTest, FailureLeavesTheOlderFileAtItsVersionWithoutTheNewObjects)
{
    MakeOlderFile();
    const QStringList olderSchema = Schema();
    // The row belongs to the second pass, so the first pass is already complete when it fails. The
    // schema comparison below therefore checks that the work of the shipped scripts is undone too.
    AddScripts({{699, "insert into no_such_table values(1)", false, 6}});

    RunDatabaseUpgrade();

    EXPECT_EQ(StoredVersion(), QStringLiteral("5"));
    EXPECT_EQ(Schema(), olderSchema);
    EXPECT_EQ(Rows(), rowsBefore);
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[U_10001] [0_699_-1]"))) << log[0].toStdString();
}

} // namespace
