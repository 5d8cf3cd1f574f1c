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
    // Time-outs: connecting, and a stall (less than one byte a second for stallMs) at any point.
    void SetTimeouts(long connectMs, long stallMs);
    // Bytes the server sends back are collected into body (may be null to drop them).
    void CollectBody(QByteArray *body);
    // Every reply line of the server (SMTP and FTP replies, HTTP headers) goes to onLine.
    void OnReplyLine(std::function<void(const QByteArray &)> onLine);
    // Upload data comes from source: it fills at most size bytes and returns how many (0 at the
    // end); it may throw, which aborts the transfer and is raised again from Perform.
    void UploadFrom(std::function<size_t(char *buffer, size_t size)> source);
    // Progress and the stop request of the observer (kept by reference; it must outlive Perform).
    void Observe(const TransferObserver &observer, qint64 uploadTotal);

    // Download progress: called with the announced length (-1 when unknown) and the bytes received
    // so far, once bytes arrive; returning false stops the transfer (TransferCancelled).
    void ObserveDownload(std::function<bool(qint64 total, qint64 received)> onProgress);

    // Runs the transfer; raises NetError (TransferCancelled when stopped) with the operator's text.
    void Perform();

    long ResponseCode() const;

  private:
    [[noreturn]] void ThrowSetupFailure(CURLoption option);
    static size_t WriteBody(char *data, size_t size, size_t count, void *self);
    static size_t ReadUpload(char *buffer, size_t size, size_t count, void *self);
    static size_t ReadHeader(char *data, size_t size, size_t count, void *self);
    static int Progress(void *self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                        curl_off_t upNow);

    CURL *handle_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    QByteArray *body_ = nullptr;
    std::function<void(const QByteArray &)> onLine_;
    QByteArray pendingLine_;
    std::function<size_t(char *, size_t)> source_;
    std::exception_ptr sourceFailure_;
    const TransferObserver *observer_ = nullptr;
    std::function<bool(qint64, qint64)> downloadProgress_;
    qint64 uploadTotal_ = 0;
    bool cancelled_ = false;
};

// Percent-encodes every byte of value except the unreserved characters of RFC 3986.
QByteArray PercentEncode(const QByteArray &value);

} // namespace net
