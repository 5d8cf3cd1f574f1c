/*
 * Checks that InitConnectionPool registers one pooled connection definition for each of the three
 * database files and can be called again after the manager was closed. TestProgramFolder supplies
 * the files and a manager and has already made the first call, so a call in a test is a repeat
 * that must replace what is there. Queries then go through a definition's name, which shows which
 * file that name really leads to.
 */
#include "base/ConnectionPool.h"
#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Query.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>

using testsupport::TestProgramFolder;

namespace
{

std::map<QString, QStringList> Definitions(const db::ConnectionManager &manager)
{
    std::map<QString, QStringList> definitions;
    for (const QString &name : manager.ConnectionDefNames())
        definitions[name] = manager.FindConnectionDef(name)->params;
    return definitions;
}

// The statement must name its result column v, as the value is read under that alias and returned
// as text.
QString ScalarOn(const QString &definitionName, const QString &sql)
{
    db::Connection connection(definitionName);
    db::Query query(connection);
    query.SetSql(sql);
    query.Open();
    return query.AsString(u"v");
}

} // namespace

TEST(ConnectionPool, DefinitionsCarryTheNineLinesWithAppPathJoinedBySlash)
{
    TestProgramFolder folder;
    // The call below must see this value to produce the expected Password line.
    DatabasePassword = QStringLiteral("abcdefg");
    db::ConnectionManager &manager = folder.pool();
    InitConnectionPool(manager);

    const QStringList expected{"DriverID=MSAcc",
                               "CharacterSet=utf8",
                               "Database=" + folder.path() + "/TP_datacfg10.1.mdb",
                               "Password=abcdefg",
                               "POOL_CleanupTimeout=36000",
                               "POOL_ExpireTimeout=600000",
                               "POOL_MaximumItems=1000",
                               "Pooled=True",
                               "OSAuthent=true"};
    const auto definition = manager.FindConnectionDef(DbPoolName);
    ASSERT_TRUE(definition.has_value());
    EXPECT_EQ(definition->params, expected);
    // Index 2 is the Database line, the third of the nine; the other two definitions are compared
    // in that line alone.
    EXPECT_EQ(manager.FindConnectionDef(GridCfgPoolName)->params[2],
              "Database=" + folder.path() + "/TP_gridcfg10.1.mdb");
    EXPECT_EQ(manager.FindConnectionDef(UpdateCfgPoolName)->params[2],
              "Database=" + folder.path() + "/TP_updatecfg10.1.mdb");
}

TEST(ConnectionPool, SecondCallLeavesTheSameThreeDefinitionsAndAnActiveManager)
{
    TestProgramFolder folder; // its constructor made the first call
    db::ConnectionManager &manager = folder.pool();
    const auto first = Definitions(manager);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(ScalarOn(DbPoolName, "select count(*) as v from aa_staff"), "1");

    manager.Close(); // as a compaction tool does before it replaces the file
    EXPECT_FALSE(manager.Active());
    InitConnectionPool(manager);

    // Comparing whole maps covers names and parameters, so a doubled, missing or changed line
    // would show.
    EXPECT_EQ(Definitions(manager), first);
    EXPECT_TRUE(manager.Active());
    EXPECT_EQ(manager.ConnectionDefNames(), (QStringList{DbPoolName, GridCfgPoolName, UpdateCfgPoolName}));
    EXPECT_GT(ScalarOn(GridCfgPoolName, "select count(*) as v from xt_gridcfg where gridname='员工目录主项'")
                  .toInt(),
              0);
}

TEST(ConnectionPool, MissingFileStillGetsItsDefinitionAndFailsOnlyOnConnect)
{
    TestProgramFolder folder;
    db::ConnectionManager &manager = folder.pool();
    manager.Close();
    folder.removeDatabase(DatabaseFile::GridCfg);
    InitConnectionPool(manager);

    EXPECT_EQ(manager.ConnectionDefNames().size(), 3);
    EXPECT_TRUE(manager.Active());
    EXPECT_EQ(ScalarOn(DbPoolName, "select cfgvalues as v from xt_accountset where cfgkey='dbver'"),
              QString::number(ProgramDbVersion));
    EXPECT_EQ(ScalarOn(UpdateCfgPoolName, "select max(versionno) as v from detaildb"),
              QString::number(ProgramDbVersion));

    // Defining a pool does not need the file; the connect is the first step that does, and it must
    // throw.
    db::Connection connection;
    connection.SetConnectionDefName(GridCfgPoolName);
    EXPECT_ANY_THROW(connection.Connect());
    EXPECT_FALSE(QFile::exists(folder.databasePath(DatabaseFile::GridCfg))); // never created by a connect
}

TEST(ConnectionPool, AFailingDefinitionIsDroppedAndTheFollowingOnesAreAdded)
{
    TestProgramFolder folder;
    // The order is data, grid, update: the data definition takes the name, the grid one is
    // refused, and the update one still has to follow.
    GridCfgPoolName = DbPoolName; // the second definition cannot be added under a taken name
    db::ConnectionManager &manager = folder.pool();
    InitConnectionPool(manager);

    EXPECT_EQ(manager.ConnectionDefNames(), (QStringList{DbPoolName, UpdateCfgPoolName}));
    // Shows that the refused definition did not overwrite the data file's path under the shared
    // name.
    EXPECT_TRUE(manager.FindConnectionDef(DbPoolName)->params[2].endsWith("/TP_datacfg10.1.mdb"));
    EXPECT_TRUE(manager.Active());
}

TEST(ConnectionPool, AfterTheFileIsReplacedConnectionsReachTheNewFile)
{
    TestProgramFolder folder;
    db::ConnectionManager &manager = folder.pool();
    EXPECT_EQ(ScalarOn(DbPoolName, "select username as v from xt_userinfo"), QStringLiteral("Vorla试用用户"));

    // A compaction closes the pool, swaps the file and rebuilds the definitions.
    manager.Close();
    const QString dataFile = folder.databasePath(DatabaseFile::Data);
    const QString replacement = folder.filePath("compacted.mdb");
    ASSERT_TRUE(QFile::copy(dataFile, replacement));
    {
        // The inner block ends this connection before the file is moved into place.
        db::Connection direct;
        direct.OpenFile(replacement);
        direct.ExecSql("update xt_userinfo set username='小店'");
    }
    ASSERT_TRUE(QFile::remove(dataFile));
    // QFile::rename does not overwrite an existing file, hence the remove before it.
    ASSERT_TRUE(QFile::rename(replacement, dataFile));
    InitConnectionPool(manager);

    // The old name here would mean that a connection to the removed file was reused.
    EXPECT_EQ(ScalarOn(DbPoolName, "select username as v from xt_userinfo"), QStringLiteral("小店"));
}
