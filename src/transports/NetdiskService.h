#pragma once

#include "transports/TransportCommon.h"

#include "platform/net/HttpClient.h"

#include <QString>

namespace transports
{

inline constexpr qint64 NetdiskBlockSize = 4194304;

// Most bytes of a reply of the service: its replies are short JSON objects.
inline constexpr qint64 NetdiskReplyLimit = 262144;

// The netdisk account and the service's addresses: the members of [Baidu_NetDisk_Cfg] and the
// application's settings of [Baidu_NetDisk_App]. The token service replaces the four token members.
struct NetdiskAccount {
    QString code;         // B_N_code, the authorisation code the operator pasted
    QString folder;       // B_N_folder, below the app folder; may be empty
    QString accessToken;  // B_N_access_token
    QString refreshToken; // B_N_refresh_token
    int expiresIn = 0;    // B_N_expires_in, seconds (stored only)
    QString tokenDate;    // B_N_date_token, "yyyy-mm-dd hh:mm:ss" local time
    QString appKey;       // the application's client id
    QString secretKey;    // the application's client secret
    QString oauthSite = QStringLiteral("https://openapi.baidu.com"); // token endpoint's scheme and host
    QString fileApiSite = QStringLiteral("https://pan.baidu.com");   // precreate and create
    QString uploadSite = QStringLiteral("https://d.pcs.baidu.com");  // block uploads
    QByteArray userAgent = "pan.baidu.com";
    // Requests (token, precreate, create, text downloads): connecting, then their whole reply.
    long requestConnectTimeoutMs = 5000;
    long requestReplyTimeoutMs = 30000;
    // Block uploads: a block with its reply within blockTimeoutMs, cut when it moves slower than a
    // whole block in that time for blockStallTimeoutMs on end (a trickling server).
    long blockTimeoutMs = 3000000;
    long blockStallTimeoutMs = 300000;
};

// The netdisk sender's working values, kept by the data module between calls.
struct NetdiskTransferState {
    int fileNo = 0;
    QString localFile;
    QString remotePath;
    qint64 fileSize = 0;
    int blockIndex = 0;
    int blockCount = 0;
    QString uploadId;
    QString blockMd5;
};

// The two HTTP clients of one netdisk run: requests (token, precreate, create, text downloads) and
// block uploads, each with its own time-outs, both replies within NetdiskReplyLimit. A stop flag, when
// given, ends the request under way and every later one.
struct NetdiskClients {
    explicit NetdiskClients(const NetdiskAccount &account, const std::atomic<bool> *stop = nullptr);
    net::HttpClient requests;
    net::HttpClient blocks;
};

// One GET; the body decoded as UTF-8 whatever the status. A failed exchange is written to the
// error log (S_10002) and gives the empty text.
QString HttpGetText(NetdiskClients &clients, const net::HttpAddress &address);

// MD5 of the file's bytes as 32 lower-case hexadecimal digits. Raises std::runtime_error when the
// file cannot be opened or read.
QString HashFileLower(const QString &path);

// Gets tokens with the authorisation code (selector 0) or the refresh token (any other selector)
// from "/oauth/2.0/token" on the account's OAuth site. On success the account's four token members
// are replaced and written to config.ini of the program folder (the tokens protected) and the
// result is empty; otherwise a text beginning with "获取Token失败！".
QString GetNetdiskToken(NetdiskAccount &account, NetdiskClients &clients, int selector);

} // namespace transports
