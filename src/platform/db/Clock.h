#pragma once
// The local "now" that the database functions (date()) read. Tests install a fixed clock so
// that day, week and year boundaries can be checked without waiting for them.
#include <QDateTime>
#include <functional>

namespace db {

using NowFunction = std::function<QDateTime()>;

// Replaces the clock for the whole process; an empty function restores the system clock.
void SetNowFunction(NowFunction now);
// Local date and time from the installed clock.
QDateTime Now();

}  // namespace db
