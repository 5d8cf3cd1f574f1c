/*
 * Hands out the SQLite connections of one definition and takes them back for reuse. Acquire
 * prefers the idle connection returned last and opens the file only when none is left; Release
 * stamps a returned one with the time from which its expiry is measured. The pool's mutex_ guards
 * the idle list, the in-use count and the retired flag, while connections are opened and closed
 * outside it.
 */
#include "platform/db/DefinitionPool.h"

#include "platform/db/Error.h"
#include "platform/db/SqliteHandle.h"

#include <sqlite3.h>

#include <chrono>

namespace db::detail
{

qint64 ClockSource::NowMs() const
{
    {
        std::lock_guard lock(mutex_);
        if (clock_)
            return clock_();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ClockSource::Set(ConnectionManager::MillisecondClock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

DefinitionPool::DefinitionPool(ConnectionDefinition definition, std::shared_ptr<ClockSource> clock)
    : definition_(std::move(definition)), clock_(std::move(clock))
{
}

// Only idle connections are known here; those in use are a mere count, so they must be released
// before the pool goes.
DefinitionPool::~DefinitionPool()
{
    for (const Idle &idle : idle_)
        CloseDatabase(idle.db);
}

sqlite3 *DefinitionPool::Acquire()
{
    std::vector<sqlite3 *> expired;
    sqlite3 *db = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (retired_)
            throw Error(QStringLiteral("Connection definition '%1' has been closed").arg(definition_.name));
        const qint64 now = clock_->NowMs();
        while (!idle_.empty() && !db) {
            const Idle idle = idle_.back();
            idle_.pop_back();
            if (now - idle.sinceMs >= definition_.expireTimeoutMs)
                expired.push_back(idle.db);
            else
                db = idle.db;
        }
        // No idle connection is left at this point, so inUse_ alone measures the pool. An unpooled
        // definition has no limit.
        if (!db && definition_.pooled && inUse_ >= definition_.maximumItems)
            throw Error(QStringLiteral("Connection definition '%1' has reached its maximum of %2 connections")
                            .arg(definition_.name)
                            .arg(definition_.maximumItems));
        // The slot is taken before the file is opened, because opening runs without the lock: with
        // a maximum of 5 and 4 in use, a second caller arriving meanwhile sees 5 and is refused.
        ++inUse_;
    }
    for (sqlite3 *old : expired)
        CloseDatabase(old);
    if (db)
        return db;
    try {
        return OpenDatabaseFile(definition_.database, SQLITE_OPEN_READWRITE);
    } catch (...) {
        std::lock_guard lock(mutex_);
        // Gives the slot back, or failed openings would use up the maximum.
        --inUse_;
        throw;
    }
}

void DefinitionPool::Release(sqlite3 *db)
{
    {
        std::lock_guard lock(mutex_);
        --inUse_;
        if (!retired_ && definition_.pooled) {
            idle_.push_back({db, clock_->NowMs()});
            return;
        }
    }
    CloseDatabase(db);
}

void DefinitionPool::Retire()
{
    std::vector<Idle> idle;
    {
        std::lock_guard lock(mutex_);
        retired_ = true;
        // Emptying the list under the lock keeps other threads from taking a connection that is
        // about to be closed.
        idle.swap(idle_);
    }
    for (const Idle &connection : idle)
        CloseDatabase(connection.db);
}

void DefinitionPool::CloseExpired()
{
    std::vector<sqlite3 *> expired;
    {
        std::lock_guard lock(mutex_);
        const qint64 now = clock_->NowMs();
        std::erase_if(idle_, [&](const Idle &idle) {
            if (now - idle.sinceMs < definition_.expireTimeoutMs)
                return false;
            expired.push_back(idle.db);
            return true;
        });
    }
    for (sqlite3 *db : expired)
        CloseDatabase(db);
}

int DefinitionPool::IdleCount() const
{
    std::lock_guard lock(mutex_);
    return int(idle_.size());
}

int DefinitionPool::InUseCount() const
{
    std::lock_guard lock(mutex_);
    return inUse_;
}

} // namespace db::detail
