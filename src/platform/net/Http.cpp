/*
 * Performs one blocking HTTP GET on a fresh curl handle and reports the outcome in the response.
 * Stops and failures raised as NetError end up in its error text instead of reaching the caller.
 * An HTTP error status such as 404 still counts as transferred, so callers must look at the status
 * too.
 */
#include "platform/net/Http.h"

#include "platform/net/CurlEasy.h"
#include "platform/net/NetError.h"

#include <optional>

namespace net
{

HttpResponse HttpGet(const HttpRequest &request)
{
    HttpResponse response;
    // Built inside the try so that a failed setup is reported like other errors, yet declared
    // outside so the status can be read after a failure.
    std::optional<CurlEasy> curl;
    try {
        curl.emplace();
        const QByteArray url = request.url.toUtf8();
        const QByteArray agent = request.userAgent.toUtf8();
        const QByteArray caFile = request.caFile.toLocal8Bit();
        CurlList headers;
        for (const QString &header : request.headers)
            headers.Append(header.toUtf8());

        curl->Set(CURLOPT_URL, url.constData());
        curl->Set(CURLOPT_PROTOCOLS_STR, "http,https");
        curl->Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl->Set(CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl->Set(CURLOPT_MAXREDIRS, 10L);
        curl->Set(CURLOPT_COOKIEFILE, ""); // cookies live as long as this transfer
        const long totalMs = long(request.responseTimeout.count());
        // The same time serves as stall limit and as total deadline.
        curl->SetTimes({long(request.connectTimeout.count()), totalMs, totalMs, 1});
        if (!caFile.isEmpty())
            curl->Set(CURLOPT_CAINFO, caFile.constData());
        if (!agent.isEmpty())
            curl->Set(CURLOPT_USERAGENT, agent.constData());
        if (headers.get() != nullptr)
            curl->Set(CURLOPT_HTTPHEADER, headers.get());
        if (request.bodySink)
            curl->StreamBody(request.bodySink, request.replyLimit);
        else
            curl->CollectBody(&response.body, request.replyLimit);
        if (request.stillWanted)
            curl->StopWhen([&request] { return !request.stillWanted(); });
        if (request.progress)
            curl->ObserveDownload(request.progress);
        curl->Perform();
        response.status = curl->ResponseCode();
        response.transferred = true;
    } catch (const TransferCancelled &cancelled) {
        response.cancelled = true;
        response.error = cancelled.Message();
    } catch (const NetError &error) {
        response.error = error.Message();
    }
    if (!response.transferred) {
        if (curl)
            response.status = curl->ResponseCode();
        // A partial body is dropped but the status stays, for example 200 when the body passed its
        // limit; bytes already given to bodySink are not taken back.
        response.body.clear();
    }
    return response;
}

} // namespace net
