/*
 * Asks one time server for the time over UDP and works out how far the local clock is off.
 * QuerySntp sends a single 48-byte packet stamped with its own send time, then waits until the
 * deadline, skipping datagrams that do not echo that stamp. Socket failures and time-outs come
 * back as text in the result. The helpers convert between Unix milliseconds and the packet's
 * 64-bit stamps.
 */
#include "platform/net/Sntp.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

namespace net
{

namespace
{

constexpr quint64 NtpEpochOffsetSeconds = 2208988800ULL; // 1900-01-01 to 1970-01-01

qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Reads in network byte order, the first byte being the most significant, whatever the order of
// the host.
quint64 ReadU64(const unsigned char *p)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | p[i];
    return value;
}

void WriteU64(unsigned char *p, quint64 value)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
}

// NTP time stamp (seconds since 1900 in the high 32 bits, fraction in the low 32) to Unix milliseconds.
// Era 1 (from 2036) is taken where the seconds have wrapped.
qint64 NtpToUnixMs(quint64 stamp)
{
    // With seconds 2208988801 and fraction 0x80000000 the result is 1 * 1000 + 500 = 1500 ms. The
    // fraction stays below 2^32, so multiplying it by 1000 fits in 64 bits.
    quint64 seconds = stamp >> 32;
    if (seconds < NtpEpochOffsetSeconds)
        seconds += 0x100000000ULL;
    const quint64 fraction = stamp & 0xFFFFFFFFULL;
    return qint64(seconds - NtpEpochOffsetSeconds) * 1000 + qint64((fraction * 1000) >> 32);
}

quint64 UnixMsToNtp(qint64 ms)
{
    // The mask lets the seconds wrap into the next era, which NtpToUnixMs undoes. Expects a moment
    // from 1970 on, as a negative remainder would spoil the fraction.
    const quint64 seconds = (quint64(ms / 1000) + NtpEpochOffsetSeconds) & 0xFFFFFFFFULL;
    const quint64 fraction = (quint64(ms % 1000) << 32) / 1000;
    return (seconds << 32) | fraction;
}

// Lets a unique_ptr own a descriptor held in a heap int: it closes the descriptor and then frees
// the int.
struct SocketCloser {
    void operator()(const int *fd) const
    {
        ::close(*fd);
        delete fd;
    }
};

// Reads errno, so it has to be called before anything else can change it.
QString ErrnoText(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

SntpResult QuerySntp(const QString &host, quint16 port, std::chrono::milliseconds timeout)
{
    SntpResult result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    const QByteArray hostName = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (const int rc = ::getaddrinfo(hostName.constData(), service.constData(), &hints, &found); rc != 0) {
        result.error = QStringLiteral("getaddrinfo: %1").arg(QString::fromLocal8Bit(::gai_strerror(rc)));
        return result;
    }
    // Frees the list on every return below. Only its first address is tried.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);

    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 0) {
        result.error = ErrnoText("socket");
        return result;
    }
    std::unique_ptr<int, SocketCloser> socketGuard(new int(fd));
    // On a UDP socket this sends nothing; it fixes the peer, so recv takes datagrams from that
    // address only.
    if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        result.error = ErrnoText("connect");
        return result;
    }

    std::array<unsigned char, 48> request{};
    request[0] = (0 << 6) | (4 << 3) | 3; // no leap warning, version 4, client
    const qint64 originMs = NowMs();
    // A random low fraction makes the echoed stamp hard to guess for a spoofed answer.
    quint64 origin = UnixMsToNtp(originMs);
    // Changes at most the low ten bits, less than a quarter of a microsecond. The offset is worked
    // out from the unchanged originMs.
    origin ^= std::random_device{}() & 0x3FFU;
    // Bytes 40 to 47 are the transmit stamp; a server returns it in bytes 24 to 31, where it is
    // compared below.
    WriteU64(request.data() + 40, origin);
    if (::send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) {
        result.error = ErrnoText("send");
        return result;
    }

    const qint64 deadline = originMs + timeout.count();
    for (;;) {
        // Worked out anew each round, so interruptions and skipped datagrams do not restart the
        // full time-out.
        const qint64 left = deadline - NowMs();
        if (left <= 0) {
            result.error = QStringLiteral("no answer within %1 ms").arg(timeout.count());
            return result;
        }
        pollfd waitFor{fd, POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            result.error = ErrnoText("poll");
            return result;
        }
        if (ready == 0)
            continue;
        std::array<unsigned char, 512> answer{};
        const ssize_t got = ::recv(fd, answer.data(), answer.size(), 0);
        // Taken before the answer is examined, as a delay here would go into the offset.
        const qint64 arrivalMs = NowMs();
        if (got < 0) {
            result.error = ErrnoText("recv");
            return result;
        }
        if (got < 48)
            continue; // not an SNTP packet
        const int leap = answer[0] >> 6;
        const int mode = answer[0] & 7;
        const int stratum = answer[1];
        if (mode != 4 || ReadU64(answer.data() + 24) != origin)
            continue; // not the answer to this request
        if (leap == 3 || stratum == 0) {
            result.error = QStringLiteral("the server is not synchronised");
            return result;
        }
        const qint64 receiveMs = NtpToUnixMs(ReadU64(answer.data() + 32));
        const qint64 transmitMs = NtpToUnixMs(ReadU64(answer.data() + 40));
        // Equal travel times cancel out. Sent at 1000, received at 1600, answered at 1610 and back
        // at 1210 gives (600 + 400) / 2 = 500 ms that the local clock is behind.
        const qint64 offset = ((receiveMs - originMs) + (transmitMs - arrivalMs)) / 2;
        result.answer = SntpAnswer{std::chrono::milliseconds(offset), transmitMs};
        return result;
    }
}

} // namespace net
