/*
 * Fetches the upgrader into a temporary file, fetches its signature, verifies the file and only
 * then renames it to the target. That order is what keeps an unverified program from getting the
 * target name. Every early return leaves the temporary file to its destructor, which deletes it. A
 * stop is tested after each transfer and again before keeping the file; it returns the same empty
 * text as success, so callers must consult their own flag.
 */
#include "mainwin/UpgraderDownload.h"

#include "platform/net/Http.h"
#include "platform/net/NetError.h"

#include <QFile>
#include <QTemporaryFile>

#include <algorithm>

#include <sodium.h>

namespace
{

const QString noUpdateText = QStringLiteral("暂无更新文件！");
const QString networkErrorText = QStringLiteral("网络错误或更新文件不存在！");

// Shared by both transfers, which differ only in address and size limit. Connecting may take 5
// seconds, the response 10 minutes.
net::HttpRequest DownloadRequest(const UpgraderDownloadRequest &request, const QString &url, qint64 limit)
{
    net::HttpRequest http;
    http.url = url;
    http.connectTimeout = std::chrono::milliseconds(5000);
    http.responseTimeout = std::chrono::milliseconds(600000);
    http.caFile = request.caFile;
    http.headers = {QStringLiteral("Accept: text/javascript, text/html, application/xml, text/xml"),
                    QStringLiteral("Accept-Charset: UTF-8"), QStringLiteral("Accept-Language: zh-CN")};
    http.replyLimit = limit;
    http.stillWanted = request.stillWanted;
    return http;
}

} // namespace

bool UpgraderSignatureValid(const QByteArray &file, const QByteArray &signature,
                            const QString &publicKeyBase64)
{
    // sodium_init answers 1 when the library is already set up, so calling it every time is fine;
    // only a negative result is a failure.
    if (sodium_init() < 0)
        return false;
    const QByteArray key = QByteArray::fromBase64(publicKeyBase64.trimmed().toLatin1());
    QByteArray raw = signature;
    // Length tells the two forms apart: 64 raw bytes are used as they are, while their base64 text
    // has 88 characters with padding.
    if (raw.size() != crypto_sign_BYTES)
        raw = QByteArray::fromBase64(signature.trimmed());
    // The verify call takes no length for key or signature and reads fixed sizes, so both must be
    // checked first.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || raw.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(raw.constData()),
                                       reinterpret_cast<const unsigned char *>(file.constData()),
                                       quint64(file.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData())) == 0;
}

QString DownloadUpgrader(const UpgraderDownloadRequest &request)
{
    const auto wanted = [&request] { return !request.stillWanted || request.stillWanted(); };
    // Removed up front, so a failed download does not leave an earlier upgrader under the target
    // name.
    if (QFile::exists(request.targetPath))
        QFile::remove(request.targetPath);

    // The program goes to a file of its own beside the target, removed unless it is kept.
    QTemporaryFile program(request.targetPath + QStringLiteral(".XXXXXX"));
    if (!program.open())
        return networkErrorText + program.errorString();
    // An announced 2097152 becomes the limit itself, an announced 200000000 is cut to 134217728,
    // and 0 means the ceiling alone applies.
    const qint64 limit =
        request.announcedSize > 0 ? std::min(request.announcedSize, UpgraderCeiling) : UpgraderCeiling;
    net::HttpRequest exe = DownloadRequest(request, request.exeUrl, limit);
    exe.bodySink = [&program](const char *data, qint64 size) {
        // A short write, as on a full disk, must raise an error, or the file would continue with a
        // gap.
        if (program.write(data, size) != size)
            throw net::NetError(program.errorString());
    };
    exe.progress = request.progress;
    const net::HttpResponse got = net::HttpGet(exe);
    // Tested before the transfer result, so that a stop is not reported as a network error.
    if (!wanted())
        return QString();
    if (!got.transferred)
        return networkErrorText + got.error;
    // Buffered bytes must reach the file before it is measured and mapped.
    if (!program.flush())
        return networkErrorText + program.errorString();
    const qint64 size = program.size();
    if (size == 0)
        return noUpdateText;

    const net::HttpResponse signature = net::HttpGet(
        DownloadRequest(request, request.exeUrl + QStringLiteral(".sig"), UpgraderSignatureLimit));
    if (!wanted())
        return QString();
    if (!signature.transferred)
        return networkErrorText + signature.error;
    // The file is checked where it lies, mapped rather than read into memory.
    uchar *mapped = program.map(0, size);
    if (mapped == nullptr)
        return networkErrorText + program.errorString();
    // fromRawData does not copy, so the mapping has to last until the verification has returned.
    const bool valid = UpgraderSignatureValid(
        QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size)), signature.body,
        request.publicKeyBase64);
    program.unmap(mapped);
    if (!valid)
        return noUpdateText;
    if (!wanted())
        return QString();

    // Set before the rename, so the target is executable from the moment it appears.
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!program.rename(request.targetPath))
        return networkErrorText + program.errorString();
    // The temporary file object follows the rename and would delete the target on return if this
    // stayed on.
    program.setAutoRemove(false);
    return QString();
}
