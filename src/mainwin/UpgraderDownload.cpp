#include "mainwin/UpgraderDownload.h"

#include "platform/net/Http.h"

#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace
{

const QString noUpdateText = QStringLiteral("暂无更新文件！");
const QString networkErrorText = QStringLiteral("网络错误或更新文件不存在！");

net::HttpRequest DownloadRequest(const UpgraderDownloadRequest &request, const QString &url)
{
    net::HttpRequest http;
    http.url = url;
    http.connectTimeout = std::chrono::milliseconds(5000);
    http.responseTimeout = std::chrono::milliseconds(600000);
    http.caFile = request.caFile;
    http.headers = {QStringLiteral("Accept: text/javascript, text/html, application/xml, text/xml"),
                    QStringLiteral("Accept-Charset: UTF-8"), QStringLiteral("Accept-Language: zh-CN")};
    return http;
}

} // namespace

bool UpgraderSignatureValid(const QByteArray &file, const QByteArray &signature,
                            const QString &publicKeyBase64)
{
    if (sodium_init() < 0)
        return false;
    const QByteArray key = QByteArray::fromBase64(publicKeyBase64.trimmed().toLatin1());
    QByteArray raw = signature;
    if (raw.size() != crypto_sign_BYTES)
        raw = QByteArray::fromBase64(signature.trimmed());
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
    if (QFile::exists(request.targetPath))
        QFile::remove(request.targetPath);

    net::HttpRequest exe = DownloadRequest(request, request.exeUrl);
    exe.progress = [&](qint64 total, qint64 received) {
        if (!wanted())
            return false;
        if (request.progress)
            request.progress(total, received);
        return true;
    };
    const net::HttpResponse program = net::HttpGet(exe);
    if (!wanted())
        return QString();
    if (!program.transferred)
        return networkErrorText + program.error;
    if (program.body.isEmpty())
        return noUpdateText;

    const net::HttpResponse signature =
        net::HttpGet(DownloadRequest(request, request.exeUrl + QStringLiteral(".sig")));
    if (!wanted())
        return QString();
    if (!signature.transferred)
        return networkErrorText + signature.error;
    if (!UpgraderSignatureValid(program.body, signature.body, request.publicKeyBase64))
        return noUpdateText;

    QSaveFile file(request.targetPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(program.body) != program.body.size() || !file.commit())
        return networkErrorText + file.errorString();
    QFile::setPermissions(request.targetPath,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QString();
}
