#pragma once
// Download of the upgrader program: GET of UpdateExeUrl and of its detached Ed25519 signature
// (UpdateExeUrl + ".sig", 64 bytes raw or in base64). The program is written to a temporary file beside
// UpgraderPath as it arrives, never held in memory, and becomes UpgraderPath (mode 0700) only when the
// signature checks against the configured public key; nothing unchecked is ever kept.

#include <QByteArray>
#include <QString>

#include <functional>

// Most bytes of an upgrader, whatever the manifest announces.
inline constexpr qint64 UpgraderCeiling = 134217728;
// Most bytes of its signature file.
inline constexpr qint64 UpgraderSignatureLimit = 4096;

struct UpgraderDownloadRequest {
    QString exeUrl;
    QString targetPath;
    QString publicKeyBase64;
    QString caFile;
    // The upgrader's size as the manifest announces it; 0 when it names none. A larger body is refused.
    qint64 announcedSize = 0;
    // Asked about once a second from the start of each transfer (also while the site sends nothing)
    // and before the file is kept; false stops the download.
    std::function<bool()> stillWanted;
    // The announced length (-1 when unknown) and the bytes received so far.
    std::function<void(qint64 total, qint64 received)> progress;
};

// Empty on success; "暂无更新文件！" for an empty body, a missing or wrong signature;
// "网络错误或更新文件不存在！" followed by the error for a failed transfer (a body past the announced size or
// UpgraderCeiling among them, named in the error) or a file that cannot be written.
// A stopped download writes nothing and answers empty.
QString DownloadUpgrader(const UpgraderDownloadRequest &request);

// Whether `signature` (64 bytes raw, or base64 text of them) signs `file` for the base64 public key.
bool UpgraderSignatureValid(const QByteArray &file, const QByteArray &signature,
                            const QString &publicKeyBase64);
