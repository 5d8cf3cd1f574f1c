#pragma once
// Loopback peers for the transport tests (transport_peers.py): each runs as a child process from
// its start to the end of the object.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport
{

class PeerProcess
{
  public:
    // kind: "smtp", "ftp", "silent" or "netdisk"; arguments as the script takes them.
    PeerProcess(const QString &kind, const QStringList &arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;
    int port() const { return port_; }

  private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// A self-signed certificate for 127.0.0.1 and localhost made with openssl in folder; the
// certificate is also the authority the clients trust (net::SetCaBundleFile).
struct TestCertificate {
    QString certificate;
    QString key;
};
TestCertificate MakeTestCertificate(const QString &folder);

// The trusted authorities set for a scope, restored at its end.
class ScopedCaBundle
{
  public:
    explicit ScopedCaBundle(const QString &path);
    ~ScopedCaBundle();

  private:
    QString previous_;
};

// The netdisk peer over HTTPS, with a certificate of its own that the clients trust while the object lives;
// it knows the application with the key "key" and the secret "secret" and writes its request log
// (requests.log) and what it is sent into `out`.
class NetdiskPeer
{
  public:
    explicit NetdiskPeer(const QString &out);
    int port() const { return peer_.port(); }
    // Points the application settings ([Baidu_NetDisk_App]) of the settings file at the peer, so that a
    // data module made afterwards talks to it.
    void WriteAppSettings(const QString &configPath) const;

  private:
    TestCertificate certificate_;
    ScopedCaBundle trust_;
    PeerProcess peer_;
};
// A file of size pseudo-random bytes (the same for the same seed); returns path.
QString WriteRandomFile(const QString &path, qint64 size, quint32 seed);

} // namespace testsupport
