/*
 * Wraps one libcurl easy handle so that setup, time limits, stop requests and failures behave
 * alike for its clients. The constructor gives libcurl static callbacks and a raw pointer to the
 * object, which must therefore stay at its address. During Perform the callbacks feed the body
 * sink, the reply line handler and the upload source, and note in members why they broke off.
 * Perform then turns those notes, or libcurl's own code, into an exception. The CA bundle path is
 * process-wide and guarded by a mutex.
 */
#include "platform/net/CurlEasy.h"

#include "platform/net/NetError.h"
#include "platform/net/TlsTrust.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <mutex>

namespace net
{

namespace
{

QMutex caMutex;
QString caBundle;

// A time as the operator reads it in a limit: "35 秒", "50 分钟", "1500 毫秒".
QString DurationText(qint64 ms)
{
    // Only whole units are shortened: 120000 gives 2 分钟, while 90000 is no whole number of minutes
    // and gives 90 秒.
    if (ms >= 60000 && ms % 60000 == 0)
        return QStringLiteral("%1 分钟").arg(ms / 60000);
    if (ms % 1000 == 0)
        return QStringLiteral("%1 秒").arg(ms / 1000);
    return QStringLiteral("%1 毫秒").arg(ms);
}

// curl_global_init must run before a handle is made and may not be thread-safe, so call_once makes
// parallel first constructors wait for the one that runs it.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Handles read the path in VerifyPeers, so a change reaches those built later; an existing one
// keeps its setting until VerifyPeers is called on it again.
void SetCaBundleFile(const QString &path)
{
    QMutexLocker lock(&caMutex);
    caBundle = path;
}

QString CaBundleFile()
{
    QMutexLocker lock(&caMutex);
    return caBundle;
}

CurlList::~CurlList()
{
    curl_slist_free_all(list_);
}

void CurlList::Append(const QByteArray &item)
{
    // A failed append returns null and leaves the old list intact, so list_ changes only on
    // success and the destructor can still free it.
    curl_slist *grown = curl_slist_append(list_, item.constData());
    if (grown == nullptr)
        throw NetError(QStringLiteral("内存不足"));
    list_ = grown;
}

CurlEasy::CurlEasy()
{
    GlobalInit();
    handle_ = curl_easy_init();
    if (handle_ == nullptr)
        throw NetError(QStringLiteral("网络组件无法初始化"));
    Set(CURLOPT_ERRORBUFFER, errorBuffer_);
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_WRITEFUNCTION, &CurlEasy::WriteBody);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_HEADERFUNCTION, &CurlEasy::ReadHeader);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_XFERINFOFUNCTION, &CurlEasy::Progress);
    Set(CURLOPT_XFERINFODATA, this);
    VerifyPeers();
    SetTimes(times_);
}

CurlEasy::~CurlEasy()
{
    curl_easy_cleanup(handle_);
}

void CurlEasy::ThrowSetupFailure(CURLoption option)
{
    throw NetError(QStringLiteral("网络组件不支持选项 %1").arg(static_cast<int>(option)));
}

void CurlEasy::VerifyPeers()
{
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray bundle = CaBundleFile().toLocal8Bit();
    if (!bundle.isEmpty())
        Set(CURLOPT_CAINFO, bundle.constData()); // curl copies the text
}

void CurlEasy::SetTimes(const TransferTimes &times)
{
    times_ = times;
    // Both options that take this count whole seconds: 1500 ms becomes 1, and 500 ms would become
    // 0, which switches the low speed check off, hence the floor of 1.
    const long stallSeconds = std::max(1L, times.stallMs / 1000);
    Set(CURLOPT_CONNECTTIMEOUT_MS, times.connectMs);
    Set(CURLOPT_LOW_SPEED_LIMIT, std::max(1L, times.minimumRate));
    Set(CURLOPT_LOW_SPEED_TIME, stallSeconds);
    Set(CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
    Set(CURLOPT_TIMEOUT_MS, times.totalMs);
}

void CurlEasy::StopWhen(std::function<bool()> stopRequested)
{
    stopRequested_ = std::move(stopRequested);
}

void CurlEasy::CollectBody(QByteArray *body, qint64 limit)
{
    if (body == nullptr)
        StreamBody({}, limit);
    else
        StreamBody([body](const char *data, qint64 size) { body->append(data, size); }, limit);
}

// libcurl reads a size limit of 0 as none, but bodyLimit_ keeps the value given, so with limit 0
// WriteBody still refuses the first byte.
void CurlEasy::StreamBody(std::function<void(const char *, qint64)> sink, qint64 limit)
{
    sink_ = std::move(sink);
    bodyLimit_ = limit;
    // A reply that announces its length is refused before its first byte.
    Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit > 0 ? limit : 0));
}

void CurlEasy::OnReplyLine(std::function<void(const QByteArray &)> onLine)
{
    onLine_ = std::move(onLine);
}

void CurlEasy::UploadFrom(std::function<size_t(char *, size_t)> source)
{
    source_ = std::move(source);
    Set(CURLOPT_READFUNCTION, &CurlEasy::ReadUpload);
    Set(CURLOPT_READDATA, this);
}

void CurlEasy::Observe(const TransferObserver &observer, qint64 uploadTotal)
{
    observer_ = &observer;
    uploadTotal_ = uploadTotal;
}

void CurlEasy::ObserveDownload(std::function<void(qint64, qint64)> onProgress)
{
    downloadProgress_ = std::move(onProgress);
}

bool CurlEasy::StopRequested() const
{
    return (stopRequested_ && stopRequested_()) || (observer_ != nullptr && observer_->StopRequested());
}

size_t CurlEasy::WriteBody(char *data, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<CurlEasy *>(self);
    const auto bytes = static_cast<qint64>(size * count);
    // Covers replies that announce no length. With a limit of 1000 and 900 received, a block of
    // 200 is refused whole and none of it reaches the sink; exactly 1000 in total is accepted.
    if (easy->bodyReceived_ + bytes > easy->bodyLimit_) {
        easy->bodyTooLarge_ = true;
        return 0; // ends the transfer
    }
    easy->bodyReceived_ += bytes;
    if (easy->sink_) {
        try {
            easy->sink_(data, bytes);
        } catch (...) {
            // An exception must not unwind through libcurl's C frames, so it is parked here and
            // the short count makes libcurl stop.
            easy->sinkFailure_ = std::current_exception();
            return 0;
        }
    }
    return size * count;
}

size_t CurlEasy::ReadHeader(char *data, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<CurlEasy *>(self);
    const auto bytes = static_cast<qint64>(size * count);
    easy->replyLineBytes_ += bytes;
    if (easy->replyLineBytes_ > ReplyLinesLimit) {
        easy->replyLinesTooLong_ = true;
        return 0; // ends the transfer
    }
    if (easy->onLine_) {
        // A line may arrive in pieces: its bytes wait here until the newline comes, and the
        // handler gets the line without its line ending.
        easy->pendingLine_.append(data, bytes);
        qsizetype end;
        while ((end = easy->pendingLine_.indexOf('\n')) >= 0) {
            QByteArray line = easy->pendingLine_.left(end);
            easy->pendingLine_.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            easy->onLine_(line);
        }
    }
    return size * count;
}

size_t CurlEasy::ReadUpload(char *buffer, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<CurlEasy *>(self);
    if (easy->StopRequested()) {
        easy->cancelled_ = true;
        return CURL_READFUNC_ABORT;
    }
    try {
        return easy->source_(buffer, size * count);
    } catch (...) {
        easy->sourceFailure_ = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

int CurlEasy::Progress(void *self, curl_off_t downTotal, curl_off_t downNow, curl_off_t, curl_off_t upNow)
{
    auto *easy = static_cast<CurlEasy *>(self);
    if (easy->StopRequested()) {
        easy->cancelled_ = true;
        return 1;
    }
    if (easy->downloadProgress_ && downNow > 0)
        easy->downloadProgress_(downTotal > 0 ? qint64(downTotal) : -1, qint64(downNow));
    if (easy->observer_ != nullptr && easy->uploadTotal_ > 0)
        easy->observer_->Report(static_cast<qint64>(upNow), easy->uploadTotal_);
    return 0;
}

void CurlEasy::Perform()
{
    // Only per-transfer results are reset; sink, limits, times and the stop function stay for the
    // next Perform on this handle.
    errorBuffer_[0] = '\0';
    cancelled_ = false;
    sourceFailure_ = nullptr;
    sinkFailure_ = nullptr;
    bodyReceived_ = 0;
    bodyTooLarge_ = false;
    pendingLine_.clear();
    replyLineBytes_ = 0;
    replyLinesTooLong_ = false;
    // The progress function is asked also while nothing moves, so a stop is seen within about a second.
    const bool watched = stopRequested_ || observer_ != nullptr || downloadProgress_;
    Set(CURLOPT_NOPROGRESS, watched ? 0L : 1L);
    QElapsedTimer clock;
    clock.start();
    const CURLcode code = curl_easy_perform(handle_);
    const qint64 elapsedMs = clock.elapsed();
    // The observers are the caller's for this transfer only.
    observer_ = nullptr;
    downloadProgress_ = nullptr;
    uploadTotal_ = 0;
    // Causes noted by the callbacks go first, since libcurl's code would only say that a callback
    // aborted or a write failed.
    if (sourceFailure_)
        std::rethrow_exception(sourceFailure_);
    if (sinkFailure_)
        std::rethrow_exception(sinkFailure_);
    if (cancelled_)
        throw TransferCancelled();
    if (code != CURLE_OK)
        ThrowFailure(code, elapsedMs);
}

void CurlEasy::ThrowFailure(CURLcode code, qint64 elapsedMs) const
{
    const QString detail = (errorBuffer_[0] != '\0' ? QString::fromUtf8(errorBuffer_)
                                                    : QString::fromUtf8(curl_easy_strerror(code)))
                               .trimmed();
    // A body refused by WriteBody ends as a plain write error, so the flag is tested as well as
    // the code for an announced length.
    if (bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED)
        throw NetError(QStringLiteral("服务器的应答超过了 %1 的上限").arg(SizeText(bodyLimit_)));
    if (replyLinesTooLong_)
        throw NetError(QStringLiteral("服务器的应答行超过了 %1 的上限").arg(SizeText(ReplyLinesLimit)));
    if (code == CURLE_OPERATION_TIMEDOUT) {
        curl_off_t connectedAfter = 0;
        curl_easy_getinfo(handle_, CURLINFO_CONNECT_TIME_T, &connectedAfter);
        // The total is tested first because it can also run out while connecting. With a total of
        // 60000, 60010 ms elapsed is the total deadline; 20000 ms with no connect time is the
        // connect limit.
        if (times_.totalMs > 0 && elapsedMs >= times_.totalMs)
            throw NetError(
                QStringLiteral("服务器没有在 %1内完成应答：%2").arg(DurationText(times_.totalMs), detail));
        if (connectedAfter == 0)
            throw NetError(
                QStringLiteral("连接服务器超时（%1）：%2").arg(DurationText(times_.connectMs), detail));
        throw NetError(QStringLiteral("服务器在 %1内没有应答，或传输太慢（每秒不到 %2）：%3")
                           .arg(DurationText(times_.stallMs), SizeText(times_.minimumRate), detail));
    }
    throw NetError(detail);
}

long CurlEasy::ResponseCode() const
{
    long code = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

QByteArray PercentEncode(const QByteArray &value)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(value.size() * 3);
    for (const char c : value) {
        // char may be signed; as unsigned, byte 0xE9 gives the indexes 14 and 9 and so %E9. A
        // slash becomes %2F, which keeps it inside one path level.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out.append(c);
        } else {
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0F]);
        }
    }
    return out;
}

QString SizeText(qint64 bytes)
{
    // 1572864 is no whole number of MB, so it falls through to 1536 KB; 1500 is written out in
    // bytes.
    if (bytes >= 1048576 && bytes % 1048576 == 0)
        return QStringLiteral("%1 MB").arg(bytes / 1048576);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 字节").arg(bytes);
}

} // namespace net
