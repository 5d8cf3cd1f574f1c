#pragma once

#include "platform/net/TransferObserver.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace net
{

class CurlEasy;

struct FtpSettings {
    QString host;
    int port = 21;
    QString username;
    QString password;
    long connectTimeoutMs = 10000;
    long replyTimeoutMs = 60000;    // longest wait for a reply, and longest stall of a transfer
    long requestTimeoutMs = 600000; // a whole command, listing or upload, connecting included
    long minimumRate = 1;           // bytes a second below which a transfer counts as stalled
    qint64 listingLimit = 1048576;  // most bytes of a listing
    // Set from another thread, it ends the call under way and every later one (TransferCancelled).
    const std::atomic<bool> *stop = nullptr;
};

struct FtpReply {
    int code = 0;
    QByteArray text; // the last line of the reply
};

// A remote folder below the login folder ("a/b/c"), or from the root when it starts with "/".
// Empty levels are skipped, so "a//b/" is "a/b".
struct FtpFolder {
    explicit FtpFolder(const QString &path = QString());
    bool absolute = false;
    QStringList levels;
};

// One FTP control connection, kept open from Connect to the end of the object. Explicit FTPS (AUTH
// TLS) is used when the server offers it, with the certificate verified; otherwise plain FTP.
// Passive mode and binary transfers. Every call raises NetError on a failure of the connection, an
// error reply that it does not report itself, a listing past its limit or a call past its time.
class FtpSession
{
  public:
    explicit FtpSession(FtpSettings settings);
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Connects, logs in and reads the server's feature list.
    void Connect();
    // Whether the feature reply listed the feature (compared without case), e.g. "UTF8".
    bool FeatureListed(const QString &feature) const;
    // Names go to the server in UTF-8 (true) or in the system's local 8-bit encoding (false).
    void SetUtf8Names(bool utf8) { utf8Names_ = utf8; }

    // Sends one command in the folder and returns its reply, whatever its code.
    FtpReply Command(const FtpFolder &folder, const QString &command);
    // Enters the folder, making each missing level on the way one at a time.
    void EnsureFolder(const FtpFolder &folder);
    // The names of the folder's entries (NLST).
    QStringList ListNames(const FtpFolder &folder);
    // The size the server reports for the file (SIZE), or -1 when it reports none.
    qint64 Size(const FtpFolder &folder, const QString &name);
    // Stores (or appends to) the file from source, which fills a buffer and returns the bytes it
    // put there (0 at the end), total bytes in all. Missing folder levels are made on the way.
    void Upload(const FtpFolder &folder, const QString &name, qint64 total,
                const std::function<size_t(char *, size_t)> &source, bool append,
                const TransferObserver &observer);
    // Renames a file of the folder, replacing a file of the new name where the server allows it.
    void Rename(const FtpFolder &folder, const QString &from, const QString &to);
    // Deletes a file of the folder; a missing file is no failure.
    void Delete(const FtpFolder &folder, const QString &name);

  private:
    QByteArray Encode(const QString &name) const;
    QByteArray FolderUrl(const FtpFolder &folder) const;
    void Prepare(const QByteArray &url);
    FtpReply Quote(const FtpFolder &folder, const QList<QByteArray> &commands);

    FtpSettings settings_;
    std::unique_ptr<CurlEasy> curl_;
    QByteArray baseUrl_;
    QByteArray user_;
    QByteArray password_;
    QSet<QString> features_;
    bool utf8Names_ = true;
    QList<QByteArray> replyLines_;
};

} // namespace net
