/*
 * Asks the kernel and glibc for figures about this process, which tests compare before and after a
 * piece of work.
 */
#include "WorkCounters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ctime>
#include <malloc.h>

namespace testsupport
{

namespace
{

// One counter of /proc/self/io ("rchar", "wchar").
qint64 ProcessIoCounter(const QByteArray &name)
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "/proc/self/io cannot be read";
        return -1;
    }
    for (const QByteArray &line : io.readAll().split('\n')) {
        // The colon makes the whole name match; from "rchar: 123" the value is cut at offset 6 and
        // trimmed to 123.
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().toLongLong();
    }
    ADD_FAILURE() << "/proc/self/io holds no " << name.constData();
    return -1;
}

} // namespace

qint64 BytesReadByProcess()
{
    return ProcessIoCounter("rchar");
}

qint64 BytesWrittenByProcess()
{
    return ProcessIoCounter("wchar");
}

std::chrono::nanoseconds ProcessCpuTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

qint64 HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so
    // both are added.
    return qint64(info.uordblks + info.hblkhd);
}

} // namespace testsupport
