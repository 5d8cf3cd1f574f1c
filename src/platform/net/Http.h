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
    // Called as data arrives with the announced length (-1 when unknown) and the bytes received so far;
    // returning false aborts the transfer.
    std::function<bool(qint64 total, qint64 received)> progress;
};

struct HttpResponse {
    bool transferred = false; // false when the transfer failed: no connection, time-out, TLS, abort
    long status = 0;
    QByteArray body;
    QString error; // why the transfer failed; empty when it did not
};

HttpResponse HttpGet(const HttpRequest &request);

} // namespace net
