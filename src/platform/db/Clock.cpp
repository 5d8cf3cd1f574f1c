/*
 * Gives the current local time from a replaceable, mutex-guarded function, or from the system.
 */
#include "platform/db/Clock.h"

#include <mutex>

namespace db {
namespace {
std::mutex clockMutex;
NowFunction installedNow;
}  // namespace

void SetNowFunction(NowFunction now)
{
    std::lock_guard lock(clockMutex);
    installedNow = std::move(now);
}

QDateTime Now()
{
    {
        std::lock_guard lock(clockMutex);
        // Runs under the lock, so it must not call Now itself.
        if (installedNow)
            return installedNow();
    }
    return QDateTime::currentDateTime();
}

}  // namespace db
