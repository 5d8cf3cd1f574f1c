/*
 * Gives the transport tests their surroundings: a Python server run as a child process, a
 * certificate made with openssl, a temporary change of the trusted authorities and files of
 * repeatable content. NetdiskPeer joins the first three for tests that need a ready netdisk
 * server. Failures while setting up throw, so a test does not go on against a server that is not
 * there.
 */
#include "TransportPeers.h"

#include "platform/net/TlsTrust.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <stdexcept>

namespace testsupport
{

// Returns once the child has announced its port, so a test can connect at once. If it throws, the
// destructor below does not run, but destroying the QProcess member still kills the child.
PeerProcess::PeerProcess(const QString &kind, const QStringList &arguments)
    : process_(std::make_unique<QProcess>())
{
    const QString script = QStringLiteral(TRANSPORT_PEERS_SCRIPT);
    // Error output goes to the test's own, which leaves the port line alone on standard output.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral("/usr/bin/python3"), QStringList{script, kind} + arguments);
    if (!process_->waitForStarted(10000))
        throw std::runtime_error("peer did not start");
    QByteArray line;
    // The line may arrive in pieces, so reading goes on to the line break, with up to 20 seconds
    // for each piece.
    while (!line.contains('\n')) {
        if (!process_->waitForReadyRead(20000))
            throw std::runtime_error(("peer " + kind + " did not announce its port").toStdString());
        line += process_->readAllStandardOutput();
    }
    if (!line.startsWith("PORT "))
        throw std::runtime_error(("peer said: " + QString::fromUtf8(line)).toStdString());
    // "PORT 40123" and a line break give 40123.
    port_ = line.mid(5).trimmed().toInt();
}

PeerProcess::~PeerProcess()
{
    // Waiting after the kill keeps the child from still writing into a folder that the test is
    // about to delete.
    process_->kill();
    process_->waitForFinished(5000);
}

TestCertificate MakeTestCertificate(const QString &folder)
{
    TestCertificate made{folder + QStringLiteral("/peer-cert.pem"), folder + QStringLiteral("/peer-key.pem")};
    QProcess openssl;
    // The key has no passphrase, so the server can load it unattended. The clients connect by IP
    // address, which is why the certificate names it beside localhost.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), made.key,
                   QStringLiteral("-out"), made.certificate, QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make the test certificate");
    return made;
}

// Remembers the path in force, so scopes can be nested as long as they end in reverse order.
ScopedCaBundle::ScopedCaBundle(const QString &path) : previous_(net::CaBundleFile())
{
    net::SetCaBundleFile(path);
}

ScopedCaBundle::~ScopedCaBundle()
{
    net::SetCaBundleFile(previous_);
}

// The members are built in the order the class declares them, and each needs the one before: the
// server loads the certificate files. On destruction the server ends before the old authorities
// return.
NetdiskPeer::NetdiskPeer(const QString &out)
    : certificate_(MakeTestCertificate(out)), trust_(certificate_.certificate),
      peer_(QStringLiteral("netdisk"),
            {QStringLiteral("--out"), out, QStringLiteral("--cert"), certificate_.certificate,
             QStringLiteral("--key"), certificate_.key, QStringLiteral("--app-key"), QStringLiteral("key"),
             QStringLiteral("--secret"), QStringLiteral("secret")})
{
}

void NetdiskPeer::WriteAppSettings(const QString &configPath) const
{
    os::IniFile ini(configPath);
    const QString section = QStringLiteral("Baidu_NetDisk_App");
    const QString site = QStringLiteral("https://127.0.0.1:%1").arg(port());
    for (const char *key : {"OAuthSite", "FileApiSite", "UploadSite"})
        ini.WriteString(section, QLatin1String(key), site);
    ini.WriteString(section, QStringLiteral("AppKey"), QStringLiteral("key"));
    ini.WriteString(section, QStringLiteral("SecretKey"), QStringLiteral("secret"));
}

// One generator call per byte, so the content depends on seed and size alone. Size 0 makes an
// empty file, and a short write throws.
QString WriteRandomFile(const QString &path, qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &c : bytes)
        c = static_cast<char>(generator.bounded(256));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        throw std::runtime_error("cannot write the test file");
    return path;
}

} // namespace testsupport
