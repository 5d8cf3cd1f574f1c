/*
 * Tests a connection opened directly on a file, without a pool definition. Opening must fail at
 * once for a file that is missing or is no database, and must otherwise give WAL mode with the
 * Access functions in place. Disconnecting rolls back an open transaction and ends the statements,
 * but a query object can be used again once its connection is reopened.
 */
#include "TestDatabase.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QFile>

using db::Connection;

TEST(Connection, MissingFileFailsOnOpenAndIsNotCreated)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("TP_datacfg10.1.mdb"));
    Connection connection;
    // SQLite's plain open would create an empty database here and hide a wrong path.
    EXPECT_THROW(connection.OpenFile(missing), db::Error);
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(Connection, ForeignFileFailsOnOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("not-a-database.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // SQLite reads a file lazily, so content like this is noticed only if OpenFile itself reads
    // from it.
    file.write(QByteArray(4096, 'x'));
    file.close();
    Connection connection;
    EXPECT_THROW(connection.OpenFile(path), db::Error);
}

TEST(Connection, OpensInWalModeWithAccessFunctions)
{
    dbtest::TestDatabase database(QStringLiteral("create table t(x text)"));
    Connection connection;
    connection.OpenFile(database.Path());
    db::Query query(connection);
    query.SetSql(QStringLiteral("pragma journal_mode"));
    query.Open();
    EXPECT_EQ(query.AsString(u"journal_mode"), QStringLiteral("wal"));
    query.SetSql(QStringLiteral("select Len('条码abc') as n"));
    query.Open();
    EXPECT_EQ(query.AsInteger(u"n"), 5);
}

TEST(Connection, DisconnectRollsBackAndEndsQueries)
{
    dbtest::TestDatabase database(QStringLiteral("create table t(x integer)"));
    Connection connection;
    connection.OpenFile(database.Path());
    db::Query insert(connection);
    insert.SetSql(QStringLiteral("insert into t(x) values(?)"));
    connection.StartTransaction();
    // Parameters are numbered from 1.
    insert.BindInt(1, 7);
    insert.Exec();
    connection.Disconnect();
    EXPECT_FALSE(connection.Connected());
    EXPECT_THROW(insert.Exec(), db::Error); // the statement went with the connection

    connection.OpenFile(database.Path());
    db::Query count(connection);
    count.SetSql(QStringLiteral("select count(*) as n from t"));
    count.Open();
    EXPECT_EQ(count.AsInteger(u"n"), 0);
    // Runs outside a transaction this time, so the row stays and the count becomes 1.
    insert.Exec(); // prepared again on the new handle
    count.Open();
    EXPECT_EQ(count.AsInteger(u"n"), 1);
}
