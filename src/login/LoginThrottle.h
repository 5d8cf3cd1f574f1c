#pragma once
// The delay after failed logins: each failure in a row waits longer before the operator may try again
// (guessing passwords at the dialog becomes slow); a good login starts the count again. Nobody is ever
// locked out. Shared by every login dialog of the run.

#include <chrono>

// The wait after the n-th failure in a row (n from 1): unit, 2 x unit, 4 x unit, ... at most 16 x unit.
std::chrono::milliseconds LoginFailureDelay(int consecutiveFailures, std::chrono::milliseconds unit);

// Counts a failure and returns how long the worker waits before it reports it. Thread-safe.
std::chrono::milliseconds RecordLoginFailure();
void RecordLoginSuccess();

// The unit of the waits, 500 ms unless changed (tests make it short).
void SetLoginDelayUnit(std::chrono::milliseconds unit);
