#pragma once
// Internal to the layer: the physical connections of one connection definition.
#include "platform/db/ConnectionManager.h"

#include <mutex>
#include <vector>

struct sqlite3;

namespace db::detail
{

// The manager's clock, shared with its pools so that replacing it reaches all of them.
class ClockSource
{
  public:
    qint64 NowMs() const;
    void Set(ConnectionManager::MillisecondClock clock);

  private:
    mutable std::mutex mutex_;
    ConnectionManager::MillisecondClock clock_;
};

class DefinitionPool
{
  public:
    DefinitionPool(ConnectionDefinition definition, std::shared_ptr<ClockSource> clock);
    ~DefinitionPool();
    DefinitionPool(const DefinitionPool &) = delete;
    DefinitionPool &operator=(const DefinitionPool &) = delete;

    const ConnectionDefinition &Definition() const { return definition_; }

    // An idle connection that has not expired, else a newly opened one. Throws db::Error when
    // the pool already has POOL_MaximumItems connections in use or the file cannot be opened.
    sqlite3 *Acquire();
    // Takes a connection back: idle in the pool, or closed when the pool is retired or unpooled.
    void Release(sqlite3 *db);
    // Closes the idle connections; connections in use are closed when they come back.
    void Retire();
    void CloseExpired();

    int IdleCount() const;
    int InUseCount() const;

  private:
    struct Idle {
        sqlite3 *db;
        qint64 sinceMs;
    };

    const ConnectionDefinition definition_;
    const std::shared_ptr<ClockSource> clock_;
    mutable std::mutex mutex_;
    std::vector<Idle> idle_; // most recently returned last
    int inUse_ = 0;
    bool retired_ = false;
};

} // namespace db::detail
