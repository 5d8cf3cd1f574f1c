#pragma once
// Download of the upgrader program: GET of UpdateExeUrl and of its detached Ed25519 signature
// (UpdateExeUrl + ".sig", 64 bytes raw or in base64). The program is written to UpgraderPath (mode 0700)
// only when the signature checks against the configured public key; nothing unchecked is ever kept.

#include <QByteArray>
#include <QString>

#include <functional>

struct UpgraderDownloadRequest {
    QString exeUrl;
    QString targetPath;
    QString publicKeyBase64;
    QString caFile;
    // Asked at every block received and before the file is written; false stops the download.
    std::function<bool()> stillWanted;
    // The announced length (-1 when unknown) and the bytes received so far.
    std::function<void(qint64 total, qint64 received)> progress;
};

// Empty on success; "暂无更新文件！" for an empty body, a missing or wrong signature;
// "网络错误或更新文件不存在！" followed by the error for a failed transfer or a file that cannot be written.
// A stopped download writes nothing and answers empty.
QString DownloadUpgrader(const UpgraderDownloadRequest &request);

// Whether `signature` (64 bytes raw, or base64 text of them) signs `file` for the base64 public key.
bool UpgraderSignatureValid(const QByteArray &file, const QByteArray &signature,
                            const QString &publicKeyBase64);
