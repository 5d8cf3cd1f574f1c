/*
 * Exercises the update features against servers on the local machine: a clock refresh through a
 * scripted UDP time responder, a manifest check and an upgrader download through a local HTTPS
 * server, and the dialog that displays the outcome. The checks write their findings into globals
 * such as UpdateTitle, UpgraderSize and UpgraderPath, which outlive a single test, so tests set or
 * clear the ones they depend on. The fixture must create the certificate, start the server and
 * read its port before a URL can be built. Failures are judged twice, by the returned value and by
 * the lines left in the error log of a test program folder.
 */
#include "mainwin/ClockRefresh.h"
#include "mainwin/ReleaseNotes.h"
#include "mainwin/UpdateCheck.h"
#include "mainwin/UpdateDialog.h"
#include "mainwin/UpgraderDownload.h"

#include "base/Globals.h"
#include "base/Workers.h"

#include <gtest/gtest.h>

#include "ErrorLogLines.h"
#include "TestProgramFolder.h"
#include "ToolRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimeZone>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sodium.h>

#include <array>
#include <thread>

namespace
{

// ---- A one-shot SNTP responder on loopback -----------------------------------------------------------

enum class SntpReply { Good, Unsynchronised, WrongOrigin, Silent };

// Answers at most one datagram from a thread of its own, then stays quiet. The socket remains open
// until destruction, so a client that gets no answer runs into its own timeout and not into a
// closed port.
class SntpResponder
{
  public:
    SntpResponder(SntpReply reply, qint64 serverUnixMs) : reply_(reply), serverMs_(serverUnixMs)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The zeroed address leaves the port at 0, which makes the system choose a free one;
        // getsockname below reads the choice back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Limits the thread's wait to 3 seconds. If no request arrives, recvfrom fails, Serve
        // returns and the join in the destructor cannot hang.
        timeval wait{3, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // Started last, since Serve uses the bound socket. A request sent before the thread
        // reaches recvfrom waits in the socket's queue.
        thread_ = std::thread([this] { Serve(); });
    }
    // Joins before closing, because the thread may still be receiving or sending on the
    // descriptor.
    ~SntpResponder()
    {
        thread_.join();
        ::close(fd_);
    }
    quint16 Port() const { return port_; }

  private:
    // Writes v as 8 bytes, highest byte first, as the protocol requires: 0x0102 ends up as p[6] =
    // 1 and p[7] = 2, with zeros before them.
    static void Put(unsigned char *p, quint64 v)
    {
        for (int i = 7; i >= 0; --i, v >>= 8)
            p[i] = static_cast<unsigned char>(v & 0xFF);
    }
    void Serve()
    {
        std::array<unsigned char, 48> packet{};
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // The request is read even in the Silent case, so the thread ends at once instead of
        // sitting out its receive timeout. A timeout or a request that is not 48 bytes long also
        // goes unanswered.
        if (::recvfrom(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr *>(&peer), &length) !=
                48 ||
            reply_ == SntpReply::Silent)
            return;
        std::array<unsigned char, 48> answer{};
        // Packs leap indicator, version 4 and mode 4 (server) into one byte: 0x24 for a normal
        // answer, 0xE4 when the leap indicator is 3, which means the server's clock is not
        // synchronised. The stratum in the next byte follows suit, 1 or 0.
        answer[0] = (reply_ == SntpReply::Unsynchronised ? 3 << 6 : 0) | (4 << 3) | 4;
        answer[1] = reply_ == SntpReply::Unsynchronised ? 0 : 1;
        std::copy(packet.begin() + 40, packet.end(), answer.begin() + 24); // the origin echoed
        // Flips bits in the last byte of the echoed origin only, so the answer is well formed
        // except that it does not match the request.
        if (reply_ == SntpReply::WrongOrigin)
            answer[31] ^= 0x55;
        // NTP time counts seconds from 1900 in the upper 32 bits and fractions of 1/2^32 second in
        // the lower ones. The constant moves the Unix epoch to 1900; 500 ms becomes 500 * 2^32 /
        // 1000 = 0x80000000.
        const quint64 stamp =
            (quint64(serverMs_ / 1000 + 2208988800LL) << 32) | ((quint64(serverMs_ % 1000) << 32) / 1000);
        // Receive and transmit time are the same stamp, so the server appears to spend no time on
        // the request.
        Put(answer.data() + 32, stamp);
        Put(answer.data() + 40, stamp);
        ::sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr *>(&peer), length);
    }
    SntpReply reply_;
    qint64 serverMs_;
    int fd_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
};

// Fills in what the checks have in common. A test varies the URL, the CA file to verify against
// and, for a slow site, the wait.
UpdateCheckRequest CheckRequest(const QString &url, const QString &caFile,
                                std::chrono::milliseconds wait = std::chrono::milliseconds(10000))
{
    UpdateCheckRequest request;
    request.url = url;
    request.userAgent = QStringLiteral("VorlaTest/1");
    request.caFile = caFile;
    request.responseTimeout = wait;
    return request;
}

// A fixed moment in 2031, 1935817689 seconds after the Unix epoch. With the NTP offset added it is
// 4144806489, which still fits the 32 bits for seconds.
const qint64 serverTime = QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), QTimeZone::utc()).toMSecsSinceEpoch();

// Runs each reply kind through SyncPcClock with a setter that records the time instead of touching
// the machine's clock. The second case has a good reply but a setter that reports an error, which
// must also count as a failure.
TEST(ClockRefresh, SetsTheClockFromTheServerOnlyWhenItAnswersProperly)
{
    testsupport::TestProgramFolder folder;
    struct Case {
        SntpReply reply;
        QString setterAnswer;
        QString result;
    } cases[] = {{SntpReply::Good, QString(), QStringLiteral("刷新成功！")},
                 {SntpReply::Good, QStringLiteral("clock_settime: Operation not permitted"),
                  QStringLiteral("刷新失败！")},
                 {SntpReply::Unsynchronised, QString(), QStringLiteral("刷新失败！")},
                 {SntpReply::WrongOrigin, QString(), QStringLiteral("刷新失败！")},
                 {SntpReply::Silent, QString(), QStringLiteral("刷新失败！")}};
    for (const Case &c : cases) {
        // Created anew for each case because a responder serves one request; its destructor joins
        // the thread at the end of the round.
        SntpResponder responder(c.reply, serverTime);
        QList<qint64> set;
        const QString result = SyncPcClock(
            QStringLiteral("127.0.0.1"), responder.Port(),
            [&](qint64 ms) {
                set << ms;
                return c.setterAnswer;
            },
            std::chrono::milliseconds(800));
        EXPECT_EQ(result, c.result) << int(c.reply);
        // The setter must be called exactly once for a good reply, even if it then reports an
        // error, and not at all for a reply that was rejected.
        if (c.reply == SntpReply::Good) {
            ASSERT_EQ(set.size(), 1);
            EXPECT_LT(std::abs(set.first() - serverTime), 2000); // the server's time, not ours
        } else {
            EXPECT_TRUE(set.isEmpty());
        }
    }
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    // Five cases less the one success leave four lines, in the order of the table: setter error,
    // unsynchronised, wrong origin, silence.
    ASSERT_EQ(log.size(), 4); // every failure with its cause
    EXPECT_TRUE(log[0].contains(QStringLiteral("Operation not permitted")));
    EXPECT_TRUE(log[1].contains(QStringLiteral("not synchronised")));
    EXPECT_TRUE(log[3].contains(QStringLiteral("no answer")));
}

// ---- The local HTTPS update site ---------------------------------------------------------------------

class UpdateSite : public ::testing::Test
{
  protected:
    // Builds a fresh site for each test. The order matters: the server needs the certificate and
    // key files, and the base URL needs the port that the server prints.
    void SetUp() override
    {
        // sodium_init returns 0 the first time and 1 when the library is already initialised, as
        // happens from the second test of a run on; only a negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        site = folder.filePath(QStringLiteral("site"));
        versionDir = site + QStringLiteral("/down/upload/soft/x86/10.1/c");
        QDir().mkpath(versionDir);
        QDir().mkpath(site + QStringLiteral("/slow/c"));
        const QString cert = folder.filePath(QStringLiteral("cert.pem"));
        const QString key = folder.filePath(QStringLiteral("key.pem"));
        const testsupport::ToolResult made = testsupport::RunTool(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), cert});
        ASSERT_EQ(made.exitCode, 0) << made.standardError.toStdString();
        caFile = cert;
        server.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(VORLA_UPDATE_SITE_SCRIPT), site, cert, key});
        // The first output line is the port number. Waiting for it also keeps the tests from
        // connecting before the server has started up.
        ASSERT_TRUE(server.waitForReadyRead(10000));
        base = QStringLiteral("https://127.0.0.1:") + QString::fromLatin1(server.readLine().trimmed());
        // A new signing pair per test: Signature uses the secret half and Download hands out the
        // public half, so they match unless a test changes one of them.
        crypto_sign_keypair(publicKey.data(), secretKey.data());
        UpgraderPath = folder.filePath(QStringLiteral("VlqUpgrader.exe"));
    }
    void TearDown() override
    {
        server.kill();
        server.waitForFinished();
    }
    // Replaces the file's whole content, and closes it on return so that the server sees all of
    // it. The folder must already exist. A failed ASSERT leaves only this helper, not the calling
    // test.
    void Write(const QString &relative, const QByteArray &content)
    {
        QFile file(site + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    UpdateCheckState Check(const QString &path,
                           std::chrono::milliseconds wait = std::chrono::milliseconds(10000))
    {
        return CheckForNewerBuild(CheckRequest(base + path, caFile, wait));
    }
    // Returns the detached signature over exactly these bytes, as Base64 text, which is what the
    // tests store in the .sig file beside the program.
    QByteArray Signature(const QByteArray &body) const
    {
        std::array<unsigned char, crypto_sign_BYTES> signature{};
        crypto_sign_detached(signature.data(), nullptr,
                             reinterpret_cast<const unsigned char *>(body.constData()), quint64(body.size()),
                             secretKey.data());
        return QByteArray(reinterpret_cast<const char *>(signature.data()), int(signature.size())).toBase64();
    }
    // A request that succeeds once the site holds the program and its matching signature. Tests
    // take a copy and alter one field to provoke a particular outcome.
    UpgraderDownloadRequest Download() const
    {
        UpgraderDownloadRequest request;
        request.exeUrl = base + QStringLiteral("/down/upload/soft/x86/10.1/c/cltupdate.exe");
        request.targetPath = UpgraderPath;
        request.publicKeyBase64 =
            QByteArray(reinterpret_cast<const char *>(publicKey.data()), int(publicKey.size())).toBase64();
        request.caFile = caFile;
        return request;
    }

    testsupport::TestProgramFolder folder;
    QString site, versionDir, caFile, base;
    QProcess server;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
};

// The first table pins the comparison: 39 is newer, 38 is not, and "038" is the same number as 38,
// so versions are compared as numbers and not as text. A bare JSON number is accepted too, while a
// differently cased key, letters, or a value too large for 32 bits make the check fail.
TEST_F(UpdateSite, ComparesTheManifestWithTheOwnBuild)
{
    const QString manifest = QStringLiteral("/down/upload/soft/x86/10.1/c/clt.ini");
    struct Case {
        QByteArray body;
        UpdateCheckState state;
    } cases[] = {
        {R"({"version":"39","title":"2026113001","content":"增加：\n标签"})", NewerBuildAvailable},
        {R"({"version":"38","title":"t","content":"c"})", NoNewerBuild},
        {R"({"version":"038","title":"t","content":"c"})", NoNewerBuild},
        {R"({"version":100,"title":"t","content":"c","extra":1})", NewerBuildAvailable},
        {R"({"Version":"99","title":"t","content":"c"})", CheckFailed},
        {R"({"version":"abc","title":"t","content":"c"})", CheckFailed},
        {R"({"version":"99999999999","title":"t","content":"c"})", CheckFailed},
        {"<html>version</html>", CheckFailed},
        // Nesting within the reader's depth is read; past it the body is no manifest (and runs no stack out).
        {R"({"version":"39","title":"t","content":"c","more":)" + QByteArray(200, '[') +
             QByteArray(200, ']') + "}",
         NewerBuildAvailable},
        {R"({"version":)" + QByteArray(150000, '['), CheckFailed},
    };
    for (const Case &c : cases) {
        Write(QStringLiteral("down/upload/soft/x86/10.1/c/clt.ini"), c.body);
        EXPECT_EQ(Check(manifest), c.state) << c.body.toStdString();
    }

    // The upgrader's size, when the manifest announces it.
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/clt.ini"),
          R"({"version":"39","title":"t","content":"c","size":"4096"})");
    EXPECT_EQ(Check(manifest), NewerBuildAvailable);
    EXPECT_EQ(UpgraderSize, 4096);
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/clt.ini"),
          R"({"version":"39","title":"t","content":"c"})");
    EXPECT_EQ(Check(manifest), NewerBuildAvailable);
    // The size from the previous manifest must not survive, or a later download would be limited
    // by a stale announcement.
    EXPECT_EQ(UpgraderSize, 0);

    // A manifest without a title keeps the earlier title and content.
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/clt.ini"),
          R"({"version":"41","title":"new","content":"x"})");
    EXPECT_EQ(Check(manifest), NewerBuildAvailable);
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/clt.ini"), R"({"version":"42","content":"y"})");
    // The check fails, yet the version text has already moved on to 42, while "y" is not taken
    // over: title and content change only together.
    EXPECT_EQ(Check(manifest), CheckFailed);
    EXPECT_EQ(UpdateVersionText, QStringLiteral("42"));
    EXPECT_EQ(UpdateTitle, QStringLiteral("new"));
    EXPECT_EQ(UpdateContent, QStringLiteral("x"));
    EXPECT_TRUE(testsupport::ErrorLogLines(folder.path()).isEmpty()); // only transfer failures are logged

    // Missing (404 page without the word) and unreachable and slow sites fail; the last two are logged.
    EXPECT_EQ(Check(QStringLiteral("/down/upload/soft/x86/9.9/c/clt.ini")), CheckFailed);
    EXPECT_EQ(CheckForNewerBuild(CheckRequest(QStringLiteral("https://127.0.0.1:1/clt.ini"), caFile)),
              CheckFailed);
    Write(QStringLiteral("slow/c/clt.ini"), R"({"version":"99","title":"t","content":"c"})");
    // The manifest itself is valid and newer, so only the one-second limit can make this check
    // fail.
    EXPECT_EQ(Check(QStringLiteral("/slow/c/clt.ini"), std::chrono::milliseconds(1000)), CheckFailed);
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[geturlinfo_10002] [0_-1_-1]")));
}

// A manifest past its limit is a failed transfer: logged with the limit, nothing of it read.
TEST_F(UpdateSite, AManifestPastItsLimitIsRefused)
{
    QByteArray body = R"({"version":"39","title":"t","content":")";
    // Pads the body to exactly ManifestLimit bytes, then the closing quote and brace take it 2
    // bytes over. It is valid JSON, so its length is the only reason to refuse it.
    body += QByteArray(ManifestLimit - body.size(), 'x') + "\"}";
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/clt.ini"), body);
    // The title is global and may hold a value from an earlier test; cleared, it shows whether
    // anything of the refused body was read.
    UpdateTitle.clear();
    EXPECT_EQ(Check(QStringLiteral("/down/upload/soft/x86/10.1/c/clt.ini")), CheckFailed);
    EXPECT_TRUE(UpdateTitle.isEmpty());
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("服务器的应答超过了 1 MB 的上限"))) << log[0].toStdString();
}

// The manifest is valid and announces a newer build; the request differs from a successful one
// only in lacking the CA file, so the failure comes from verifying the certificate.
TEST_F(UpdateSite, AnUntrustedCertificateIsRefused)
{
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/clt.ini"),
          R"({"version":"39","title":"t","content":"c"})");
    EXPECT_EQ(CheckForNewerBuild(
                  CheckRequest(base + QStringLiteral("/down/upload/soft/x86/10.1/c/clt.ini"), QString())),
              CheckFailed);
    EXPECT_EQ(testsupport::ErrorLogLines(folder.path()).size(), 1);
}

// The steps build on each other, since the site's files stay in place: first no signature, then a
// wrong one, then the right one. The later steps start from the kept upgrader and show that a new
// attempt removes it.
TEST_F(UpdateSite, OnlyASignedUpgraderIsKept)
{
    const QByteArray program = "#!/bin/sh\necho upgraded\n";
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/cltupdate.exe"), program);

    // No signature at all: the site's 404 page is no signature.
    EXPECT_EQ(DownloadUpgrader(Download()), QStringLiteral("暂无更新文件！"));
    EXPECT_FALSE(QFile::exists(UpgraderPath));
    // A signature over other bytes.
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/cltupdate.exe.sig"), Signature("something else"));
    EXPECT_EQ(DownloadUpgrader(Download()), QStringLiteral("暂无更新文件！"));
    EXPECT_FALSE(QFile::exists(UpgraderPath));
    // Signed, but the program holds no key.
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/cltupdate.exe.sig"), Signature(program));
    UpgraderDownloadRequest keyless = Download();
    keyless.publicKeyBase64.clear();
    EXPECT_EQ(DownloadUpgrader(keyless), QStringLiteral("暂无更新文件！"));
    // Signed with the configured key: kept, owner-only and executable.
    QList<qint64> progress;
    UpgraderDownloadRequest signedDownload = Download();
    signedDownload.progress = [&](qint64, qint64 received) { progress << received; };
    EXPECT_EQ(DownloadUpgrader(signedDownload), QString());
    QFile kept(UpgraderPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), program);
    // Looks at two permission bits only: the owner's execute bit must be set and the others' read
    // bit must be clear.
    EXPECT_EQ(kept.permissions() & (QFileDevice::ExeOwner | QFileDevice::ReadOther),
              QFileDevice::Permissions(QFileDevice::ExeOwner));
    EXPECT_FALSE(progress.isEmpty());
    // An empty body; an unreachable site (the earlier file is gone either way); a stopped download.
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/cltupdate.exe"), QByteArray());
    EXPECT_EQ(DownloadUpgrader(Download()), QStringLiteral("暂无更新文件！"));
    EXPECT_FALSE(QFile::exists(UpgraderPath));
    UpgraderDownloadRequest unreachable = Download();
    unreachable.exeUrl = QStringLiteral("https://127.0.0.1:1/cltupdate.exe");
    EXPECT_TRUE(DownloadUpgrader(unreachable).startsWith(QStringLiteral("网络错误或更新文件不存在！")));
    Write(QStringLiteral("down/upload/soft/x86/10.1/c/cltupdate.exe"), program);
    UpgraderDownloadRequest stopped = Download();
    stopped.stillWanted = [] { return false; };
    // A stopped download returns an empty string just as a successful one does, so only the
    // missing file tells them apart.
    EXPECT_EQ(DownloadUpgrader(stopped), QString());
    EXPECT_FALSE(QFile::exists(UpgraderPath));
}

// The upgrader goes into a file beside its place as it arrives, and no further than the manifest announces
// (or the ceiling, when the site announces more); a refused one leaves nothing behind.
TEST_F(UpdateSite, TheUpgraderIsWrittenAsItArrivesAndNoFurtherThanAnnounced)
{
    QByteArray program(4 * 1048576, Qt::Uninitialized);
    // The fixed seed gives the same bytes in every run. The count is in 32-bit words, hence the
    // size divided by 4.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32 *>(program.data()), program.size() / 4);
    const QString directory = QFileInfo(UpgraderPath).path();
    // The trailing wildcard matches the upgrader itself and also any partial file whose name
    // starts with it.
    const auto besideUpgrader = [&] {
        return QDir(directory).entryInfoList({QStringLiteral("VlqUpgrader.exe*")}, QDir::Files);
    };
    for (const QString &place : {QStringLiteral("down/upload/soft/x86/10.1/c"), QStringLiteral("stream/c")}) {
        QDir().mkpath(site + QLatin1Char('/') + place);
        Write(place + QStringLiteral("/cltupdate.exe"), program);
        Write(place + QStringLiteral("/cltupdate.exe.sig"), Signature(program));
    }

    // What has arrived lies in a file in the upgrader's folder (an unnamed one, where the system has them).
    qint64 arrived = 0;
    UpgraderDownloadRequest request = Download();
    // Takes one sample after 2 MB have been received. The links in /proc/self/fd lead to every
    // file this process has open, so a file without a name in the folder is found as well, and its
    // size shows how much has been written.
    request.progress = [&](qint64, qint64 received) {
        if (received < 2 * 1048576 || arrived > 0)
            return;
        for (const QFileInfo &open : QDir(QStringLiteral("/proc/self/fd"))
                                         .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (open.symLinkTarget().startsWith(directory + QLatin1Char('/')))
                arrived = std::max(arrived, open.size());
    };
    EXPECT_EQ(DownloadUpgrader(request), QString());
    // Asks for 1 MB although 2 MB had been received, which leaves room for data still held in
    // buffers.
    EXPECT_GE(arrived, 1048576);
    QFile kept(UpgraderPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), program);
    kept.close();

    struct Case {
        QString path;
        qint64 announced;
        QString limit;
    };
    // The first case announces one byte less than the 4194304 the site sends, and the message
    // gives that limit in bytes. The second announces nothing, so the fixed ceiling of 128 MB
    // applies.
    const Case cases[] = {
        {QStringLiteral("/stream/c/cltupdate.exe"), program.size() - 1, QStringLiteral("4194303 字节")},
        {QStringLiteral("/huge/c/cltupdate.exe"), 0, QStringLiteral("128 MB")},
    };
    for (const Case &c : cases) {
        UpgraderDownloadRequest refused = Download();
        refused.exeUrl = base + c.path;
        refused.announcedSize = c.announced;
        EXPECT_EQ(DownloadUpgrader(refused),
                  QStringLiteral("网络错误或更新文件不存在！服务器的应答超过了 %1 的上限").arg(c.limit));
        // The successful download above left an upgrader in place, so an empty list means that
        // both the old file and any partial one are gone.
        EXPECT_TRUE(besideUpgrader().isEmpty()) << c.path.toStdString();
    }
}

// The operator's stop ends a download also while the site sends nothing at all.
TEST_F(UpdateSite, TheStopEndsADownloadWhileTheSiteIsSilent)
{
    QDir().mkpath(site + QStringLiteral("/silent/c"));
    Write(QStringLiteral("silent/c/cltupdate.exe"), "#!/bin/sh\n");
    QElapsedTimer clock;
    clock.start();
    UpgraderDownloadRequest request = Download();
    request.exeUrl = base + QStringLiteral("/silent/c/cltupdate.exe");
    // Turns false after 300 ms. As no data arrives, the download has to ask this on its own and
    // not only when something is received.
    request.stillWanted = [&] { return clock.elapsed() < 300; };
    EXPECT_EQ(DownloadUpgrader(request), QString());
    // The site had not answered yet when the download ended.
    QFile log(site + QStringLiteral("/silent.log"));
    // Passes when the log does not exist or says something else; only "answered" would mean that
    // the download had waited for the site.
    EXPECT_FALSE(log.open(QIODevice::ReadOnly) && log.readAll() == "answered");
    EXPECT_FALSE(QFile::exists(UpgraderPath));
}

// First lets the dialog run a real check against an unreachable address, then sets the state and
// texts by hand and calls ShowCheckResult, which needs no network. The URL must be set before the
// dialog exists.
TEST(UpdateDialog, ShowsTheResultOfACheck)
{
    testsupport::TestProgramFolder folder;
    UpdateIniUrl = QStringLiteral("https://127.0.0.1:1/clt.ini");
    TFrm_PC_UpdateVer dialog(nullptr);
    dialog.show();
    // The result arrives while events are processed, so the wait runs the event loop. Without a
    // finished check the texts below would mean nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Checking(); }, 15000));
    EXPECT_EQ(dialog.LB_NewVer->text(), QStringLiteral("最新版本：未知"));
    EXPECT_EQ(dialog.LB_OldVer->text(), QStringLiteral("当前版本：V10.1(Build2026103001)"));
    EXPECT_EQ(dialog.LB_Title->text(), QStringLiteral("2026103001升级内容："));
    EXPECT_EQ(dialog.LB_Content->toPlainText(), QStringLiteral("未知"));
    EXPECT_EQ(dialog.LB_Msg->text(), QStringLiteral("    网络错误或更新文件不存在！"));
    EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("立即检测(&U)"));
    // The notice at the foot is one line beside the site's address.
    const auto *notice = dialog.findChild<QLabel *>(QStringLiteral("LB_Notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_LT(notice->height(), 2 * notice->fontMetrics().lineSpacing()) << notice->width();

    dialog.CheckState = 2;
    UpdateTitle = QStringLiteral("2026113001");
    UpdateContent = QStringLiteral("V10.1正式版发布！\n增加：\n  优化：\n增加：\n批量打印");
    dialog.ShowCheckResult();
    EXPECT_EQ(dialog.LB_NewVer->text(), QStringLiteral("最新版本：V10.1(Build2026113001)"));
    EXPECT_EQ(dialog.LB_Title->text(), QStringLiteral("2026113001升级内容："));
    EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("立即升级(&U)"));
    // A cursor without a selection reports the format of the character before it, hence the + 1 to
    // look at the character at position.
    const auto boldAt = [&](int position) {
        QTextCursor cursor(dialog.LB_Content->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().fontWeight() == QFont::Bold;
    };
    EXPECT_TRUE(boldAt(0));   // "V10.1正式版发布！" 14 characters from its start
    EXPECT_TRUE(boldAt(12));  // "增加：" of the first heading
    EXPECT_FALSE(boldAt(18)); // "  优化：" with its blanks stays plain
    EXPECT_FALSE(boldAt(23)); // the second "增加：" is not the first occurrence
    // 524288 bytes in 2000 ms are 512K in 2 s, so 256K/s. The next line covers an unknown total of
    // -1, shown as 0K, and an elapsed time of 0, which must not be divided by.
    EXPECT_EQ(DownloadProgressText(2097152, 524288, 2000), QStringLiteral("256K/s[512K/2048K]"));
    EXPECT_EQ(DownloadProgressText(-1, 1024, 0), QStringLiteral("0K/s[1K/0K]"));

    // Enter on a focused button presses it.
    QSignalSpy leave(dialog.BitBtn2, &QPushButton::clicked);
    QTest::keyClick(dialog.BitBtn2, Qt::Key_Return);
    EXPECT_EQ(leave.count(), 1);
    // Lets background workers finish while the dialog and the folder still exist; both are
    // destroyed at the end of the test.
    EXPECT_TRUE(WaitForWorkers(std::chrono::milliseconds(5000)));
}

// The notes go into the text box once, however many headings they mark; of them and of the title the box
// and the labels show as much as a person reads, the rest behind "…".
TEST(UpdateDialog, TheNotesAreSetOnceAndShortened)
{
    testsupport::TestProgramFolder folder;
    TFrm_PC_UpdateVer dialog(nullptr);
    dialog.CheckState = 2;
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("V%1正式版发布！").arg(i) << QStringLiteral("批量打印");
    UpdateContent = lines.join(QLatin1Char('\n'));
    UpdateTitle = QString(500, QLatin1Char('9'));
    int changes = 0;
    QObject::connect(dialog.LB_Content, &QTextEdit::textChanged, [&] { ++changes; });
    dialog.ShowCheckResult();
    // 300 headings are marked, so formatting them one by one in the visible document would push
    // the count far beyond 2.
    EXPECT_LE(changes, 2);
    const auto boldAt = [&](qsizetype position) {
        QTextCursor cursor(dialog.LB_Content->document());
        cursor.setPosition(int(position) + 1);
        return cursor.charFormat().fontWeight() == QFont::Bold;
    };
    const qsizetype last = dialog.LB_Content->toPlainText().indexOf(QStringLiteral("V299正式版发布！"));
    // The last heading ends at character 4684 of the notes. A ReleaseNotesShown below that would
    // cut it off and indexOf would give -1.
    ASSERT_GT(last, 0);
    EXPECT_TRUE(boldAt(last));
    EXPECT_FALSE(boldAt(last + 12)); // the line "批量打印" after it
    EXPECT_EQ(dialog.LB_Title->text(),
              QString(ReleaseTitleShown, QLatin1Char('9')) + QChar(0x2026) + QStringLiteral("升级内容："));
    EXPECT_TRUE(dialog.LB_NewVer->text().endsWith(QString(QChar(0x2026)) + QStringLiteral(")")));

    // Each repeat is 5 characters long. The division drops at most 4 characters and the 100 extra
    // repeats add 500, so the notes exceed the limit whatever its value; the expected length is
    // the limit plus the "…".
    UpdateContent = QStringLiteral("更新说明\n").repeated(ReleaseNotesShown / 5 + 100);
    dialog.ShowCheckResult();
    const QString shown = dialog.LB_Content->toPlainText();
    EXPECT_EQ(shown.size(), ReleaseNotesShown + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

} // namespace
