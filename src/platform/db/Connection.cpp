/*
 * Opens a SQLite handle from a named pool or straight from a file, and runs transactions and
 * scripts on it. Queries attach themselves so that Disconnect can make them drop their statements
 * before the handle goes. A query takes a compiled statement out of the kept list by its text and
 * hands it back later, so a statement has one user at a time. A null pool_ marks a handle that
 * Disconnect must close itself.
 */
#include "platform/db/Connection.h"

#include "platform/db/ConnectionManager.h"
#include "platform/db/DefinitionPool.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteHandle.h"

#include <sqlite3.h>

#include <algorithm>

namespace db
{
namespace
{
// Enough for the statements one unit of work cycles through; the one kept longest unused goes first.
constexpr std::size_t keptStatementLimit = 48;
} // namespace

Connection::Connection() = default;

Connection::Connection(const QString &definitionName)
{
    Connect(definitionName);
}

// A query may outlive the connection, so its pointer back is cleared once Disconnect has released
// its statement.
Connection::~Connection()
{
    Disconnect();
    for (Query *query : queries_)
        query->connection_ = nullptr;
}

void Connection::SetConnectionDefName(const QString &name)
{
    definitionName_ = name;
}

const QString &Connection::ConnectionDefName() const
{
    return definitionName_;
}

void Connection::Connect()
{
    if (db_)
        return;
    if (definitionName_.isEmpty())
        throw Error(QStringLiteral("No connection definition name is set"));
    auto pool = ConnectionManager::PoolFor(definitionName_);
    // If this throws, db_ and pool_ are both still null and the connection simply stays closed.
    db_ = pool->Acquire();
    pool_ = std::move(pool);
}

void Connection::Connect(const QString &definitionName)
{
    // The comparison is case-sensitive, so the same name in other letters reconnects, although the
    // manager would find the same definition.
    if (db_ && definitionName != definitionName_)
        Disconnect();
    definitionName_ = definitionName;
    Connect();
}

void Connection::OpenFile(const QString &path, OpenMode mode)
{
    Disconnect();
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == OpenMode::ReadWriteCreate)
        flags |= SQLITE_OPEN_CREATE;
    else if (mode == OpenMode::ReadOnly)
        flags = SQLITE_OPEN_READONLY;
    db_ = detail::OpenDatabaseFile(path, flags);
}

void Connection::Disconnect()
{
    if (!db_)
        return;
    // The order matters: queries let go first, while db_ is still set and KeepStatement may keep
    // what they return, and then the kept list is finalized. Only after that can the handle be
    // passed on without statements of this connection.
    for (Query *query : queries_)
        query->ReleaseStatement();
    FinalizeKeptStatements();
    // The result is ignored, so a failed rollback does not throw out of the destructor.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
    sqlite3 *db = std::exchange(db_, nullptr);
    savepointDepth_ = 0;
    if (pool_)
        std::exchange(pool_, nullptr)->Release(db);
    else
        detail::CloseDatabase(db);
}

bool Connection::Connected() const
{
    return db_ != nullptr;
}

sqlite3 *Connection::Handle() const
{
    if (!db_)
        throw Error(QStringLiteral("The connection is not open"));
    return db_;
}

void Connection::ExecSql(const QString &sql)
{
    detail::ExecuteScript(Handle(), ToSqliteDialect(sql));
}

qint64 Connection::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(Handle());
}

void Connection::StartTransaction(TransactionMode mode)
{
    if (InTransaction())
        throw Error(QStringLiteral("A transaction is already active on this connection"));
    detail::ExecuteScript(Handle(), mode == TransactionMode::Immediate ? QStringLiteral("begin immediate")
                                                                       : QStringLiteral("begin"));
}

void Connection::Commit()
{
    if (!InTransaction())
        throw Error(QStringLiteral("There is no active transaction to commit"));
    detail::ExecuteScript(db_, QStringLiteral("commit"));
}

void Connection::Rollback()
{
    if (InTransaction())
        detail::ExecuteScript(db_, QStringLiteral("rollback"));
}

bool Connection::InTransaction() const
{
    // Asks SQLite instead of keeping a flag, because SQLite can end a transaction by itself after
    // some errors.
    return db_ && !sqlite3_get_autocommit(db_);
}

void Connection::Attach(Query *query)
{
    queries_.push_back(query);
}

void Connection::Detach(Query *query)
{
    std::erase(queries_, query);
}

sqlite3_stmt *Connection::TakeStatement(const QString &sql)
{
    const auto found =
        std::find_if(kept_.begin(), kept_.end(), [&](const KeptStatement &kept) { return kept.sql == sql; });
    if (found == kept_.end())
        return nullptr;
    sqlite3_stmt *statement = found->statement;
    // Taken out of the list, so a second query with the same text gets null and compiles its own.
    kept_.erase(found);
    return statement;
}

void Connection::KeepStatement(const QString &sql, sqlite3_stmt *statement)
{
    if (!statement)
        return;
    // Two queries with the same text can be open together; the first statement returned is kept
    // and the second is finalized here.
    const bool duplicate =
        std::any_of(kept_.begin(), kept_.end(), [&](const KeptStatement &kept) { return kept.sql == sql; });
    if (!db_ || duplicate) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement); // the bound texts belong to the query that lets go
    // With 48 kept, the one with the lowest lastUse goes. The counter rises each time a statement
    // is kept, so this is the one handed back longest ago.
    if (kept_.size() >= keptStatementLimit) {
        const auto oldest = std::min_element(
            kept_.begin(), kept_.end(), [](const auto &a, const auto &b) { return a.lastUse < b.lastUse; });
        sqlite3_finalize(oldest->statement);
        kept_.erase(oldest);
    }
    kept_.push_back({sql, statement, ++keepClock_});
}

void Connection::ExecKept(const QString &sql)
{
    Query statement(*this);
    statement.SetSql(sql);
    statement.Exec();
}

void Connection::FinalizeKeptStatements()
{
    for (const KeptStatement &kept : kept_)
        sqlite3_finalize(kept.statement);
    kept_.clear();
}

} // namespace db
