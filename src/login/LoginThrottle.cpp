/*
 * Holds one failure count and one delay unit for the whole program, both atomic because login
 * workers and other threads may use them.
 */
#include "login/LoginThrottle.h"

#include <algorithm>
#include <atomic>

namespace
{

std::atomic<int> failuresInARow{0};
std::atomic<long long> delayUnitMs{500};

} // namespace

std::chrono::milliseconds LoginFailureDelay(int consecutiveFailures, std::chrono::milliseconds unit)
{
    if (consecutiveFailures < 1)
        return std::chrono::milliseconds(0);
    // Capped so that the shift stays small: the ninth failure still gives 4 doublings, 16 x 500 ms
    // = 8 s.
    const int doublings = std::min(consecutiveFailures - 1, 4);
    return unit * (1 << doublings);
}

std::chrono::milliseconds RecordLoginFailure()
{
    return LoginFailureDelay(++failuresInARow, std::chrono::milliseconds(delayUnitMs.load()));
}

void RecordLoginSuccess()
{
    failuresInARow = 0;
}

void SetLoginDelayUnit(std::chrono::milliseconds unit)
{
    delayUnitMs = unit.count();
}
