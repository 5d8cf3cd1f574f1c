#include "platform/os/Clock.h"

#include <atomic>
#include <limits>

namespace os
{
namespace
{

// Milliseconds since the epoch of the pinned moment, or kSystemClock. Workers read the clock while a
// test may set it, so the value is a single atomic.
constexpr qint64 kSystemClock = std::numeric_limits<qint64>::min();
std::atomic<qint64> fixedMsecs{kSystemClock};

} // namespace

QDateTime CurrentDateTime()
{
    const qint64 fixed = fixedMsecs.load(std::memory_order_relaxed);
    return fixed == kSystemClock ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(fixed);
}

QDateTime CurrentSecond()
{
    if (ClockIsFixed())
        return CurrentDateTime();
    thread_local qint64 cachedSecond = kSystemClock;
    thread_local QDateTime cached;
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000; // no time-zone lookup
    if (second != cachedSecond) {
        cached = QDateTime::fromSecsSinceEpoch(second);
        cachedSecond = second;
    }
    return cached;
}

QDate CurrentDate()
{
    return CurrentDateTime().date();
}

void SetFixedDateTime(const QDateTime &moment)
{
    fixedMsecs.store(moment.isValid() ? moment.toMSecsSinceEpoch() : kSystemClock, std::memory_order_relaxed);
}

bool ClockIsFixed()
{
    return fixedMsecs.load(std::memory_order_relaxed) != kSystemClock;
}

ScopedFixedClock::ScopedFixedClock(const QDateTime &moment)
    : previous_(ClockIsFixed() ? CurrentDateTime() : QDateTime())
{
    SetFixedDateTime(moment);
}

ScopedFixedClock::~ScopedFixedClock()
{
    SetFixedDateTime(previous_);
}

} // namespace os
