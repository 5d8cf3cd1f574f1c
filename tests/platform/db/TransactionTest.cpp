/*
 * Checks the commit and rollback rules of db::Transaction, db::Savepoint and the connection itself
 * against a real SQLite file. The fixture creates a table t and opens a connection to it; the
 * tests change t inside scopes that end by commit, release, rollback or exception, then query
 * which rows survived. A second connection to the same file stands in for another user where
 * locking matters.
 */
#include "TestDatabase.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <sqlite3.h>

namespace
{

class TransactionTest : public ::testing::Test
{
  protected:
    TransactionTest() : database_(QStringLiteral("create table t(x integer)"))
    {
        connection_.OpenFile(database_.Path());
    }

    qint64 Count(db::Connection &connection)
    {
        db::Query query(connection);
        query.SetSql(QStringLiteral("select count(*) as n from t"));
        query.Open();
        return query.AsInteger(u"n");
    }

    // Declared before the connection, so it is destroyed after it: the file is closed before its
    // folder is removed.
    dbtest::TestDatabase database_;
    db::Connection connection_;
};

TEST_F(TransactionTest, ExceptionLeavingTheScopeRollsBack)
{
    try {
        db::Transaction transaction(connection_);
        connection_.ExecSql(QStringLiteral("insert into t values(1)"));
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error &) {
    }
    // The handler is entered only after unwinding has destroyed the Transaction, so the rollback
    // must already be done here.
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(Count(connection_), 0);

    {
        db::Transaction transaction(connection_);
        connection_.ExecSql(QStringLiteral("insert into t values(1)"));
        transaction.Commit();
    }
    EXPECT_EQ(Count(connection_), 1);
}

TEST_F(TransactionTest, ImmediateTransactionHoldsOffASecondWriter)
{
    db::Connection other;
    other.OpenFile(database_.Path());
    // Bounds the wait for the lock to 50 ms, so the expected refusal comes quickly.
    sqlite3_busy_timeout(other.Handle(), 50);
    db::Transaction writer(connection_);
    try {
        other.StartTransaction();
        FAIL() << "a second writer started";
    } catch (const db::Error &error) {
        // The low byte is the primary result code; an extended code such as SQLITE_BUSY_SNAPSHOT
        // (517) also reduces to 5.
        EXPECT_EQ(error.SqliteCode() & 0xff, SQLITE_BUSY);
    }
    // A reader still sees the committed state while the writer works (WAL).
    connection_.ExecSql(QStringLiteral("insert into t values(1)"));
    EXPECT_EQ(Count(other), 0);
    writer.Commit();
    EXPECT_EQ(Count(other), 1);
    other.StartTransaction();
    other.Commit();
}

TEST_F(TransactionTest, FailedSavepointKeepsTheEnclosingWork)
{
    db::Transaction transaction(connection_);
    connection_.ExecSql(QStringLiteral("insert into t values(1)"));
    try {
        db::Savepoint step(connection_);
        connection_.ExecSql(QStringLiteral("insert into t values(2)"));
        // Throws, so Release is skipped and unwinding undoes row 2, while row 1 stays in the open
        // transaction.
        connection_.ExecSql(QStringLiteral("insert into nosuchtable values(3)"));
        step.Release();
    } catch (const db::Error &) {
    }
    {
        db::Savepoint step(connection_);
        connection_.ExecSql(QStringLiteral("insert into t values(4)"));
        {
            db::Savepoint inner(connection_);
            connection_.ExecSql(QStringLiteral("insert into t values(5)"));
            inner.Rollback();
        }
        {
            db::Savepoint again(connection_); // takes the name the rolled-back one had
            connection_.ExecSql(QStringLiteral("insert into t values(6)"));
            again.Release();
        }
        step.Release();
    }
    transaction.Commit();
    db::Query query(connection_);
    query.SetSql(QStringLiteral("select group_concat(x) as xs from (select x from t order by x)"));
    query.Open();
    EXPECT_EQ(query.AsString(u"xs"), QStringLiteral("1,4,6"));
}

TEST_F(TransactionTest, CommitWithoutTransactionIsAnError)
{
    // Commit needs an open transaction, whereas Rollback without one does nothing, which lets
    // cleanup code call it freely.
    EXPECT_THROW(connection_.Commit(), db::Error);
    EXPECT_NO_THROW(connection_.Rollback());
    connection_.StartTransaction(db::TransactionMode::Deferred);
    EXPECT_THROW(connection_.StartTransaction(), db::Error);
    connection_.Rollback();
}

} // namespace
