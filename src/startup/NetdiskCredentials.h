#pragma once
// The program's application credentials at the netdisk service: settings of their own section
// ([Baidu_NetDisk_App]) that the vendor supplies; the secret ones are stored protected.
//
// Threads: read once by the data module at start-up, before any worker exists, and never written
// afterwards; any thread reads them.

#include <QString>

struct TNetdiskCredentials {
    QString AppId;
    QString AppKey;
    QString SecretKey;
    QString SignKey;
    // The service's addresses (scheme and host) and the User-Agent of its requests.
    QString OAuthSite;
    QString FileApiSite;
    QString UploadSite;
    QString UserAgent;

    static TNetdiskCredentials Load(const QString &configPath);
};
