#pragma once
// HTTP(S) GET over libcurl. TLS peers are always verified: against the system's certificates, or against
// the certificate file of the request (a site with its own authority, and the tests' local server).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace net
{

struct HttpRequest {
    QString url;
    QStringList headers; // "Name: value"
    QString userAgent;
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds responseTimeout{10000}; // the whole transfer
    bool followRedirects = true;
    QString caFile; // PEM file of trusted certificates; empty for the system's
    // Most bytes of the body: a longer one (or one announced longer) fails the transfer, naming the limit.
    qint64 replyLimit = 1048576;
    // When set, the body goes here as it arrives instead of into HttpResponse::body; a NetError it
    // throws fails the transfer with its message.
    std::function<void(const char *data, qint64 size)> bodySink;
    // Asked about once a second from the start, also while nothing arrives; false aborts the transfer.
    std::function<bool()> stillWanted;
    // Called as data arrives with the announced length (-1 when unknown) and the bytes received so far.
    std::function<void(qint64 total, qint64 received)> progress;
};

struct HttpResponse {
    bool transferred = false; // false when the transfer failed: no connection, time-out, TLS, abort
    bool cancelled = false;   // the failure was the stop of stillWanted
    long status = 0;
    QByteArray body;
    QString error; // why the transfer failed; empty when it did not
};

HttpResponse HttpGet(const HttpRequest &request);

} // namespace net
