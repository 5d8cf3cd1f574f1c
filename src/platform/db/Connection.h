#pragma once
// A worker's own database connection. It takes a physical connection from the pool of a named
// definition on Connect and gives it back on Disconnect (and on destruction). Never shared
// between threads; only the pools behind the definitions are.
//
// The connection keeps the prepared statements its queries let go of, by statement text, so a text
// that comes back (a loop of lookups and inserts) is not compiled again. Statements are reset and
// unbound when kept and finalized when the connection gives its handle back. SQLite compiles a kept
// statement again by itself when the schema has changed since.
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db
{

namespace detail
{
class DefinitionPool;
}
class Query;

// Writers take the write lock at BEGIN, so two writers never interleave read and update.
enum class TransactionMode { Immediate, Deferred };

class Connection
{
  public:
    Connection();
    explicit Connection(const QString &definitionName); // connects at once
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void SetConnectionDefName(const QString &name);
    const QString &ConnectionDefName() const;
    void Connect(); // by the definition name; nothing happens when already connected
    void Connect(const QString &definitionName);

    // Opens a file directly, outside every pool (tools, tests, the backup helper). Without
    // ReadWriteCreate a missing file fails.
    enum class OpenMode { ReadWrite, ReadWriteCreate, ReadOnly };
    void OpenFile(const QString &path, OpenMode mode = OpenMode::ReadWrite);

    // Closes the queries' statements, rolls back an open transaction and gives the physical
    // connection back.
    void Disconnect();
    bool Connected() const;

    // Runs statement text without results; several statements separated by ';' are allowed.
    void ExecSql(const QString &sql);
    qint64 LastInsertRowId() const;

    void StartTransaction(TransactionMode mode = TransactionMode::Immediate);
    void Commit();
    void Rollback(); // does nothing outside a transaction
    bool InTransaction() const;

    sqlite3 *Handle() const; // throws db::Error when not connected

  private:
    friend class Query;
    friend class Savepoint;
    void Attach(Query *query);
    void Detach(Query *query);
    // A kept statement of that text, now owned by the caller; null when none is kept.
    sqlite3_stmt *TakeStatement(const QString &sql);
    // Keeps a statement the caller is done with (or finalizes it when not connected).
    void KeepStatement(const QString &sql, sqlite3_stmt *statement);
    void FinalizeKeptStatements();
    // Runs a statement without results through the kept statements (savepoints, their release).
    void ExecKept(const QString &sql);

    struct KeptStatement {
        QString sql;
        sqlite3_stmt *statement;
        quint64 lastUse;
    };

    QString definitionName_;
    sqlite3 *db_ = nullptr;
    std::shared_ptr<detail::DefinitionPool> pool_; // null for a file opened directly
    std::vector<Query *> queries_;
    int savepointDepth_ = 0; // savepoints open, which names the next one
    std::vector<KeptStatement> kept_;
    quint64 keepClock_ = 0;
};

} // namespace db
