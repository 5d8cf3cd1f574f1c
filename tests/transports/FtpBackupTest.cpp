/*
 * Checks the FTP backup from the login to the finished file, against local peer processes that log
 * the commands they receive. A test fills the settings, calls UploadBackupFtp with a list and a
 * state, and then compares the result text, the files under the peer's root, the command log and
 * the error log. Uploads go to a .part name first, which is why several tests look for leftovers
 * of that name. The last tests bring their own peers, which stay silent, offer TLS or misbehave,
 * and check that a run ends with its cause named.
 */
#include "transports/FtpBackup.h"

#include "ErrorLogLines.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "TransportPeers.h"
#include "base/Globals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace transports;
using testsupport::PeerProcess;
using testsupport::ReadFileBytes;
using testsupport::WriteRandomFile;

namespace
{

class FtpPeerTest : public ::testing::Test
{
  protected:
    // Both folders are made before the peer starts, since it is given them as its root and its
    // place for the log.
    void SetUp() override
    {
        QDir(dir_.path()).mkdir(QStringLiteral("root"));
        QDir(dir_.path()).mkdir(QStringLiteral("out"));
        peer_ = std::make_unique<PeerProcess>(
            QStringLiteral("ftp"),
            QStringList{QStringLiteral("--root"), root(), QStringLiteral("--out"),
                        dir_.path() + QStringLiteral("/out"), QStringLiteral("--user"),
                        QStringLiteral("shop"), QStringLiteral("--password"), QStringLiteral("pw")});
        CompanyName = QStringLiteral("华联超市");
    }

    // The default folder has three levels, one of them not ASCII, so it covers both the making of
    // nested folders and the encoding of names.
    FtpBackupSettings Settings(const QString &folder = QStringLiteral("u_DataBackup/10.1/华联超市")) const
    {
        FtpBackupSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = peer_->port();
        settings.username = QStringLiteral("shop");
        settings.password = QStringLiteral("pw");
        settings.folder = folder;
        settings.connectTimeoutMs = 3000;
        settings.replyTimeoutMs = 5000;
        return settings;
    }

    QString root() const { return dir_.path() + QStringLiteral("/root"); }
    // One entry per command line. The tests use contains for a whole line and filter for a part of
    // one, so a filter text must be long enough not to match other commands.
    QStringList Commands() const
    {
        return QString::fromUtf8(ReadFileBytes(dir_.path() + QStringLiteral("/out/commands.log")))
            .split(QLatin1Char('\n'));
    }

    // The seconds matter here: the test file ends with this time, written as 2026-10-30 09:15:07.
    testsupport::TestProgramFolder folder_{QDateTime(QDate(2026, 10, 30), QTime(9, 15, 7))};
    QTemporaryDir dir_;
    std::unique_ptr<PeerProcess> peer_;
    FtpTransferState state_;
};

// A peer of its own that the user "u" with the password "p" logs into, serving the folder root of `dir`
// (made here), with further arguments of the peer script.
class OwnFtpPeer
{
  public:
    // The peer is built in the initializer list, before the constructor body could make its root
    // folder, so MadeRoot makes it while the arguments are put together. The output folder is
    // `dir` itself, and commands.log lies directly in it.
    OwnFtpPeer(const QString &dir, const QStringList &more)
        : peer_(QStringLiteral("ftp"),
                QStringList{QStringLiteral("--root"), MadeRoot(dir) + QStringLiteral("/root"),
                            QStringLiteral("--out"), dir, QStringLiteral("--user"), QStringLiteral("u"),
                            QStringLiteral("--password"), QStringLiteral("p")} +
                    more)
    {
    }
    // The settings that log into it and send into the folder.
    FtpBackupSettings Settings(const QString &folder) const
    {
        FtpBackupSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = peer_.port();
        settings.username = QStringLiteral("u");
        settings.password = QStringLiteral("p");
        settings.folder = folder;
        return settings;
    }

  private:
    // Hands the path back so that the call can stand inside the argument list.
    static QString MadeRoot(const QString &dir)
    {
        QDir(dir).mkdir(QStringLiteral("root"));
        return dir;
    }
    PeerProcess peer_;
};

} // namespace

TEST_F(FtpPeerTest, TestFileGoesIntoNestedFolderMadeOneLevelAtATime)
{
    QStringList list{QStringLiteral("old"), QStringLiteral("entries"), QStringLiteral("x")};
    QString result;
    EXPECT_EQ(UploadBackupFtp(result, Settings(), list, state_, TestMode), QString());

    const QString local = folder_.filePath(FtpTestFileName);
    // The three old entries are gone: a test run replaces the list by an empty entry and the path
    // of the file it wrote, which puts the file at position 1.
    EXPECT_EQ(list, (QStringList{QString(), local}));
    const QByteArray expected =
        QStringLiteral(
            "华联超市，您好：\r\n这是一份来自Vorla软件数据备份测试，备份数据将上传到您的ftp服务器上。\r\n"
            "请注意当数据备份文件过大时可能会发送不成功，请手动上传到您的ftp服务器上！\r\n"
            "2026-10-30 09:15:07\r\n")
            .toUtf8();
    EXPECT_EQ(ReadFileBytes(local), expected);
    EXPECT_EQ(ReadFileBytes(root() + QStringLiteral("/u_DataBackup/10.1/华联超市/") + FtpTestFileName),
              expected);
    // The .part name must be gone once the upload is complete, or the folder would hold two
    // copies.
    EXPECT_FALSE(QFile::exists(root() + QStringLiteral("/u_DataBackup/10.1/华联超市/") + FtpTestFileName +
                               QStringLiteral(".part")));
    const QStringList commands = Commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("OPTS UTF8 ON")));
    // Each MKD carries one bare name, not the path so far, so the session has to enter a level
    // before it makes the next.
    EXPECT_TRUE(commands.contains(QStringLiteral("MKD u_DataBackup")));
    EXPECT_TRUE(commands.contains(QStringLiteral("MKD 10.1")));
    EXPECT_TRUE(commands.contains(QStringLiteral("MKD 华联超市")));
    EXPECT_EQ(state_.TransferFileNo, 1);
}

// A link standing where the test file is written never leads the write onto the data file.
TEST_F(FtpPeerTest, TheTestFileIsNotWrittenThroughALinkOntoTheDataFile)
{
    const QString data = folder_.databasePath(DatabaseFile::Data);
    const QByteArray before = ReadFileBytes(data);
    // The link has the name of the test file and points to the data file, so opening it for
    // writing would overwrite the data.
    ASSERT_TRUE(QFile::link(data, folder_.filePath(FtpTestFileName)));
    QStringList list;
    QString result;
    const QString refused = UploadBackupFtp(result, Settings(), list, state_, TestMode);
    EXPECT_TRUE(refused.startsWith(QStringLiteral("验证失败！详细信息：不能保存到")))
        << refused.toStdString();
    EXPECT_EQ(ReadFileBytes(data), before);
    // A refused local write also ends the run before anything reaches the server.
    EXPECT_FALSE(QFile::exists(root() + QStringLiteral("/u_DataBackup/10.1/华联超市/") + FtpTestFileName));
}

TEST_F(FtpPeerTest, ArchivesArriveWholeNumberedByListPositionAndReplaceOldCopies)
{
    QDir(root()).mkpath(QStringLiteral("bak"));
    WriteRandomFile(root() + QStringLiteral("/bak/b.zip"), 5000, 1); // an older copy that must go
    // The sizes sit on the edges of the block loop: one byte over a block needs a second, nearly
    // empty one, two whole blocks must not be followed by an empty third, and a file of no bytes
    // must still arrive.
    const QString a = WriteRandomFile(dir_.path() + QStringLiteral("/a.zip"), FtpBlockSize + 1, 2);
    const QString b = WriteRandomFile(dir_.path() + QStringLiteral("/b.zip"), 2 * FtpBlockSize, 3);
    const QString empty = WriteRandomFile(dir_.path() + QStringLiteral("/empty.zip"), 0, 4);
    // Groups of three again, with the paths at positions 1, 4, 7 and 10. Position 4 names a file
    // that does not exist.
    QStringList list{QString(),
                     a,
                     QStringLiteral("10.1.zip"),
                     QString(),
                     dir_.path() + QStringLiteral("/gone.zip"),
                     QStringLiteral("10.1.zip"),
                     QString(),
                     b,
                     QStringLiteral("10.1.zip"),
                     QString(),
                     empty,
                     QStringLiteral("10.1.zip")};
    const QStringList before = list;
    QString result;
    UploadBackupFtp(result, Settings(QStringLiteral("bak")), list, state_, BackupMode);
    // The number is the position in the list, so the second archive is reported as 4. The archives
    // after it are still sent.
    EXPECT_EQ(result, QStringLiteral("序号4：上传图文失败！原始图文不存在！"));
    EXPECT_EQ(list, before);
    for (const QString &path : {a, b, empty})
        EXPECT_EQ(ReadFileBytes(root() + QStringLiteral("/bak/") + QFileInfo(path).fileName()),
                  ReadFileBytes(path))
            << path.toStdString();
    // Three files are a, b and the empty one: neither a .part file nor a trace of the archive that
    // was not found.
    EXPECT_EQ(QDir(root() + QStringLiteral("/bak")).entryList(QDir::Files).size(), 3);
    // The last path stands at position 10, and the number stays there after the run.
    EXPECT_EQ(state_.TransferFileNo, 10);
    EXPECT_EQ(Commands().filter(QStringLiteral("APPE b.zip.part")).size(), 2); // one append per block
}

TEST_F(FtpPeerTest, StoppedUploadLeavesOnlyAPartFileAndTheRetryContinuesIt)
{
    // Three whole blocks and 77 bytes, so the upload can be stopped well inside the file and still
    // has a short last block to send.
    const QString archive =
        WriteRandomFile(dir_.path() + QStringLiteral("/big.zip"), 3 * FtpBlockSize + 77, 5);
    QStringList list{QString(), archive, QStringLiteral("10.1.zip")};
    std::atomic<bool> stop{false};
    TransferObserver observer;
    observer.stop = &stop;
    qint64 lastDone = 0;
    observer.progress = [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 3 * FtpBlockSize + 77);
        lastDone = done;
        // The stop is asked for once more than one and a half blocks are reported, so at least the
        // first block is complete on the server and the end is still far off.
        if (done > FtpBlockSize + FtpBlockSize / 2)
            stop = true;
    };
    QString result;
    UploadBackupFtp(result, Settings(QStringLiteral("bak")), list, state_, BackupMode, observer);
    EXPECT_TRUE(result.startsWith(QStringLiteral("序号1：上传失败！详细信息：传输已取消")))
        << result.toStdString();
    // The final name must not appear for an incomplete upload, or a cut archive would look like a
    // finished one.
    EXPECT_FALSE(QFile::exists(root() + QStringLiteral("/bak/big.zip")));
    const qint64 partial = QFileInfo(root() + QStringLiteral("/bak/big.zip.part")).size();
    EXPECT_GE(partial, FtpBlockSize);
    EXPECT_LT(partial, 3 * FtpBlockSize);

    // The observer keeps a pointer to this flag, so clearing it is enough to use the same observer
    // again; left set, it would cancel the retry too.
    stop = false;
    observer.progress = [&](qint64 done, qint64) { lastDone = done; };
    result.clear();
    UploadBackupFtp(result, Settings(QStringLiteral("bak")), list, state_, BackupMode, observer);
    EXPECT_EQ(result, QString());
    EXPECT_EQ(ReadFileBytes(root() + QStringLiteral("/bak/big.zip")), ReadFileBytes(archive));
    EXPECT_FALSE(QFile::exists(root() + QStringLiteral("/bak/big.zip.part")));
    // Progress counts from the start of the file and not from where the retry began, so the last
    // report is the full size.
    EXPECT_EQ(lastDone, 3 * FtpBlockSize + 77);
    // The log covers both runs. One STOR in all means that the retry went on with the part file.
    EXPECT_EQ(Commands().filter(QStringLiteral("STOR big.zip.part")).size(), 1); // not started again
}

TEST_F(FtpPeerTest, RefusedLoginFailsWithTheModesText)
{
    FtpBackupSettings settings = Settings();
    settings.password = QStringLiteral("wrong");
    QStringList list;
    QString result;
    UploadBackupFtp(result, settings, list, state_, TestMode);
    EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息：")) &&
                result.contains(QStringLiteral("530")))
        << result.toStdString();
    result.clear();
    UploadBackupFtp(result, settings, list, state_, BackupMode);
    // The list is empty, yet the login is still tried and fails. No file was reached by then, so
    // the number is 0.
    EXPECT_TRUE(result.startsWith(QStringLiteral("序号0：上传图文失败！详细信息："))) << result.toStdString();
    const QStringList log = testsupport::ErrorLogLines(folder_.path());
    // One line per failed run, and the password must not be in either of them.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[S_10008] [0_-1_-1]"))) << log[0].toStdString();
    EXPECT_FALSE(log.join(QString()).contains(QStringLiteral("wrong")));
}

TEST_F(FtpPeerTest, FileCheckComparesWholeNamesWithoutCase)
{
    QDir(root()).mkpath(QStringLiteral("f/sub"));
    WriteRandomFile(root() + QStringLiteral("/f/Archive.ZIP"), 321, 6);
    // The check works on an open session, so the test connects by itself instead of going through
    // an upload.
    net::FtpSettings connection;
    connection.host = QStringLiteral("127.0.0.1");
    connection.port = peer_->port();
    connection.username = QStringLiteral("shop");
    connection.password = QStringLiteral("pw");
    net::FtpSession session(connection);
    session.Connect();
    const net::FtpFolder folder(QStringLiteral("f"));
    // An empty return means found. With true the folder part of the local path is cut off before
    // comparing, and case is ignored: archive.zip finds Archive.ZIP, and its size of 321 goes into
    // the state.
    EXPECT_EQ(FtpFileExists(session, folder, true, QStringLiteral("C:\\x\\archive.zip"), state_), QString());
    EXPECT_EQ(state_.TransferFileSize, 321);
    // With false the text is compared as it stands, so the folder in front keeps it from matching.
    // This plain answer carries neither a number nor a cause.
    EXPECT_EQ(FtpFileExists(session, folder, false, QStringLiteral("f/Archive.ZIP"), state_),
              QStringLiteral("ftp服务器上图文不存在！"));
    // A subfolder counts as a match too, not just a file.
    EXPECT_EQ(FtpFileExists(session, folder, false, QStringLiteral("sub"), state_), QString());
    // The number is input here: the failure text below takes its 7 from the state.
    state_.TransferFileNo = 7;
    EXPECT_TRUE(
        FtpFileExists(session, net::FtpFolder(QStringLiteral("missing")), false, QStringLiteral("x"), state_)
            .startsWith(QStringLiteral("序号7：ftp服务器上图文不存在！详细信息：")));
    // A name that is not in the listing is an ordinary answer and leaves no log line; the folder
    // that cannot be listed leaves the one counted here.
    EXPECT_EQ(testsupport::ErrorLogLines(folder_.path()).filter(QStringLiteral("[S_10007]")).size(), 1);
}

TEST(FtpSilentPeerTest, ServerThatStopsAnsweringFailsWithinTheTimeOut)
{
    testsupport::TestProgramFolder folder;
    PeerProcess silent(QStringLiteral("silent"), {});
    FtpBackupSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = silent.port();
    settings.username = QStringLiteral("u");
    settings.folder = QStringLiteral("f");
    // Both limits are far below their defaults, so a run that ignored them would overstep the
    // bound at the end.
    settings.connectTimeoutMs = 1000;
    settings.replyTimeoutMs = 1500;
    FtpTransferState state;
    QStringList list;
    QString result;
    QElapsedTimer timer;
    timer.start();
    UploadBackupFtp(result, settings, list, state, TestMode);
    EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息："))) << result.toStdString();
    // The time-outs set end the wait within a second or two. The bound is three quarters of the default
    // reply time-out (a minute), tens of times that, and still tells the set time-out from the default
    // or from none at all.
    EXPECT_LT(timer.elapsed(), FtpBackupSettings{}.replyTimeoutMs * 3 / 4);
}

// A server that offers AUTH TLS is spoken to over TLS only: with a certificate that does not check,
// the login is never sent.
TEST(FtpTlsPeerTest, UntrustedCertificateEndsTheSessionBeforeTheLogin)
{
    testsupport::TestProgramFolder folder;
    QTemporaryDir dir;
    const testsupport::TestCertificate certificate = testsupport::MakeTestCertificate(dir.path());
    const OwnFtpPeer peer(dir.path(), {QStringLiteral("--cert"), certificate.certificate,
                                       QStringLiteral("--key"), certificate.key});
    // The peer has a working certificate, but the CA bundle names a file that does not exist, so
    // the certificate cannot be verified.
    testsupport::ScopedCaBundle untrusted(dir.path() + QStringLiteral("/no-such-ca.pem"));
    const FtpBackupSettings settings = peer.Settings(QStringLiteral("tls"));
    FtpTransferState state;
    QStringList list;
    QString result;
    UploadBackupFtp(result, settings, list, state, TestMode);
    EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息："))) << result.toStdString();
    const QStringList commands =
        QString::fromUtf8(ReadFileBytes(dir.path() + QStringLiteral("/commands.log")))
            .split(QLatin1Char('\n'));
    // Exactly one AUTH: after the failed handshake there is neither a second try nor another kind
    // of TLS.
    EXPECT_TRUE(commands.filter(QStringLiteral("AUTH ")).size() == 1)
        << commands.join(QLatin1Char('|')).toStdString();
    // A fallback to plain FTP would show up here as a PASS command.
    EXPECT_TRUE(commands.filter(QStringLiteral("PASS")).isEmpty());
}

// A server that floods or trickles: its listing past the limit, a listing at two bytes a second (cut by the
// pace of a stalled transfer, by the deadline of a request, or by the operator's stop) and a feature list
// past the limit of reply lines. Each ends with its cause named instead of growing or waiting.
TEST(FtpHostilePeerTest, FloodsAreRefusedAndTricklesEnd)
{
    struct Case {
        const char *misbehave;
        // The first limit judges a transfer that stalls or is too slow, the second the whole time
        // of one request. A trickle keeps sending bytes, so each limit needs a case in which it is
        // the one that strikes first.
        long replyTimeoutMs;
        long requestTimeoutMs;
        bool stop;
        QString result;   // how the run ends ("" for success)
        QString checkLog; // what the failed listing (S_10007) says, when one fails
    };
    // In the first three cases the listing fails, but that is logged and the run still succeeds.
    // The trickle at 2000 against 600000 ms ends by pace after 2 seconds, and at 60000 against
    // 3000 ms by the deadline after 3. With both limits far away just the stop can end it, and
    // that fails the run. The flooded feature list fails before any listing, so it leaves no
    // S_10007 line.
    const Case cases[] = {
        {"flood-listing", 5000, 600000, false, QString(), QStringLiteral("服务器的应答超过了 1 MB 的上限")},
        {"trickle-listing", 2000, 600000, false, QString(),
         QStringLiteral("服务器在 2 秒内没有应答，或传输太慢")},
        {"trickle-listing", 60000, 3000, false, QString(), QStringLiteral("服务器没有在 3 秒内完成应答")},
        {"trickle-listing", 60000, 600000, true, QStringLiteral("序号1：上传失败！详细信息：传输已取消"),
         QStringLiteral("传输已取消")},
        {"flood-feat", 5000, 600000, false,
         QStringLiteral("验证失败！详细信息：服务器的应答行超过了 256 KB 的上限"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.misbehave) + (c.stop ? " stopped" : ""));
        // A new program folder for each case gives it an error log of its own, so the counts below
        // start from zero.
        testsupport::TestProgramFolder folder;
        QTemporaryDir dir;
        const OwnFtpPeer peer(dir.path(), {QStringLiteral("--misbehave"), QLatin1String(c.misbehave)});
        FtpBackupSettings settings = peer.Settings(QStringLiteral("f"));
        settings.replyTimeoutMs = c.replyTimeoutMs;
        settings.requestTimeoutMs = c.requestTimeoutMs;
        std::atomic<bool> stop{false};
        TransferObserver observer;
        observer.stop = &stop;
        // The upload blocks this thread, so the stop has to come from another. The half second
        // lets the run get as far as the trickling listing. In the cases without a stop the thread
        // stores false, which changes nothing.
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            stop = c.stop;
        });
        FtpTransferState state;
        QStringList list;
        QString result;
        UploadBackupFtp(result, settings, list, state, TestMode, observer);
        // Joined before the flag goes out of scope; destroying a thread that is still joinable
        // would also end the whole program.
        stopper.join();
        EXPECT_EQ(result, c.result);
        const QStringList checks =
            testsupport::ErrorLogLines(folder.path()).filter(QStringLiteral("[S_10007]"));
        EXPECT_EQ(checks.size(), c.checkLog.isEmpty() ? 0 : 1);
        // Every S_10007 line must hold the expected cause. Where none is expected both counts are
        // 0, so the empty search text does no harm.
        EXPECT_EQ(checks.filter(c.checkLog).size(), checks.size())
            << checks.join(QLatin1Char('|')).toStdString();
    }
}
