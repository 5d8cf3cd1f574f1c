#pragma once

#include "platform/net/TransferObserver.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>

namespace net
{

class CurlEasy;
class CurlList;

struct HttpSettings {
    QByteArray userAgent;
    QByteArray accept = "application/json";
    QByteArray acceptLanguage = "zh-CN";
    long connectTimeoutMs = 5000;
    long stallTimeoutMs = 30000; // longest time without a byte moving either way
    long totalTimeoutMs = 35000; // a whole request, connecting, sending and the reply
    long minimumRate = 1;        // bytes a second below which a transfer counts as stalled
    qint64 replyLimit = 262144;  // most bytes of a reply's body
    int maxRedirects = 5;
    // Set from another thread, it ends the request under way and every later one (TransferCancelled).
    const std::atomic<bool> *stop = nullptr;
};

// An address: "https://host[:port]" and a path, with query values that are percent-encoded (as
// UTF-8) when the address is formed, so no value can change the address's structure.
struct HttpAddress {
    QString base; // scheme and host, e.g. "https://pan.example.com"
    QString path; // "/rest/2.0/xpan/file"
    QList<QPair<QString, QString>> query;

    QByteArray Encoded() const;
};

// A text field of a multipart form, or the one file part (bytes from memory, with a file name).
struct FormPart {
    QByteArray name;
    QByteArray value;
    QByteArray fileName; // empty for a text field
};

struct HttpReply {
    long status = 0;
    QByteArray body;
};

// An HTTP(S) client with cookies kept between its requests; redirects followed up to the limit and
// only to http or https. TLS peers verified. Failures of the exchange raise NetError; an error status
// is no failure (its body is returned). A body past the reply limit, or a request past its total
// time, is a failure that names the limit.
class HttpClient
{
  public:
    explicit HttpClient(HttpSettings settings);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    HttpReply Get(const HttpAddress &address);
    HttpReply PostForm(const HttpAddress &address, const QList<FormPart> &parts,
                       const TransferObserver &observer = {});

  private:
    void Prepare(const HttpAddress &address, QByteArray &body);
    void AppendHeaders(CurlList &headers) const;

    HttpSettings settings_;
    std::unique_ptr<CurlEasy> curl_;
};

} // namespace net
