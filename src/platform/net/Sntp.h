#pragma once
// An SNTP client (RFC 4330) over UDP: one request to a time server, the answer's transmit time and the
// offset of the local clock from it.

#include <QString>

#include <chrono>
#include <optional>

namespace net
{

struct SntpAnswer {
    // Server time minus local time, from the four time stamps of the exchange.
    std::chrono::milliseconds offset{0};
    // The server's transmit time as milliseconds since 1970-01-01 UTC.
    qint64 serverTimeMs = 0;
};

struct SntpResult {
    std::optional<SntpAnswer> answer;
    QString error; // why there is no answer; empty with an answer
};

// Asks the server once and waits at most `timeout` for its answer. An answer that is not a server reply
// (mode 4), that is unsynchronised (leap indicator 3 or stratum 0) or that does not echo the request's
// transmit time is refused.
SntpResult QuerySntp(const QString &host, quint16 port, std::chrono::milliseconds timeout);

} // namespace net
