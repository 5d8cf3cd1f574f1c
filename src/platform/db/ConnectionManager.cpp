/*
 * Keeps named connection definitions, each with its own pool, and finds a pool by name across all
 * live managers. AddConnectionDef parses and checks the lines, PoolFor hands the pool to a
 * connection, and a background thread closes expired idle connections. Pools are shared pointers:
 * they are collected or swapped under mutex_ and retired or cleaned after it is released, so slow
 * closing does not block lookups. Where both locks are needed, registryMutex is taken before a
 * manager's mutex_.
 */
#include "platform/db/ConnectionManager.h"

#include "platform/db/DefinitionPool.h"
#include "platform/db/Error.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace db
{

// The definition is kept inside the pool, so there is no second copy to hold in step when Close
// replaces the pool.
struct ConnectionManager::Entry {
    std::shared_ptr<detail::DefinitionPool> pool;
};

struct ConnectionManager::Cleanup {
    // Guards stop only; the definitions have the manager's own mutex_.
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

namespace
{

std::mutex registryMutex;
std::vector<ConnectionManager *> &Registry()
{
    // Made on first use, so it exists even for a manager constructed during static initialization.
    static std::vector<ConnectionManager *> managers;
    return managers;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A missing or blank line gives the fallback, while "0", "-5" or "abc" throws with the
// definition's name and the key.
qint64 PositiveNumber(const ConnectionDefinition &definition, const QString &key, qint64 fallback)
{
    const QString text = definition.Param(key).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0)
        throw Error(QStringLiteral("Connection definition '%1': %2 must be a positive number, not '%3'")
                        .arg(definition.name, key, text));
    return value;
}

ConnectionDefinition ParseDefinition(const QString &name, const QString &driverId, const QStringList &params)
{
    ConnectionDefinition definition;
    definition.name = name;
    definition.driverId = driverId;
    definition.params = params;
    if (name.trimmed().isEmpty())
        throw Error(QStringLiteral("A connection definition needs a name"));
    const QString lineDriver = definition.Param(QStringLiteral("DriverID"));
    if (!SameName(driverId, QStringLiteral("MSAcc")) && !SameName(driverId, QStringLiteral("SQLite")))
        throw Error(QStringLiteral("Connection definition '%1': unknown driver '%2'").arg(name, driverId));
    // The DriverID line is optional, but when given it must agree with the driver argument,
    // ignoring case.
    if (!lineDriver.isEmpty() && !SameName(lineDriver, driverId))
        throw Error(QStringLiteral("Connection definition '%1': DriverID '%2' differs from driver '%3'")
                        .arg(name, lineDriver, driverId));
    definition.database =
        definition.Param(QStringLiteral("Database")).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (definition.database.isEmpty())
        throw Error(QStringLiteral("Connection definition '%1' names no Database").arg(name));
    definition.password = definition.Param(QStringLiteral("Password"));
    definition.cleanupTimeoutMs = PositiveNumber(definition, QStringLiteral("POOL_CleanupTimeout"), 36000);
    definition.expireTimeoutMs = PositiveNumber(definition, QStringLiteral("POOL_ExpireTimeout"), 600000);
    // Capped before the cast so that it fits an int: 5000000000 becomes 1073741824.
    definition.maximumItems =
        int(std::min<qint64>(PositiveNumber(definition, QStringLiteral("POOL_MaximumItems"), 1000), 1 << 30));
    const QString pooled = definition.Param(QStringLiteral("Pooled")).trimmed();
    if (!pooled.isEmpty() && !SameName(pooled, QStringLiteral("True")) &&
        !SameName(pooled, QStringLiteral("False")))
        throw Error(QStringLiteral("Connection definition '%1': Pooled must be True or False").arg(name));
    // Without a Pooled line the definition is not pooled.
    definition.pooled = SameName(pooled, QStringLiteral("True"));
    return definition;
}

} // namespace

QString ConnectionDefinition::Param(const QString &key) const
{
    for (const QString &line : params) {
        // Splits at the first '=' only, so "Database=a=b.db" gives "a=b.db". The key is trimmed
        // but the value is not, a line starting with '=' is skipped, and the first matching line
        // wins.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && SameName(line.left(equals).trimmed(), key))
            return line.mid(equals + 1);
    }
    return {};
}

ConnectionManager::ConnectionManager()
    : clock_(std::make_shared<detail::ClockSource>()), cleanup_(std::make_unique<Cleanup>())
{
    {
        std::lock_guard lock(registryMutex);
        Registry().push_back(this);
    }
    // Started last, because the loop uses the other members at once.
    cleanup_->thread = std::thread([this] { CleanupLoop(); });
}

// Unregistering comes first and waits for a running PoolFor, which holds registryMutex, so no
// lookup can reach a manager that is going away. The thread is joined before the definitions and
// members it reads disappear.
ConnectionManager::~ConnectionManager()
{
    {
        std::lock_guard lock(registryMutex);
        std::erase(Registry(), this);
    }
    {
        std::lock_guard lock(cleanup_->mutex);
        // Set under the mutex, so the loop cannot check the flag and then miss the wake-up.
        cleanup_->stop = true;
    }
    cleanup_->wake.notify_all();
    cleanup_->thread.join();
    ClearConnectionDefs();
}

void ConnectionManager::CleanupLoop()
{
    std::unique_lock lock(cleanup_->mutex);
    while (!cleanup_->stop) {
        // The shortest timeout of all definitions counts, and 36000 is the ceiling: 5000 and 60000
        // give 5000, while 60000 alone gives 36000. It is worked out anew each round, so a
        // definition added during a wait counts from the next one.
        qint64 intervalMs = 36000;
        {
            std::lock_guard entriesLock(mutex_);
            for (const Entry &entry : entries_)
                intervalMs = std::min(intervalMs, entry.pool->Definition().cleanupTimeoutMs);
        }
        cleanup_->wake.wait_for(lock, std::chrono::milliseconds(intervalMs),
                                [this] { return cleanup_->stop; });
        if (cleanup_->stop)
            break;
        // Released during the cleanup so that the destructor can set stop meanwhile; the loop
        // condition then sees it.
        lock.unlock();
        CleanupExpired();
        lock.lock();
    }
}

void ConnectionManager::AddConnectionDef(const QString &name, const QString &driverId,
                                         const QStringList &params)
{
    // Parsed before locking, so a bad definition throws without touching the list.
    ConnectionDefinition definition = ParseDefinition(name, driverId, params);
    std::lock_guard lock(mutex_);
    for (const Entry &entry : entries_) {
        // Names are compared without case, and only within this manager.
        if (SameName(entry.pool->Definition().name, name))
            throw Error(QStringLiteral("Connection definition '%1' already exists").arg(name));
    }
    entries_.push_back({std::make_shared<detail::DefinitionPool>(std::move(definition), clock_)});
}

void ConnectionManager::ClearConnectionDefs()
{
    std::vector<Entry> removed;
    {
        std::lock_guard lock(mutex_);
        // The names are free again as soon as the lock is dropped, even while the old pools are
        // still being retired.
        removed.swap(entries_);
    }
    for (Entry &entry : removed)
        entry.pool->Retire();
}

QStringList ConnectionManager::ConnectionDefNames() const
{
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const Entry &entry : entries_)
        names << entry.pool->Definition().name;
    return names;
}

std::optional<ConnectionDefinition> ConnectionManager::FindConnectionDef(const QString &name) const
{
    std::lock_guard lock(mutex_);
    for (const Entry &entry : entries_) {
        if (SameName(entry.pool->Definition().name, name))
            return entry.pool->Definition();
    }
    return std::nullopt;
}

bool ConnectionManager::Active() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

void ConnectionManager::SetActive(bool active)
{
    std::lock_guard lock(mutex_);
    // Only switches whether PoolFor hands out pools; the pools and connections already taken stay
    // as they are.
    active_ = active;
}

// The definitions survive, so SetActive(true) is enough to use them again, now with the fresh
// pools.
void ConnectionManager::Close()
{
    std::vector<std::shared_ptr<detail::DefinitionPool>> closed;
    {
        std::lock_guard lock(mutex_);
        active_ = false;
        // Each definition gets a fresh pool; the old one closes what it holds and, later, what
        // workers still hold when they give it back.
        for (Entry &entry : entries_) {
            closed.push_back(entry.pool);
            entry.pool = std::make_shared<detail::DefinitionPool>(entry.pool->Definition(), clock_);
        }
    }
    for (const auto &pool : closed)
        pool->Retire();
}

int ConnectionManager::IdleCount(const QString &name) const
{
    std::lock_guard lock(mutex_);
    for (const Entry &entry : entries_) {
        if (SameName(entry.pool->Definition().name, name))
            return entry.pool->IdleCount();
    }
    return 0;
}

int ConnectionManager::InUseCount(const QString &name) const
{
    std::lock_guard lock(mutex_);
    for (const Entry &entry : entries_) {
        if (SameName(entry.pool->Definition().name, name))
            return entry.pool->InUseCount();
    }
    return 0;
}

void ConnectionManager::SetClock(MillisecondClock clock)
{
    // The clock object is shared with the pools, so those already made follow the change too. The
    // cleanup thread's wait still runs on real time.
    clock_->Set(std::move(clock));
}

void ConnectionManager::CleanupExpired()
{
    // The copied pointers keep a pool alive if Close or ClearConnectionDefs drops it meanwhile.
    std::vector<std::shared_ptr<detail::DefinitionPool>> pools;
    {
        std::lock_guard lock(mutex_);
        for (const Entry &entry : entries_)
            pools.push_back(entry.pool);
    }
    for (const auto &pool : pools)
        pool->CloseExpired();
}

// Managers are searched in the order they were created, and the first one with the name decides:
// if it is inactive, the search ends with an error. The caller gets shared ownership, so the pool
// outlives its removal from the manager until the connection lets go.
std::shared_ptr<detail::DefinitionPool> ConnectionManager::PoolFor(const QString &name)
{
    std::lock_guard registryLock(registryMutex);
    for (ConnectionManager *manager : Registry()) {
        std::lock_guard lock(manager->mutex_);
        for (const Entry &entry : manager->entries_) {
            if (!SameName(entry.pool->Definition().name, name))
                continue;
            if (!manager->active_)
                throw Error(
                    QStringLiteral("The connection manager of definition '%1' is not active").arg(name));
            return entry.pool;
        }
    }
    throw Error(QStringLiteral("Connection definition '%1' not found").arg(name));
}

} // namespace db
