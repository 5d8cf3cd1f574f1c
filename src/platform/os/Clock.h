#pragma once

#include <QDate>
#include <QDateTime>

// The program's one reading of "now" and "today" (local time). Tests pin it to a fixed moment so that
// dates, stamps and period filters are reproducible; the program itself never sets it.
namespace os
{

QDateTime CurrentDateTime();
QDate CurrentDate();
// "Now" to the whole second, for stamps written many times a second (imported records, their log rows):
// the local time is worked out once per second, as each reading of it checks the time-zone file.
QDateTime CurrentSecond();

// Pins the clock to `moment` (local time); an invalid moment returns it to the system clock.
void SetFixedDateTime(const QDateTime &moment);
bool ClockIsFixed();

// Pins the clock for its lifetime and restores what was set before.
class ScopedFixedClock
{
  public:
    explicit ScopedFixedClock(const QDateTime &moment);
    ~ScopedFixedClock();
    ScopedFixedClock(const ScopedFixedClock &) = delete;
    ScopedFixedClock &operator=(const ScopedFixedClock &) = delete;

  private:
    QDateTime previous_;
};

} // namespace os
