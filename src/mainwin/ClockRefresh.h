#pragma once
// "刷新电脑时间": the computer's clock set from the time server over SNTP (port and host are settings,
// 10 s to answer). The clock is set only where the process may set it; otherwise, and when the server
// does not answer, the result is "刷新失败！" and the cause goes to the error log (code T_10001).

#include <QString>

#include <chrono>
#include <functional>

// Sets the system clock to the given Unix time in milliseconds; answers an empty text on success, else
// the cause.
using SystemClockSetter = std::function<QString(qint64 unixMs)>;

// The real setter (clock_settime); it fails with the system's cause when the process lacks the right.
QString SetSystemClock(qint64 unixMs);

// "刷新成功！" or "刷新失败！". Runs on a worker thread.
QString SyncPcClock(const QString &host, quint16 port, const SystemClockSetter &setClock = &SetSystemClock,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
