/*
 * Provides what the netdisk upload needs around the transfer itself: two HTTP clients with
 * different limits, a GET that yields text, a file digest and the token request. GetNetdiskToken
 * asks through HttpGetText, checks the reply completely, and then updates first the account in
 * memory and after it the ini file. Later requests read the token from the account, so it must
 * have run successfully before uploads when no valid token is stored.
 */
#include "transports/NetdiskService.h"

#include "base/Globals.h"
#include "base/OutsideText.h"
#include "platform/json/OrderedJson.h"
#include "platform/net/NetError.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace transports
{

namespace
{

// Limits for the short requests. The total is the sum of both waits: 10 s to connect and 30 s for
// the reply allow 40 s for the whole request. The stop flag is passed on as a pointer, so it has
// to outlive the clients.
net::HttpSettings RequestSettings(const NetdiskAccount &account, const std::atomic<bool> *stop)
{
    net::HttpSettings settings;
    settings.userAgent = account.userAgent;
    settings.connectTimeoutMs = account.requestConnectTimeoutMs;
    settings.stallTimeoutMs = account.requestReplyTimeoutMs;
    settings.totalTimeoutMs = account.requestConnectTimeoutMs + account.requestReplyTimeoutMs;
    settings.replyLimit = NetdiskReplyLimit;
    settings.stop = stop;
    return settings;
}

// Starts from the request settings, so user agent, reply limit and stop flag are shared, and
// replaces the time limits with those for blocks.
net::HttpSettings BlockSettings(const NetdiskAccount &account, const std::atomic<bool> *stop)
{
    net::HttpSettings settings = RequestSettings(account, stop);
    settings.connectTimeoutMs = account.blockTimeoutMs;
    settings.stallTimeoutMs = account.blockStallTimeoutMs;
    // Also determines the minimum rate below: 120000 ms for a 4 MiB block give 4194304000 / 120000
    // = 34952 bytes per second. A timeout of 0 is raised to 1 before the division.
    settings.totalTimeoutMs = account.blockTimeoutMs;
    // The pace at which a whole block just makes its time.
    settings.minimumRate =
        std::max<long>(1, long(NetdiskBlockSize * 1000 / std::max(1L, account.blockTimeoutMs)));
    return settings;
}

// Begins each failure text of GetNetdiskToken. Success is the empty text, which is how the caller
// tells the two apart.
const QString TokenFailure = QStringLiteral("获取Token失败！");
const QString Details = QStringLiteral("详细信息：");

// The text of a member the success or error reply must have.
QString RequiredText(const json::Value &reply, const QString &name)
{
    const json::Value *member = reply.Find(name);
    if (member == nullptr)
        throw std::runtime_error(QStringLiteral("应答中缺少 %1").arg(name).toStdString());
    return member->Text();
}

} // namespace

// The account's limits are read once, here; changing them afterwards does not affect clients
// already made.
NetdiskClients::NetdiskClients(const NetdiskAccount &account, const std::atomic<bool> *stop)
    : requests(RequestSettings(account, stop)), blocks(BlockSettings(account, stop))
{
}

// A network failure gives an empty text, the same as an empty body, and its reason goes to the
// log. GetNetdiskToken then fails at parsing, so its text does not name the network error.
QString HttpGetText(NetdiskClients &clients, const net::HttpAddress &address)
{
    try {
        return QString::fromUtf8(clients.requests.Get(address).body);
    } catch (const net::NetError &error) {
        WriteTransportLog(error.Message(), logcode::NetdiskDownload);
        return QString();
    }
}

// Hashes the file as a stream instead of loading it whole. Unlike HttpGetText it throws when the
// file cannot be opened or read, so callers have to catch.
QString HashFileLower(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString()).toStdString());
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString()).toStdString());
    return QString::fromLatin1(hash.result().toHex());
}

QString GetNetdiskToken(NetdiskAccount &account, NetdiskClients &clients, int selector)
{
    net::HttpAddress address{account.oauthSite, QStringLiteral("/oauth/2.0/token"), {}};
    // 0 trades the authorisation code for tokens; any other value uses the stored refresh token.
    if (selector == 0)
        address.query = {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                         {QStringLiteral("code"), account.code},
                         {QStringLiteral("client_id"), account.appKey},
                         {QStringLiteral("client_secret"), account.secretKey},
                         {QStringLiteral("redirect_uri"), QStringLiteral("oob")}};
    else
        address.query = {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                         {QStringLiteral("refresh_token"), account.refreshToken},
                         {QStringLiteral("client_id"), account.appKey},
                         {QStringLiteral("client_secret"), account.secretKey}};
    try {
        const QString replyText = HttpGetText(clients, address);
        const std::optional<json::Value> reply = json::Parse(replyText.toUtf8());
        if (!reply || !reply->IsObject())
            return TokenFailure + Details + PeerText(replyText, logcode::NetdiskToken);
        if (const json::Value *token = reply->Find(QStringLiteral("access_token"))) {
            if (token->Text().isEmpty())
                return TokenFailure + QStringLiteral("Token为空！");
            // All three values are read and checked before the account changes. A reply that lacks
            // one of them, or whose expires_in is no integer or too large for int, throws here and
            // leaves the old tokens in memory and in the ini file.
            const QString accessToken = token->Text();
            const QString refreshToken = RequiredText(*reply, QStringLiteral("refresh_token"));
            bool isNumber = false;
            const int expiresIn = RequiredText(*reply, QStringLiteral("expires_in")).toInt(&isNumber);
            if (!isNumber)
                throw std::runtime_error("应答中的 expires_in 不是整数");
            account.accessToken = accessToken;
            account.refreshToken = refreshToken;
            account.expiresIn = expiresIn;
            // Written in the format UploadBackupNetdisk tries first when it works out the token's
            // age.
            account.tokenDate = os::CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

            os::IniFile ini(ConfigIniPath());
            const QString section = QStringLiteral("Baidu_NetDisk_Cfg");
            // Both tokens go through WriteProtectedString, while lifetime and date are ordinary
            // entries, so code reading them back must treat the two kinds differently.
            os::WriteProtectedString(ini, section, QStringLiteral("B_N_access_token"), account.accessToken);
            os::WriteProtectedString(ini, section, QStringLiteral("B_N_refresh_token"), account.refreshToken);
            ini.WriteInteger(section, QStringLiteral("B_N_expires_in"), account.expiresIn);
            ini.WriteString(section, QStringLiteral("B_N_date_token"), account.tokenDate);
            return QString();
        }
        // Joined as error[description], for example "invalid_grant[code expired]". If
        // error_description is missing, RequiredText throws and the catch below reports the
        // missing member instead.
        if (const json::Value *error = reply->Find(QStringLiteral("error")))
            return TokenFailure + Details +
                   PeerText(error->Text() + QLatin1Char('[') +
                                RequiredText(*reply, QStringLiteral("error_description")) + QLatin1Char(']'),
                            logcode::NetdiskToken);
        // An object with neither access_token nor error is reported with its whole text.
        return TokenFailure + Details + PeerText(replyText, logcode::NetdiskToken);
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        WriteTransportLog(message, logcode::NetdiskToken);
        return TokenFailure + Details + ShortenedText(message);
    }
}

} // namespace transports
