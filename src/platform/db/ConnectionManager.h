#pragma once
// Named, temporary connection definitions and their pools. The data module owns one manager
// (FDMG_ConPool); a worker reaches a definition only by its name (Connection::Connect), never by
// the file path. Every live manager is registered, so a name is found whichever manager holds it.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace db
{

namespace detail
{
class ClockSource;
class DefinitionPool;
} // namespace detail

// A definition as parsed from its name=value lines.
struct ConnectionDefinition {
    QString name;
    QString driverId;                // "MSAcc" (the program's Access files, kept in SQLite here) or "SQLite"
    QStringList params;              // the lines exactly as given
    QString database;                // path of the file; '\' in the line is read as a separator
    QString password;                // kept for the tools; the SQLite files are not encrypted
    qint64 cleanupTimeoutMs = 36000; // how often idle connections are checked for expiry
    qint64 expireTimeoutMs = 600000; // idle time after which a pooled connection is closed
    int maximumItems = 1000;         // connections of the definition in use at once
    bool pooled = false;

    QString Param(const QString &key) const; // value of a line, "" when absent
};

class ConnectionManager
{
  public:
    // Milliseconds of a steady clock; tests install their own to test expiry without waiting.
    using MillisecondClock = std::function<qint64()>;

    ConnectionManager(); // active, no definitions
    ~ConnectionManager();
    ConnectionManager(const ConnectionManager &) = delete;
    ConnectionManager &operator=(const ConnectionManager &) = delete;

    // Adds a definition that lives only in this process. The file is not touched here: a missing
    // file shows when a connection is opened. Throws db::Error for an unknown driver, a missing
    // Database line, malformed pool numbers or a name that is already defined.
    void AddConnectionDef(const QString &name, const QString &driverId, const QStringList &params);
    void ClearConnectionDefs(); // removes every definition and closes its idle connections
    QStringList ConnectionDefNames() const;
    std::optional<ConnectionDefinition> FindConnectionDef(const QString &name) const;

    bool Active() const;
    void SetActive(bool active);
    // Closes every pooled physical connection so that the files are released, and makes the
    // manager inactive. A connection still held by a worker is closed when the worker lets it go.
    void Close();

    // Pool state of one definition, 0 for an unknown name.
    int IdleCount(const QString &name) const;
    int InUseCount(const QString &name) const;

    void SetClock(MillisecondClock clock);
    // What the cleanup timer runs every POOL_CleanupTimeout: closes expired idle connections.
    void CleanupExpired();

    // The pool of a definition of any live manager; throws db::Error when no active manager has it.
    static std::shared_ptr<detail::DefinitionPool> PoolFor(const QString &name);

  private:
    struct Entry;
    void CleanupLoop();

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    bool active_ = true;
    std::shared_ptr<detail::ClockSource> clock_;
    struct Cleanup;
    std::unique_ptr<Cleanup> cleanup_;
};

} // namespace db
