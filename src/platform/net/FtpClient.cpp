/*
 * Runs FTP requests over one kept libcurl handle, so that they can share a control connection. A
 * request builds a folder or file URL, calls Prepare to put the options back to their defaults,
 * changes the few it needs and performs the transfer. Reply lines collect in replyLines_, which
 * Prepare empties; Connect reads the feature list from them and Quote the last reply. Commands
 * travel as libcurl post-transfer quotes, where a leading star means that an error reply does not
 * fail the request.
 */
#include "platform/net/FtpClient.h"

#include "platform/net/CurlEasy.h"
#include "platform/net/NetError.h"

#include <QUrl>

#include <cctype>

namespace net
{

namespace
{

// The last line of a reply has a space after its code: "213 1234" matches, a continuing
// "211-Features" does not.
bool IsFinalReply(const QByteArray &line)
{
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ' ';
}

} // namespace

FtpFolder::FtpFolder(const QString &path)
{
    absolute = path.startsWith(QLatin1Char('/'));
    levels = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

FtpSession::FtpSession(FtpSettings settings)
    : settings_(std::move(settings)), curl_(std::make_unique<CurlEasy>())
{
    const QByteArray ace = QUrl::toAce(settings_.host);
    // The host is pasted into the URL, where these characters would end it or shift its meaning.
    if (ace.isEmpty() || ace.contains('/') || ace.contains('@') || ace.contains('?') || ace.contains('#'))
        throw NetError(QStringLiteral("ftp服务器地址无效"));
    if (settings_.port <= 0 || settings_.port > 65535)
        throw NetError(QStringLiteral("ftp服务器端口无效"));
    const QByteArray host = settings_.host.contains(QLatin1Char(':')) ? "[" + ace + "]" : ace;
    baseUrl_ = "ftp://" + host + ":" + QByteArray::number(settings_.port) + "/";
    user_ = settings_.username.toUtf8();
    password_ = settings_.password.toUtf8();
    curl_->OnReplyLine([this](const QByteArray &line) { replyLines_.append(line); });
    if (settings_.stop != nullptr)
        curl_->StopWhen([stop = settings_.stop] { return stop->load(); });
}

FtpSession::~FtpSession() = default;

QByteArray FtpSession::Encode(const QString &name) const
{
    // A line break would end the FTP command early and send the rest as another command.
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
        throw NetError(QStringLiteral("名称含有换行符：%1").arg(name.simplified()));
    return utf8Names_ ? name.toUtf8() : name.toLocal8Bit();
}

QByteArray FtpSession::FolderUrl(const FtpFolder &folder) const
{
    QByteArray url = baseUrl_;
    // A plain leading slash would leave the path relative to the login folder; %2F starts it at
    // the root. "/a b/c" becomes %2Fa%20b/c/, the last slash marking a folder.
    if (folder.absolute)
        url += "%2F";
    for (const QString &level : folder.levels)
        url += PercentEncode(Encode(level)) + "/";
    return url;
}

void FtpSession::Prepare(const QByteArray &url)
{
    // The handle keeps the options of the previous request: every request sets all of them.
    curl_->Set(CURLOPT_URL, url.constData());
    curl_->Set(CURLOPT_USERNAME, user_.constData());
    curl_->Set(CURLOPT_PASSWORD, password_.constData());
    curl_->Set(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_->Set(CURLOPT_FTP_USE_EPSV, 1L);
    curl_->Set(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_->Set(CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    curl_->Set(CURLOPT_NOBODY, 0L);
    curl_->Set(CURLOPT_UPLOAD, 0L);
    curl_->Set(CURLOPT_APPEND, 0L);
    curl_->Set(CURLOPT_DIRLISTONLY, 0L);
    curl_->Set(CURLOPT_POSTQUOTE, static_cast<curl_slist *>(nullptr));
    curl_->SetTimes({settings_.connectTimeoutMs, settings_.replyTimeoutMs, settings_.requestTimeoutMs,
                     settings_.minimumRate});
    curl_->CollectBody(nullptr, 0); // only a listing brings a body
    replyLines_.clear();
}

void FtpSession::Connect()
{
    CurlList commands;
    commands.Append("*FEAT");
    Prepare(baseUrl_);
    curl_->Set(CURLOPT_NOBODY, 1L);
    curl_->Set(CURLOPT_POSTQUOTE, commands.get());
    curl_->Perform();
    features_.clear();
    bool inFeatures = false;
    for (const QByteArray &line : std::as_const(replyLines_)) {
        if (line.startsWith("211-")) {
            inFeatures = true;
        } else if (inFeatures && line.startsWith(' ')) {
            // For " REST STREAM" both REST and REST STREAM are stored, so callers can ask for
            // either. Lines with a leading space count only between "211-" and "211 ".
            const QByteArray feature = line.trimmed();
            features_.insert(QString::fromLatin1(feature.left(feature.indexOf(' '))).toUpper());
            features_.insert(QString::fromLatin1(feature).toUpper());
        } else if (line.startsWith("211 ")) {
            inFeatures = false;
        }
    }
}

bool FtpSession::FeatureListed(const QString &feature) const
{
    return features_.contains(feature.toUpper());
}

FtpReply FtpSession::Quote(const FtpFolder &folder, const QList<QByteArray> &commands)
{
    CurlList list;
    for (const QByteArray &command : commands)
        list.Append(command);
    Prepare(FolderUrl(folder));
    curl_->Set(CURLOPT_NOBODY, 1L);
    // libcurl keeps the pointer without copying the list, so the list must live through Perform;
    // the next Prepare takes the pointer out.
    curl_->Set(CURLOPT_POSTQUOTE, list.get());
    curl_->Perform();
    FtpReply reply;
    // Replies to entering the folder come earlier in the list, so the search runs from the end;
    // with no final line the code stays 0.
    for (auto it = replyLines_.crbegin(); it != replyLines_.crend(); ++it) {
        if (IsFinalReply(*it)) {
            reply.code = it->left(3).toInt();
            reply.text = *it;
            break;
        }
    }
    return reply;
}

FtpReply FtpSession::Command(const FtpFolder &folder, const QString &command)
{
    return Quote(folder, {"*" + Encode(command)});
}

void FtpSession::EnsureFolder(const FtpFolder &folder)
{
    Prepare(FolderUrl(folder));
    curl_->Set(CURLOPT_NOBODY, 1L);
    // With RETRY libcurl tries to enter a folder again even if making it failed, as when another
    // client made it meanwhile.
    curl_->Set(CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    curl_->Perform();
}

QStringList FtpSession::ListNames(const FtpFolder &folder)
{
    QByteArray listing;
    Prepare(FolderUrl(folder));
    curl_->Set(CURLOPT_DIRLISTONLY, 1L);
    curl_->CollectBody(&listing, settings_.listingLimit);
    curl_->Perform();
    // The sink points at the local listing, so it is replaced before that goes out of scope.
    curl_->CollectBody(nullptr, 0);
    QStringList names;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names.append(utf8Names_ ? QString::fromUtf8(line) : QString::fromLocal8Bit(line));
    }
    return names;
}

qint64 FtpSession::Size(const FtpFolder &folder, const QString &name)
{
    // The size can depend on the transfer type, so binary is set first; having no star, a refused
    // TYPE raises NetError. A reply of "213 1234" gives 1234.
    const FtpReply reply = Quote(folder, {"TYPE I", "*SIZE " + Encode(name)});
    if (reply.code != 213)
        return -1;
    bool ok = false;
    const qint64 size = reply.text.mid(4).trimmed().toLongLong(&ok);
    return ok ? size : -1;
}

void FtpSession::Upload(const FtpFolder &folder, const QString &name, qint64 total,
                        const std::function<size_t(char *, size_t)> &source, bool append,
                        const TransferObserver &observer)
{
    Prepare(FolderUrl(folder) + PercentEncode(Encode(name)));
    curl_->Set(CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    curl_->Set(CURLOPT_UPLOAD, 1L);
    curl_->Set(CURLOPT_APPEND, append ? 1L : 0L);
    curl_->Set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(total));
    curl_->UploadFrom(source);
    curl_->Observe(observer, total);
    curl_->Perform();
}

void FtpSession::Rename(const FtpFolder &folder, const QString &from, const QString &to)
{
    // Without stars, a refused RNFR raises NetError before RNTO is sent.
    Quote(folder, {"RNFR " + Encode(from), "RNTO " + Encode(to)});
}

void FtpSession::Delete(const FtpFolder &folder, const QString &name)
{
    // The reply is dropped, so returning does not tell whether a file was removed.
    Quote(folder, {"*DELE " + Encode(name)});
}

} // namespace net
