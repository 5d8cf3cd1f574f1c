/*
 * Exercises how primary keys are drawn from the counter table xt_tablekey: one at a time, in
 * blocks, and through a batch that counts in memory. The fixture opens one connection on a
 * database file of its own and lends two reusable queries to the drawing functions. The tests then
 * compare the key returned with the counter row and with the largest key stored in the table.
 * Draws run inside a transaction, so a counter moves for good only on commit. The concurrency test
 * leaves the shared connection aside and draws from several threads through a connection pool.
 */
#include "records/TableKey.h"
#include "records/InsertBatchMemory.h"

#include "TestProgramFolder.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

namespace
{

class TableKeyTest : public ::testing::Test
{
  protected:
    TableKeyTest()
    {
        connection_.OpenFile(folder_.databasePath(DatabaseFile::Data));
        // Removes the rows and the counter rows of three tables, so a test starts with no counter
        // and no keys there and its expected numbers can count from 1. Other tables, such as
        // aa_color, keep what the file came with.
        connection_.ExecSql(
            QStringLiteral("delete from xt_tablekey where tablename in ('aa_unit','aa_goods','xt_log');"
                           "delete from aa_unit; delete from aa_goods; delete from xt_log;"));
    }

    // Gives nullopt when the table has no counter row, which is a different state from a counter
    // of 0; compared with a number, nullopt is unequal and the check fails.
    std::optional<qint64> Counter(const QString &table)
    {
        db::Query query(connection_);
        query.SetSql(QStringLiteral("select maxkey from xt_tablekey where tablename=?"));
        query.BindText(1, table);
        query.Open();
        return query.IsEmpty() ? std::nullopt : std::optional<qint64>(query.AsInteger(u"maxkey"));
    }

    // Works whether or not the table already has a row, and may put the counter below the largest
    // key to stage a counter that lags behind.
    void SetCounter(const QString &table, qint64 value)
    {
        db::Query query(connection_);
        query.SetSql(QStringLiteral("insert or replace into xt_tablekey(tablename,maxkey) values(?,?)"));
        query.BindText(1, table);
        query.BindInt(2, value);
        query.Exec();
    }

    // Draws one key and commits at once, so the advance is permanent and the next call continues
    // from it. Tests that need a rollback or several draws in one transaction call NewTableKey
    // themselves.
    int Key(const QString &table)
    {
        db::Transaction transaction(connection_);
        const int key = NewTableKey(table, lookup_, statement_);
        transaction.Commit();
        return key;
    }

    // The order of these members matters: they are destroyed from the bottom up, so the queries go
    // before their connection and the connection before the folder that holds its file.
    testsupport::TestProgramFolder folder_;
    db::Connection connection_;
    db::Query lookup_{connection_};
    db::Query statement_{connection_};
};

// Keys counted by a batch are the keys NewTableKey would have drawn one by one: the first draw of a table
// looks at its counter and its largest key, a step that is not kept hands its keys back, and StoreKeys
// leaves each counter on the last key handed out.
TEST_F(TableKeyTest, ABatchCountsTheKeysNewTableKeyWouldDraw)
{
    // The counter says 5 while a row with key 9 exists, so the first draw must take the larger of
    // the two and give 9 + 1 = 10.
    SetCounter(QStringLiteral("aa_goods"), 5);
    connection_.ExecSql(QStringLiteral("insert into aa_goods(goodsid,name) values(9,'x')")); // counter lags
    {
        db::Transaction transaction(connection_);
        InsertBatchMemory batch;
        EXPECT_EQ(batch.NewKey(QStringLiteral("aa_goods"), lookup_, statement_), 10);
        EXPECT_EQ(batch.NewKey(QStringLiteral("aa_unit"), lookup_, statement_), 1); // no counter row yet
        {
            // The block ends without Keep, so leaving it gives back key 11 and forgets the name;
            // the next step therefore draws 11 again.
            InsertBatchStep undone(&batch);
            EXPECT_EQ(batch.NewKey(QStringLiteral("aa_goods"), lookup_, statement_), 11);
            batch.RememberName(QStringLiteral("aa_unit"), QStringLiteral("箱"));
        }
        EXPECT_FALSE(batch.KnowsName(QStringLiteral("aa_unit"), QStringLiteral("箱")));
        {
            InsertBatchStep kept(&batch);
            EXPECT_EQ(batch.NewKey(QStringLiteral("aa_goods"), lookup_, statement_), 11);
            EXPECT_EQ(batch.NewKey(QStringLiteral("aa_goods"), lookup_, statement_), 12);
            batch.RememberName(QStringLiteral("aa_unit"), QStringLiteral("箱"));
            kept.Keep();
        }
        EXPECT_TRUE(batch.KnowsName(QStringLiteral("aa_unit"), QStringLiteral("箱")));
        // Names are remembered per table, so the same text under another table is unknown.
        EXPECT_FALSE(batch.KnowsName(QStringLiteral("aa_brand"), QStringLiteral("箱")));
        // The first draw wrote 10 to the counter row, while 11 and 12 exist in the batch alone.
        EXPECT_EQ(Counter(QStringLiteral("aa_goods")), 10); // counted, not yet written
        // Has to run before the commit. Without it the counter would stay at 10 and the next draw
        // would hand out 11 a second time.
        batch.StoreKeys(statement_);
        transaction.Commit();
    }
    EXPECT_EQ(Counter(QStringLiteral("aa_goods")), 12);
    EXPECT_EQ(Counter(QStringLiteral("aa_unit")), 1);
    EXPECT_EQ(Key(QStringLiteral("aa_goods")), 13);
}

TEST_F(TableKeyTest, CountersAdvanceByOnePerTable)
{
    EXPECT_EQ(Key(QStringLiteral("aa_unit")), 1); // no counter row, empty table
    EXPECT_EQ(Counter(QStringLiteral("aa_unit")), 1);
    SetCounter(QStringLiteral("aa_goods"), 41);
    {
        // The second draw must see the advance made by the first although nothing is committed
        // yet: 41 gives 42, then 43.
        db::Transaction transaction(connection_);
        EXPECT_EQ(NewTableKey(QStringLiteral("aa_goods"), lookup_, statement_), 42);
        EXPECT_EQ(NewTableKey(QStringLiteral("aa_goods"), lookup_, statement_), 43);
        transaction.Commit();
    }
    EXPECT_EQ(Counter(QStringLiteral("aa_goods")), 43);
    EXPECT_EQ(Counter(QStringLiteral("aa_unit")), 1); // other tables untouched
    {
        // Without a Commit the end of the block rolls the counter back from 44 to 43, so the same
        // 44 is handed out by the next draw and no gap remains.
        db::Transaction transaction(connection_);
        EXPECT_EQ(NewTableKey(QStringLiteral("aa_goods"), lookup_, statement_), 44);
    } // rolled back
    EXPECT_EQ(Counter(QStringLiteral("aa_goods")), 43);
    EXPECT_EQ(Key(QStringLiteral("aa_goods")), 44);
}

TEST_F(TableKeyTest, KeysStayAboveTheLargestKeyPresent)
{
    connection_.ExecSql(QStringLiteral("insert into aa_unit(unitid,name) values(57,'箱');"
                                       "insert into xt_log(logid) values(9);"));
    EXPECT_EQ(Key(QStringLiteral("aa_unit")), 58); // no counter row: not 1, which would collide
    EXPECT_EQ(Counter(QStringLiteral("aa_unit")), 58);
    SetCounter(QStringLiteral("xt_log"), 3); // a counter lagging behind its table
    EXPECT_EQ(Key(QStringLiteral("xt_log")), 10);
    // No row with key 10 was inserted, so 11 can come only from the counter that the previous draw
    // raised to 10.
    EXPECT_EQ(Key(QStringLiteral("xt_log")), 11);
    // A name that is no table gets a counter of its own and changes nothing else.
    EXPECT_EQ(Key(QStringLiteral("aa_x'; drop table aa_unit; --")), 1);
    EXPECT_TRUE(db::FindTable(connection_, QStringLiteral("aa_unit")));
}

TEST_F(TableKeyTest, ABlockOfKeysIsDrawnAsTheKeysOneByOne)
{
    // Returns the first key of the block; the caller then owns that key and the count - 1 keys
    // after it.
    auto block = [this](const QString &table, int count) {
        db::Transaction transaction(connection_);
        const int first = NewTableKeys(table, count, lookup_, statement_);
        transaction.Commit();
        return first;
    };
    EXPECT_EQ(block(QStringLiteral("aa_unit"), 3), 1); // no counter row: 1 to 3
    EXPECT_EQ(Counter(QStringLiteral("aa_unit")), 3);
    EXPECT_EQ(Key(QStringLiteral("aa_unit")), 4);
    connection_.ExecSql(QStringLiteral("insert into xt_log(logid) values(9)"));
    SetCounter(QStringLiteral("xt_log"), 7); // lagging: the block would reach into the table's keys
    // The larger of counter 7 and key 9 is 9, so five keys run from 10 to 14 and the counter ends
    // on the last of them.
    EXPECT_EQ(block(QStringLiteral("xt_log"), 5), 10);
    EXPECT_EQ(Counter(QStringLiteral("xt_log")), 14);
    db::Transaction transaction(connection_);
    // An empty block has no first key to return, so a count of 0 is an error rather than a number.
    EXPECT_THROW(NewTableKeys(QStringLiteral("xt_log"), 0, lookup_, statement_), db::Error);
}

TEST_F(TableKeyTest, RefreshRaisesButNeverLowersACounter)
{
    connection_.ExecSql(QStringLiteral("insert into aa_unit(unitid,name) values(57,'箱');"
                                       "insert into xt_log(logid) values(9);"));
    // Three starting states: a counter ahead of its table (100 over 57), one behind it (2 under
    // 9), and below, aa_goods with neither a counter nor rows.
    SetCounter(QStringLiteral("aa_unit"), 100);
    SetCounter(QStringLiteral("xt_log"), 2);
    db::Transaction transaction(connection_);
    RefreshTableKey(QStringLiteral("aa_unit"), lookup_, statement_);
    RefreshTableKey(QStringLiteral("xt_log"), lookup_, statement_);
    RefreshTableKey(QStringLiteral("aa_goods"), lookup_, statement_);
    transaction.Commit();
    EXPECT_EQ(Counter(QStringLiteral("aa_unit")), 100);
    EXPECT_EQ(Counter(QStringLiteral("xt_log")), 9);
    // Refreshing an empty table creates its counter row with 0, so its next key is 1.
    EXPECT_EQ(Counter(QStringLiteral("aa_goods")), 0);
    EXPECT_EQ(TableKeyColumn(connection_, QStringLiteral("aa_goods")), QStringLiteral("goodsid"));
    // An unknown table gives an empty column name instead of an exception.
    EXPECT_EQ(TableKeyColumn(connection_, QStringLiteral("aa_nosuchtable")), QString());
}

TEST_F(TableKeyTest, FailureIsSignalledNotHandedOutAsAKey)
{
    // With the counter table gone a draw cannot succeed. The failure has to arrive as an
    // exception, because a caller would store a returned number as a key.
    connection_.ExecSql(QStringLiteral("drop table xt_tablekey"));
    db::Transaction transaction(connection_);
    EXPECT_THROW(NewTableKey(QStringLiteral("aa_unit"), lookup_, statement_), db::Error);
}

TEST_F(TableKeyTest, ConcurrentWritersNeverShareAKey)
{
    db::ConnectionManager manager;
    const QString definition = QStringLiteral("keys_test");
    manager.AddConnectionDef(definition, QStringLiteral("MSAcc"),
                             {QStringLiteral("DriverID=MSAcc"),
                              QStringLiteral("Database=") + folder_.databasePath(DatabaseFile::Data),
                              QStringLiteral("POOL_MaximumItems=1000"), QStringLiteral("Pooled=True")});
    constexpr int writers = 6;
    constexpr int keysEach = 25;
    // Immediate is what writers use; the deferred run shows the counter is advanced before it is
    // read, so even a transaction that takes its write lock late cannot read a stale counter.
    const std::pair<db::TransactionMode, QString> runs[] = {
        {db::TransactionMode::Immediate, QStringLiteral("aa_unit")},
        {db::TransactionMode::Deferred, QStringLiteral("aa_color")}};
    for (const auto &[mode, table] : runs) {
        std::mutex mutex;
        std::vector<int> keys;
        std::vector<QString> failures;
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            // The round number w is copied because the loop changes it while the threads run;
            // everything else is shared by reference and outlives them, since they are joined
            // below.
            threads.emplace_back([&, w] {
                for (int i = 0; i < keysEach; ++i) {
                    // An exception that escapes a thread's function ends the whole process, so
                    // database errors are gathered here and reported by the main thread.
                    try {
                        db::Connection connection(definition);
                        db::Query lookup(connection);
                        db::Query statement(connection);
                        db::Transaction transaction(connection, mode);
                        const int key = NewTableKey(table, lookup, statement);
                        statement.SetSql(QStringLiteral("insert into %1 values(?,?,'',0,0)").arg(table));
                        statement.BindInt(1, key);
                        statement.BindText(2, QStringLiteral("w%1-%2").arg(w).arg(i));
                        statement.Exec();
                        transaction.Commit();
                        // The key is recorded after the commit, so the list holds committed keys
                        // alone; the lock is needed because all writers append to the same vector.
                        std::lock_guard lock(mutex);
                        keys.push_back(key);
                    } catch (const db::Error &error) {
                        std::lock_guard lock(mutex);
                        failures.push_back(error.Message());
                    }
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty vector.
        ASSERT_TRUE(failures.empty()) << failures.front().toStdString();
        std::sort(keys.begin(), keys.end());
        std::vector<int> expected(writers * keysEach);
        // The constructor empties aa_unit, so its keys start at 1, but aa_color may hold rows
        // already. Its first key is worked back from the final counter: with 150 draws, a counter
        // ending at 160 would mean the keys 11 to 160.
        const int first =
            table == QStringLiteral("aa_unit") ? 1 : int(Counter(table).value_or(0)) - writers * keysEach + 1;
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = first + int(i);
        // Equality with an unbroken run proves more than uniqueness: a duplicate, a gap or a lost
        // key would each make the sorted lists differ.
        EXPECT_EQ(keys, expected) << table.toStdString();
    }
    EXPECT_EQ(Counter(QStringLiteral("aa_unit")), writers * keysEach);
}

} // namespace
