#pragma once
// The one wrapper over a libcurl easy handle that the HTTP, SMTP and FTP clients share. Internal to
// platform/net: the clients' headers do not expose curl.

#include "platform/net/TransferObserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

#include <functional>
#include <memory>

namespace net
{

// A string list for curl options (headers, recipients, quote commands), freed with its owner.
class CurlList
{
  public:
    CurlList() = default;
    ~CurlList();
    CurlList(const CurlList &) = delete;
    CurlList &operator=(const CurlList &) = delete;
    void Append(const QByteArray &item);
    curl_slist *get() const { return list_; }

  private:
    curl_slist *list_ = nullptr;
};

// How long one transfer may take. A stall is the server's silence: no reply within stallMs, or fewer
// than minimumRate bytes a second moving for stallMs on end. The total deadline counts from the start,
// connecting included, and holds however the bytes trickle.
struct TransferTimes {
    long connectMs = 5000;
    long stallMs = 30000;
    long totalMs = 60000;
    long minimumRate = 1;
};

// Most bytes of reply lines (HTTP headers, FTP and SMTP replies) one transfer takes in.
inline constexpr qint64 ReplyLinesLimit = 262144;

class CurlEasy
{
  public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy &) = delete;
    CurlEasy &operator=(const CurlEasy &) = delete;

    CURL *get() const { return handle_; }

    template <typename T> void Set(CURLoption option, T value)
    {
        if (curl_easy_setopt(handle_, option, value) != CURLE_OK)
            ThrowSetupFailure(option);
    }

    // Verification of the peer and its host name against the trusted authorities (TlsTrust.h).
    void VerifyPeers();
    void SetTimes(const TransferTimes &times);
    // Every transfer of this handle stops (TransferCancelled) once stopRequested answers true. It is
    // asked about once a second also while nothing moves: connecting, waiting for a reply.
    void StopWhen(std::function<bool()> stopRequested);

    // The bytes the server sends back are collected into body, at most limit of them: a reply that
    // announces more, or brings more, ends the transfer with a NetError naming the limit. A null body
    // drops the bytes.
    void CollectBody(QByteArray *body, qint64 limit);
    // The same with the bytes handed to sink as they arrive; what sink throws ends the transfer and is
    // raised again from Perform.
    void StreamBody(std::function<void(const char *data, qint64 size)> sink, qint64 limit);
    // Every reply line of the server (SMTP and FTP replies, HTTP headers) goes to onLine; more than
    // ReplyLinesLimit bytes of them in one transfer end it with a NetError naming the limit.
    void OnReplyLine(std::function<void(const QByteArray &)> onLine);
    // Upload data comes from source: it fills at most size bytes and returns how many (0 at the
    // end); it may throw, which aborts the transfer and is raised again from Perform.
    void UploadFrom(std::function<size_t(char *buffer, size_t size)> source);
    // Progress and the stop request of the observer for the next transfer (kept by reference; it must
    // outlive Perform).
    void Observe(const TransferObserver &observer, qint64 uploadTotal);
    // Download progress of the next transfer: called with the announced length (-1 when unknown) and
    // the bytes received so far, once bytes arrive.
    void ObserveDownload(std::function<void(qint64 total, qint64 received)> onProgress);

    // Runs the transfer; raises NetError (TransferCancelled when stopped) with the operator's text.
    void Perform();

    long ResponseCode() const;

  private:
    [[noreturn]] void ThrowSetupFailure(CURLoption option);
    [[noreturn]] void ThrowFailure(CURLcode code, qint64 elapsedMs) const;
    static size_t WriteBody(char *data, size_t size, size_t count, void *self);
    static size_t ReadUpload(char *buffer, size_t size, size_t count, void *self);
    static size_t ReadHeader(char *data, size_t size, size_t count, void *self);
    static int Progress(void *self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                        curl_off_t upNow);
    bool StopRequested() const;

    CURL *handle_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    TransferTimes times_;
    std::function<bool()> stopRequested_;
    std::function<void(const char *, qint64)> sink_;
    qint64 bodyLimit_ = 0;
    qint64 bodyReceived_ = 0;
    bool bodyTooLarge_ = false;
    std::exception_ptr sinkFailure_;
    std::function<void(const QByteArray &)> onLine_;
    QByteArray pendingLine_;
    qint64 replyLineBytes_ = 0;
    bool replyLinesTooLong_ = false;
    std::function<size_t(char *, size_t)> source_;
    std::exception_ptr sourceFailure_;
    const TransferObserver *observer_ = nullptr;
    std::function<void(qint64, qint64)> downloadProgress_;
    qint64 uploadTotal_ = 0;
    bool cancelled_ = false;
};

// Percent-encodes every byte of value except the unreserved characters of RFC 3986.
QByteArray PercentEncode(const QByteArray &value);

// A size as the operator reads it in a limit: "256 KB", "1 MB", "900 字节".
QString SizeText(qint64 bytes);

} // namespace net
