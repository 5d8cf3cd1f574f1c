/*
 * Tests how the connection manager stores definitions, lends physical connections and takes them
 * back. A test adds a definition, opens Connection objects by its name and watches the in-use and
 * idle counts as they disconnect or go out of scope. Time comes from a counter that the tests
 * advance by hand, so expiry needs no waiting. Closing the manager makes it inactive, and it has
 * to be activated again before it hands out connections.
 */
#include "TestDatabase.h"

#include "platform/db/ConnectionManager.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QFile>

#include <atomic>
#include <thread>

using db::Connection;
using db::ConnectionManager;

namespace
{

// The nine lines the program gives each definition; `maximum` is lowered only by tests.
QStringList DefinitionLines(const QString &file, int maximum = 1000,
                            const QString &pooled = QStringLiteral("True"))
{
    return {QStringLiteral("DriverID=MSAcc"),
            QStringLiteral("CharacterSet=utf8"),
            QStringLiteral("Database=") + file,
            QStringLiteral("Password=abcdefg"),
            QStringLiteral("POOL_CleanupTimeout=36000"),
            QStringLiteral("POOL_ExpireTimeout=600000"),
            QStringLiteral("POOL_MaximumItems=") + QString::number(maximum),
            QStringLiteral("Pooled=") + pooled,
            QStringLiteral("OSAuthent=true")};
}

class ConnectionPoolTest : public ::testing::Test
{
  protected:
    ConnectionPoolTest()
        : database_(QStringLiteral("create table t(x text); insert into t values('first file');"))
    {
        // Replaces the real clock with nowMs_, so a test moves time forward simply by adding to
        // it.
        manager_.SetClock([this] { return nowMs_.load(); });
    }

    QString ReadX(Connection &connection)
    {
        db::Query query(connection);
        query.SetSql(QStringLiteral("select x from t"));
        query.Open();
        return query.AsString(u"x");
    }

    dbtest::TestDatabase database_;
    ConnectionManager manager_;
    // Atomic because the clock may be read from the worker threads of the concurrency test.
    std::atomic<qint64> nowMs_{1'000'000};
};

TEST_F(ConnectionPoolTest, DefinitionKeepsItsLinesAndParsesTheLimits)
{
    manager_.AddConnectionDef(QStringLiteral("run_Pool_Clt_DBName_10.1"), QStringLiteral("MSAcc"),
                              DefinitionLines(QStringLiteral("C:\\Soft\\TP_datacfg10.1.mdb")));
    // The lookup ignores case. The lines are kept exactly as given, while the parsed database path
    // has its backslashes turned into forward slashes.
    const auto definition = manager_.FindConnectionDef(QStringLiteral("RUN_pool_clt_dbname_10.1"));
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->params, DefinitionLines(QStringLiteral("C:\\Soft\\TP_datacfg10.1.mdb")));
    EXPECT_EQ(definition->database, QStringLiteral("C:/Soft/TP_datacfg10.1.mdb"));
    EXPECT_EQ(definition->password, QStringLiteral("abcdefg"));
    EXPECT_EQ(definition->cleanupTimeoutMs, 36000);
    EXPECT_EQ(definition->expireTimeoutMs, 600000);
    EXPECT_EQ(definition->maximumItems, 1000);
    EXPECT_TRUE(definition->pooled);

    struct Bad {
        QString name;
        QString driver;
        QStringList lines;
    };
    // Each entry breaks one rule: a name already taken, a foreign driver, no database, a maximum
    // of 0, and a Pooled value that is neither True nor False.
    const std::vector<Bad> bad = {
        {"run_Pool_Clt_DBName_10.1", "MSAcc", DefinitionLines("x.mdb")}, // already defined
        {"other", "ODBC", DefinitionLines("x.mdb")},
        {"other", "MSAcc", {"DriverID=MSAcc", "Pooled=True"}}, // no Database
        {"other", "MSAcc", DefinitionLines("x.mdb", 0)},
        {"other", "MSAcc", DefinitionLines("x.mdb", 1000, "maybe")},
    };
    for (const Bad &b : bad)
        EXPECT_THROW(manager_.AddConnectionDef(b.name, b.driver, b.lines), db::Error)
            << b.lines.join(';').toStdString();
    // The rejected definitions leave nothing behind, and the accepted one keeps its original
    // spelling.
    EXPECT_EQ(manager_.ConnectionDefNames(), QStringList{QStringLiteral("run_Pool_Clt_DBName_10.1")});
}

TEST_F(ConnectionPoolTest, MissingFileFailsOnlyOnConnect)
{
    const QString missing = database_.Folder() + QStringLiteral("/TP_gridcfg10.1.mdb");
    // Adding a definition does not look for the file, so one missing database does not prevent the
    // use of the others.
    manager_.AddConnectionDef(QStringLiteral("grid"), QStringLiteral("MSAcc"), DefinitionLines(missing));
    manager_.AddConnectionDef(QStringLiteral("data"), QStringLiteral("MSAcc"),
                              DefinitionLines(database_.Path()));
    EXPECT_EQ(manager_.ConnectionDefNames().size(), 2);
    Connection connection;
    connection.SetConnectionDefName(QStringLiteral("grid"));
    EXPECT_THROW(connection.Connect(), db::Error);
    EXPECT_FALSE(QFile::exists(missing));
    // A failed connect must give its place back; otherwise repeated failures would use up the
    // pool's maximum.
    EXPECT_EQ(manager_.InUseCount(QStringLiteral("grid")), 0);
    // The same object can connect to another definition after a failure.
    connection.Connect(QStringLiteral("data"));
    EXPECT_EQ(ReadX(connection), QStringLiteral("first file"));
    EXPECT_THROW(Connection(QStringLiteral("no such definition")), db::Error);
}

TEST_F(ConnectionPoolTest, DisconnectReturnsThePhysicalConnectionForReuse)
{
    manager_.AddConnectionDef(QStringLiteral("data"), QStringLiteral("MSAcc"),
                              DefinitionLines(database_.Path()));
    // Kept only to compare identities; the handle belongs to the connection or, once returned, to
    // the pool.
    sqlite3 *first = nullptr;
    {
        Connection worker(QStringLiteral("data"));
        first = worker.Handle();
        EXPECT_EQ(manager_.InUseCount(QStringLiteral("data")), 1);
        Connection second(QStringLiteral("data"));
        EXPECT_NE(second.Handle(), first);
    }
    EXPECT_EQ(manager_.InUseCount(QStringLiteral("data")), 0);
    // Both connections ended with the block above, and each went back to the pool instead of being
    // closed.
    EXPECT_EQ(manager_.IdleCount(QStringLiteral("data")), 2);
    Connection again(QStringLiteral("data"));
    // Either of the two idle connections may be handed out; what counts is that one is taken from
    // the pool and the other remains.
    EXPECT_TRUE(again.Handle() == first || manager_.IdleCount(QStringLiteral("data")) == 1);
    EXPECT_EQ(manager_.IdleCount(QStringLiteral("data")), 1);

    manager_.AddConnectionDef(QStringLiteral("unpooled"), QStringLiteral("MSAcc"),
                              DefinitionLines(database_.Path(), 1000, QStringLiteral("False")));
    Connection plain(QStringLiteral("unpooled"));
    // With Pooled=False a disconnect closes the connection, so nothing becomes idle.
    plain.Disconnect();
    EXPECT_EQ(manager_.IdleCount(QStringLiteral("unpooled")), 0);
}

TEST_F(ConnectionPoolTest, CloseReleasesEveryFileSoAReplacedFileIsReached)
{
    manager_.AddConnectionDef(QStringLiteral("data"), QStringLiteral("MSAcc"),
                              DefinitionLines(database_.Path()));
    // One connection is returned before Close and one is still lent out, to cover both ways a file
    // can be kept open.
    Connection idle(QStringLiteral("data"));
    Connection held(QStringLiteral("data"));
    idle.Disconnect();
    ASSERT_EQ(manager_.IdleCount(QStringLiteral("data")), 1);

    manager_.Close();
    EXPECT_FALSE(manager_.Active());
    EXPECT_EQ(manager_.IdleCount(QStringLiteral("data")), 0);
    EXPECT_THROW(idle.Connect(), db::Error); // an inactive manager hands out nothing
    held.Disconnect();                       // closed, not pooled again
    EXPECT_EQ(manager_.IdleCount(QStringLiteral("data")), 0);

    // Replace the file as the compaction does, then rebuild the definitions.
    const QString replacement = database_.Folder() + QStringLiteral("/compacted.mdb");
    {
        Connection fresh;
        fresh.OpenFile(replacement, Connection::OpenMode::ReadWriteCreate);
        // Leaving WAL mode puts all content into the main file, so that renaming this one file
        // carries the data along.
        fresh.ExecSql(QStringLiteral("create table t(x text); insert into t values('compacted file');"
                                     "pragma journal_mode=delete;"));
    }
    // These belong to the old file and must go before the new one takes its name, or SQLite could
    // pair the new database with a stale log. The results are not checked because the files may
    // already be gone.
    QFile::remove(database_.Path() + QStringLiteral("-wal"));
    QFile::remove(database_.Path() + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::remove(database_.Path()));
    ASSERT_TRUE(QFile::rename(replacement, database_.Path()));
    // A name cannot be defined twice, so the old definition has to be cleared before it is added
    // again.
    manager_.ClearConnectionDefs();
    manager_.AddConnectionDef(QStringLiteral("data"), QStringLiteral("MSAcc"),
                              DefinitionLines(database_.Path()));
    // Close left the manager inactive; without this the next connection would throw.
    manager_.SetActive(true);
    Connection worker(QStringLiteral("data"));
    EXPECT_EQ(ReadX(worker), QStringLiteral("compacted file"));
}

TEST_F(ConnectionPoolTest, IdleConnectionsExpireAfterTheExpireTimeout)
{
    manager_.AddConnectionDef(QStringLiteral("data"), QStringLiteral("MSAcc"),
                              DefinitionLines(database_.Path()));
    Connection(QStringLiteral("data")).Disconnect();
    ASSERT_EQ(manager_.IdleCount(QStringLiteral("data")), 1);
    // The limit is inclusive: at 599,999 ms idle the connection stays, and one more millisecond
    // reaches the 600,000 of the definition and removes it.
    nowMs_ += 599'999;
    manager_.CleanupExpired();
    EXPECT_EQ(manager_.IdleCount(QStringLiteral("data")), 1);
    nowMs_ += 1;
    manager_.CleanupExpired();
    EXPECT_EQ(manager_.IdleCount(QStringLiteral("data")), 0);

    // An expired connection is not handed out even before the cleanup has run.
    sqlite3 *old = nullptr;
    {
        Connection worker(QStringLiteral("data"));
        old = worker.Handle();
    }
    nowMs_ += 600'000;
    Connection worker(QStringLiteral("data"));
    // An idle count of 0 with one in use shows that the expired connection was dropped, not merely
    // passed over. Handles are not compared, since a new one may get the same address.
    EXPECT_EQ(manager_.IdleCount(QStringLiteral("data")), 0);
    EXPECT_EQ(manager_.InUseCount(QStringLiteral("data")), 1);
    (void)old;
}

TEST_F(ConnectionPoolTest, RequestsBeyondTheMaximumFail)
{
    manager_.AddConnectionDef(QStringLiteral("small"), QStringLiteral("MSAcc"),
                              DefinitionLines(database_.Path(), 3));
    // Held by pointer so that pop_back destroys one connection and thereby frees its place.
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<Connection>(QStringLiteral("small")));
    Connection fourth;
    fourth.SetConnectionDefName(QStringLiteral("small"));
    // At the maximum a request fails at once; it does not wait for a connection to come back.
    EXPECT_THROW(fourth.Connect(), db::Error);
    held.pop_back();
    EXPECT_NO_THROW(fourth.Connect());
    EXPECT_EQ(manager_.InUseCount(QStringLiteral("small")), 3);
}

TEST_F(ConnectionPoolTest, ConcurrentWorkersShareThePool)
{
    manager_.AddConnectionDef(QStringLiteral("data"), QStringLiteral("MSAcc"),
                              DefinitionLines(database_.Path()));
    constexpr int workers = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // An exception leaving a thread would end the whole test program, so errors are caught and
        // counted in an atomic instead.
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                try {
                    Connection connection(QStringLiteral("data"));
                    if (ReadX(connection) != QStringLiteral("first file"))
                        ++failures;
                } catch (const db::Error &) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(manager_.InUseCount(QStringLiteral("data")), 0);
    // How many connections remain depends on how far the threads overlapped: at least one, and at
    // most one for each of the 8 workers, although 400 were requested in total.
    EXPECT_GE(manager_.IdleCount(QStringLiteral("data")), 1);
    EXPECT_LE(manager_.IdleCount(QStringLiteral("data")), workers);
}

} // namespace
