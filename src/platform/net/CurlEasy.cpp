#include "platform/net/CurlEasy.h"

#include "platform/net/NetError.h"
#include "platform/net/TlsTrust.h"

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

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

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
    VerifyPeers();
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

void CurlEasy::SetTimeouts(long connectMs, long stallMs)
{
    Set(CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    const long stallSeconds = std::max(1L, stallMs / 1000);
    Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    Set(CURLOPT_LOW_SPEED_TIME, stallSeconds);
    Set(CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
}

void CurlEasy::CollectBody(QByteArray *body)
{
    body_ = body;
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
    Set(CURLOPT_XFERINFOFUNCTION, &CurlEasy::Progress);
    Set(CURLOPT_XFERINFODATA, this);
    Set(CURLOPT_NOPROGRESS, 0L);
}

void CurlEasy::ObserveDownload(std::function<bool(qint64, qint64)> onProgress)
{
    downloadProgress_ = std::move(onProgress);
    Set(CURLOPT_XFERINFOFUNCTION, &CurlEasy::Progress);
    Set(CURLOPT_XFERINFODATA, this);
    Set(CURLOPT_NOPROGRESS, 0L);
}

size_t CurlEasy::WriteBody(char *data, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<CurlEasy *>(self);
    if (easy->body_ != nullptr)
        easy->body_->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

size_t CurlEasy::ReadHeader(char *data, size_t size, size_t count, void *self)
{
    auto *easy = static_cast<CurlEasy *>(self);
    if (easy->onLine_) {
        easy->pendingLine_.append(data, static_cast<qsizetype>(size * count));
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
    if (easy->observer_ != nullptr && easy->observer_->StopRequested()) {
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
    if (easy->downloadProgress_ && downNow > 0 &&
        !easy->downloadProgress_(downTotal > 0 ? qint64(downTotal) : -1, qint64(downNow))) {
        easy->cancelled_ = true;
        return 1;
    }
    if (easy->observer_ == nullptr)
        return 0;
    if (easy->observer_->StopRequested()) {
        easy->cancelled_ = true;
        return 1;
    }
    if (easy->uploadTotal_ > 0)
        easy->observer_->Report(static_cast<qint64>(upNow), easy->uploadTotal_);
    return 0;
}

void CurlEasy::Perform()
{
    errorBuffer_[0] = '\0';
    cancelled_ = false;
    sourceFailure_ = nullptr;
    pendingLine_.clear();
    const CURLcode code = curl_easy_perform(handle_);
    // The observers are the caller's for this transfer only.
    observer_ = nullptr;
    downloadProgress_ = nullptr;
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 1L);
    if (sourceFailure_)
        std::rethrow_exception(sourceFailure_);
    if (cancelled_)
        throw TransferCancelled();
    if (code != CURLE_OK) {
        const QString detail = errorBuffer_[0] != '\0' ? QString::fromUtf8(errorBuffer_)
                                                       : QString::fromUtf8(curl_easy_strerror(code));
        throw NetError(detail.trimmed());
    }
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

} // namespace net
