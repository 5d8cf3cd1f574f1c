/*
 * Asks a time server how far the local clock is off and passes the corrected time to a setter. The
 * setter is a parameter, so a caller can run SyncPcClock without touching the real clock.
 */
#include "mainwin/ClockRefresh.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"
#include "platform/net/Sntp.h"

#include <cerrno>
#include <cstring>
#include <ctime>

QString SetSystemClock(qint64 unixMs)
{
    timespec moment{};
    // Splits milliseconds into seconds and nanoseconds: 1700000000123 gives 1700000000 s and
    // 123000000 ns.
    moment.tv_sec = time_t(unixMs / 1000);
    moment.tv_nsec = long(unixMs % 1000) * 1000000L;
    if (::clock_settime(CLOCK_REALTIME, &moment) != 0)
        return QStringLiteral("clock_settime: ") + QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

QString SyncPcClock(const QString &host, quint16 port, const SystemClockSetter &setClock,
                    std::chrono::milliseconds timeout)
{
    const net::SntpResult answer = net::QuerySntp(host, port, timeout);
    // Without an answer the query's error stays as the cause and setClock is not called.
    QString cause = answer.error;
    if (answer.answer) {
        const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        // The server's answer is used as an offset, so it is added to the clock as read just now:
        // at 10000 ms with an offset of -250, the clock is set to 9750.
        cause = setClock(now + answer.answer->offset.count());
    }
    if (!cause.isEmpty()) {
        WriteErrorLog(QStringLiteral("刷新电脑时间失败（%1:%2）：%3").arg(host).arg(port).arg(cause),
                      logcode::Tool);
        return QStringLiteral("刷新失败！");
    }
    return QStringLiteral("刷新成功！");
}
