/*
 * Submits one mail through a curl handle made for that call alone. The message is opened before
 * the transfer starts, so a refused header value or an attachment that cannot be opened fails
 * without contacting the server. During the transfer two callbacks share state: one notes the
 * login and refusals from the server's reply lines, the other hands out message bytes only once
 * the login has been noted.
 */
#include "platform/net/SmtpClient.h"

#include "platform/net/CurlEasy.h"
#include "platform/net/MimeMessage.h"
#include "platform/net/NetError.h"

#include <QUrl>

namespace net
{

namespace
{

constexpr int ImplicitTlsPort = 465;

QByteArray HostForUrl(const QString &host)
{
    // toAce turns an international name into its ASCII form and returns nothing for one it cannot
    // convert. The refused characters would end the host part of the URL or, with '@', make what
    // precedes it a user name.
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty() || ace.contains('/') || ace.contains('@') || ace.contains('?') || ace.contains('#'))
        throw NetError(QStringLiteral("邮件服务器地址无效"));
    return host.contains(QLatin1Char(':')) ? "[" + ace + "]" : ace;
}

} // namespace

void SendMail(const SmtpSettings &settings, MimeMessage &message, const TransferObserver &observer)
{
    if (settings.username.isEmpty())
        throw NetError(QStringLiteral("没有发件邮箱，无法登录邮件服务器"));
    if (settings.port <= 0 || settings.port > 65535)
        throw NetError(QStringLiteral("邮件服务器端口无效"));
    message.Open();

    CurlEasy curl;
    const bool implicitTls = settings.port == ImplicitTlsPort;
    const QByteArray url = (implicitTls ? "smtps://" : "smtp://") + HostForUrl(settings.host) + ":" +
                           QByteArray::number(settings.port);
    curl.Set(CURLOPT_URL, url.constData());
    curl.Set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl.Set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    const QByteArray user = settings.username.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    curl.Set(CURLOPT_USERNAME, user.constData());
    curl.Set(CURLOPT_PASSWORD, password.constData());
    curl.SetTimes(
        {settings.connectTimeoutMs, settings.replyTimeoutMs, settings.totalTimeoutMs, settings.minimumRate});

    const QByteArray from = "<" + message.fromAddress + ">";
    curl.Set(CURLOPT_MAIL_FROM, from.constData());
    // curl does not copy this list, so it has to stay alive until Perform returns.
    CurlList recipients;
    for (const QByteArray &recipient : message.recipients)
        recipients.Append("<" + recipient + ">");
    curl.Set(CURLOPT_MAIL_RCPT, recipients.get());
    curl.CollectBody(nullptr, 0); // a submission brings no body

    // The server's replies tell whether the login took place (235) and carry the reason of a refusal.
    bool loggedIn = false;
    // Holds the latest 4xx or 5xx line; a later positive reply does not clear it.
    QByteArray lastRefusal;
    curl.OnReplyLine([&](const QByteArray &line) {
        if (line.startsWith("235"))
            loggedIn = true;
        else if (line.size() >= 3 && (line[0] == '4' || line[0] == '5'))
            lastRefusal = line;
    });
    curl.UploadFrom([&](char *buffer, size_t size) -> size_t {
        // curl goes on without a login when the server offers none: stop before any data is sent.
        if (!loggedIn)
            throw NetError(QStringLiteral("邮件服务器没有进行登录验证，邮件未发送"));
        return message.Read(buffer, size);
    });
    curl.Set(CURLOPT_UPLOAD, 1L);
    // The size is known only because Open has already laid out the message.
    curl.Set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.Size()));
    curl.Observe(observer, message.Size());
    try {
        // A cancellation is a NetError too, so it must be caught first to keep its type and get no
        // server text added.
        curl.Perform();
    } catch (const TransferCancelled &) {
        throw;
    } catch (const NetError &error) {
        if (lastRefusal.isEmpty())
            throw;
        throw NetError(error.Message() + QStringLiteral(" (") + QString::fromUtf8(lastRefusal) +
                       QLatin1Char(')'));
    }
}

} // namespace net
