/*
 * Runs GET and multipart POST requests over one curl handle that lives as long as the client, so
 * cookies from one reply are there for later requests. Each request goes through Prepare, which
 * sets the address, the limits and the reply buffer, and then gets its headers and, for a form,
 * its body before Perform runs the transfer. The handle refers to the header list and the form
 * without owning them, so they are detached once Perform returns.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/CurlEasy.h"
#include "platform/net/NetError.h"

namespace net
{

namespace
{

// A multipart form, freed with its owner.
class CurlMime
{
  public:
    explicit CurlMime(CURL *curl) : mime_(curl_mime_init(curl))
    {
        if (mime_ == nullptr)
            throw NetError(QStringLiteral("内存不足"));
    }
    ~CurlMime() { curl_mime_free(mime_); }
    CurlMime(const CurlMime &) = delete;
    CurlMime &operator=(const CurlMime &) = delete;

    // curl copies the name and the value, so the part need not outlive this call. The value goes
    // in with its size and may hold zero bytes; the name ends at its first zero byte.
    void Add(const FormPart &part)
    {
        curl_mimepart *field = curl_mime_addpart(mime_);
        if (field == nullptr || curl_mime_name(field, part.name.constData()) != CURLE_OK ||
            curl_mime_data(field, part.value.constData(), static_cast<size_t>(part.value.size())) != CURLE_OK)
            throw NetError(QStringLiteral("内存不足"));
        // A file name turns the field into a file part. The type is set explicitly because curl
        // would otherwise derive one from the name's extension.
        if (!part.fileName.isEmpty() && (curl_mime_filename(field, part.fileName.constData()) != CURLE_OK ||
                                         curl_mime_type(field, "application/octet-stream") != CURLE_OK))
            throw NetError(QStringLiteral("内存不足"));
    }
    curl_mime *get() const { return mime_; }

  private:
    curl_mime *mime_;
};

} // namespace

// Only query names and values are encoded; base and path are taken as they are. The pairs a=1 and
// b=x&y give "?a=1&b=x%26y".
QByteArray HttpAddress::Encoded() const
{
    QByteArray url = base.toUtf8() + path.toUtf8();
    for (qsizetype i = 0; i < query.size(); ++i) {
        url += i == 0 ? '?' : '&';
        url += PercentEncode(query[i].first.toUtf8()) + "=" + PercentEncode(query[i].second.toUtf8());
    }
    return url;
}

HttpClient::HttpClient(HttpSettings settings)
    : settings_(std::move(settings)), curl_(std::make_unique<CurlEasy>())
{
    curl_->Set(CURLOPT_COOKIEFILE, ""); // cookies kept in memory for this client
    // The lambda copies the pointer, not the flag, so the flag must outlive this client.
    if (settings_.stop != nullptr)
        curl_->StopWhen([stop = settings_.stop] { return stop->load(); });
}

// Defined here because unique_ptr needs the complete CurlEasy to delete it, and the header only
// declares that class.
HttpClient::~HttpClient() = default;

void HttpClient::Prepare(const HttpAddress &address, QByteArray &body)
{
    const QByteArray url = address.Encoded();
    // The check is case-sensitive and runs before any option of the handle is changed.
    if (!url.startsWith("https://") && !url.startsWith("http://"))
        throw NetError(QStringLiteral("地址无效：只支持 http 和 https"));
    curl_->Set(CURLOPT_URL, url.constData());
    curl_->Set(CURLOPT_PROTOCOLS_STR, "http,https");
    curl_->Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_->Set(CURLOPT_FOLLOWLOCATION, 1L);
    curl_->Set(CURLOPT_MAXREDIRS, static_cast<long>(settings_.maxRedirects));
    curl_->Set(CURLOPT_USERAGENT, settings_.userAgent.constData());
    curl_->SetTimes({settings_.connectTimeoutMs, settings_.stallTimeoutMs, settings_.totalTimeoutMs,
                     settings_.minimumRate});
    curl_->CollectBody(&body, settings_.replyLimit);
}

void HttpClient::AppendHeaders(CurlList &headers) const
{
    headers.Append("Accept: " + settings_.accept);
    headers.Append("Accept-Charset: UTF-8");
    headers.Append("Accept-Language: " + settings_.acceptLanguage);
}

HttpReply HttpClient::Get(const HttpAddress &address)
{
    HttpReply reply;
    Prepare(address, reply.body);
    CurlList headers;
    AppendHeaders(headers);
    curl_->Set(CURLOPT_HTTPHEADER, headers.get());
    // Puts the handle back to GET after an earlier form.
    curl_->Set(CURLOPT_HTTPGET, 1L);
    curl_->Perform();
    curl_->Set(CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
    reply.status = curl_->ResponseCode();
    return reply;
}

HttpReply HttpClient::PostForm(const HttpAddress &address, const QList<FormPart> &parts,
                               const TransferObserver &observer)
{
    HttpReply reply;
    Prepare(address, reply.body);
    CurlList headers;
    AppendHeaders(headers);
    headers.Append("Expect:"); // no 100-continue round trip before each block
    curl_->Set(CURLOPT_HTTPHEADER, headers.get());
    CurlMime form(curl_->get());
    // Counts the values only, not the boundaries and part headers that curl adds around them.
    qint64 total = 0;
    for (const FormPart &part : parts) {
        form.Add(part);
        total += part.value.size();
    }
    curl_->Set(CURLOPT_MIMEPOST, form.get());
    curl_->Observe(observer, total);
    // The form and the list are destroyed when this function is left, also by an exception, while
    // the handle lives on. Both paths therefore clear the two pointers first.
    try {
        curl_->Perform();
    } catch (...) {
        curl_->Set(CURLOPT_MIMEPOST, static_cast<curl_mime *>(nullptr));
        curl_->Set(CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
        throw;
    }
    curl_->Set(CURLOPT_MIMEPOST, static_cast<curl_mime *>(nullptr));
    curl_->Set(CURLOPT_HTTPHEADER, static_cast<curl_slist *>(nullptr));
    reply.status = curl_->ResponseCode();
    return reply;
}

} // namespace net
