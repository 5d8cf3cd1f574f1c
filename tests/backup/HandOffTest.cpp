/*
 * Checks the hand-off of a finished archive to the mail, netdisk and FTP senders, first with
 * lambdas in their place, then through a whole backup against a local FTP peer. The lambda tests
 * start from settings that let all three senders run, and count or record the calls. The last test
 * wires the real data module in and compares what arrived with the local archive.
 */
#include "backup/BackupHandOff.h"
#include "backup/BackupRun.h"

#include "base/Globals.h"
#include "startup/BackupConfig.h"
#include "startup/DataModule.h"

#include "TestProgramFolder.h"
#include "TransportPeers.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace
{

// Settings that hold back no sender, so a test has to change only the value it is about.
TBackupConfig Complete()
{
    TBackupConfig settings;
    settings.E_flag = settings.B_N_flag = settings.F_flag = 1;
    settings.E_host = settings.F_host = QStringLiteral("h");
    settings.E_port = 25;
    settings.F_port = 21;
    settings.E_username = settings.F_username = QStringLiteral("u");
    // One space is enough of a password: the "all complete" case expects all three calls with it.
    settings.E_password = settings.F_password = QStringLiteral(" ");
    settings.E_rcvname = QStringLiteral("r@x");
    settings.F_folder = QStringLiteral("f");
    settings.B_N_code = QStringLiteral("c");
    return settings;
}

// One change to the complete settings, with the senders expected in call order and whether the
// archive is entered in the file list.
struct GateCase {
    const char *name;
    std::function<void(TBackupConfig &)> change;
    QStringList called;
    bool listed;
};

TEST(HandOffTest, GatesDecideWhichSendersRunInTheirOrder)
{
    // Being listed depends on the switches, being called also on the other settings. With only FTP
    // on and its folder cleared, nobody is called, yet the archive is listed; with every switch
    // off, or the netdisk's at 2, it is not.
    const GateCase cases[] = {
        {"all complete", [](TBackupConfig &) {}, {"mail", "netdisk", "ftp"}, true},
        {"all off", [](TBackupConfig &s) { s.E_flag = s.B_N_flag = s.F_flag = 0; }, {}, false},
        {"switch 2 is off", [](TBackupConfig &s) { s.E_flag = s.F_flag = 0, s.B_N_flag = 2; }, {}, false},
        {"mail port 0", [](TBackupConfig &s) { s.E_port = 0; }, {"netdisk", "ftp"}, true},
        {"no netdisk code", [](TBackupConfig &s) { s.B_N_code.clear(); }, {"mail", "ftp"}, true},
        {"only ftp, no folder",
         [](TBackupConfig &s) { s.E_flag = s.B_N_flag = 0, s.F_folder.clear(); },
         {},
         true},
    };
    for (const GateCase &c : cases) {
        TBackupConfig settings = Complete();
        c.change(settings);
        QStringList called;
        // Makes a sender that notes its name and returns an empty string, which counts as success,
        // so no second call blurs the recorded order. The name is captured by value because it is
        // a parameter of the outer lambda, gone by the time the sender runs.
        const auto recorder = [&called](const char *name) {
            return [&called, name](QString &) {
                called << QString::fromLatin1(name);
                return QString();
            };
        };
        QStringList list;
        EXPECT_EQ(HandOffBackup(QStringLiteral("/b/x.zip"), settings, list,
                                {recorder("mail"), recorder("netdisk"), recorder("ftp")}),
                  QString())
            << c.name;
        EXPECT_EQ(called, c.called) << c.name;
        // The entry is the same three lines whichever senders ran, starting with an empty one.
        const QStringList group{QString(), QStringLiteral("/b/x.zip"), QStringLiteral("10.1.zip")};
        EXPECT_EQ(list, c.listed ? group : QStringList()) << c.name;
    }
}

// Mail fails twice, with "fail 1" and then "fail 2", and only the second text is reported. FTP
// fails with "x" and then succeeds, so its first failure leaves no trace in the result. Netdisk
// succeeds at once.
TEST(HandOffTest, AFailedSenderIsCalledOnceMoreAndItsLastFailureIsReported)
{
    int mailCalls = 0;
    int ftpCalls = 0;
    // The failure text goes out both through the parameter and as the return value.
    const BackupSenders senders{
        [&](QString &result) { return result = QStringLiteral("fail %1").arg(++mailCalls); },
        [](QString &) { return QString(); },
        [&](QString &result) { return result = ++ftpCalls == 1 ? QStringLiteral("x") : QString(); }};
    QStringList list;
    EXPECT_EQ(HandOffBackup(QStringLiteral("/b/x.zip"), Complete(), list, senders),
              QStringLiteral("邮件：fail 2"));
    EXPECT_EQ(mailCalls, 2);
    EXPECT_EQ(ftpCalls, 2);
}

// A manual backup over the data module: the archive reaches the FTP peer, and the mail that no server
// takes is reported with the success.
TEST(HandOffTest, AManualBackupReachesTheFtpPeerAndReportsTheUndeliveredMail)
{
    testsupport::TestProgramFolder folder;
    QTemporaryDir dir;
    // Set before the data module is constructed, so that the key folder is already the temporary
    // one when the module starts.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    folder.pool().ClearConnectionDefs(); // the data module defines the pool itself
    TClt_DM1 module;
    // The folder the peer serves is made before the peer starts. The backup folder below it is not
    // made here, though the archive is expected there.
    QDir(dir.path()).mkdir(QStringLiteral("root"));
    testsupport::PeerProcess peer(QStringLiteral("ftp"),
                                  {QStringLiteral("--root"), dir.path() + QStringLiteral("/root"),
                                   QStringLiteral("--out"), dir.path(), QStringLiteral("--user"),
                                   QStringLiteral("u"), QStringLiteral("--password"), QStringLiteral("p")});
    QTcpServer closed; // a port that nothing answers on once the server is gone
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Read while the server still listens; after close() serverPort() returns 0.
    const quint16 deadPort = closed.serverPort();
    closed.close();
    // Netdisk is not switched on here. The user and password below have to match those the peer
    // was started with, and all of these fields are set before the snapshot for the backup is
    // taken.
    module.F_flag = module.E_flag = 1;
    module.F_host = module.E_host = QStringLiteral("127.0.0.1");
    module.F_port = peer.port();
    module.E_port = deadPort;
    module.F_username = module.E_username = QStringLiteral("u");
    module.F_password = module.E_password = QStringLiteral("p");
    module.F_folder = QStringLiteral("backup");
    module.E_rcvname = QStringLiteral("r@example.com");
    OperatorName = QStringLiteral("op1");

    const QString zipPath = folder.filePath(QStringLiteral("m.zip"));
    QStringList fileList;
    // Stamped today: an older stamp would have the purge take the archive along with its row.
    const QString result = RunBackup(zipPath, QDateTime::currentDateTime(), module.Backup.Snapshot(),
                                     fileList, DataModuleHandOff(module));
    // An undelivered mail does not turn the backup into a failure: the text still begins with the
    // success message and the mail's report comes after it. The absence of an FTP part shows that
    // this sender reported no failure.
    EXPECT_TRUE(result.startsWith(BackupSucceededText)) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("邮件："))) << result.toStdString();
    EXPECT_FALSE(result.contains(QStringLiteral("FTP："))) << result.toStdString();
    QFile sent(dir.path() + QStringLiteral("/root/backup/m.zip"));
    QFile local(zipPath);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly) && local.open(QIODevice::ReadOnly));
    // Compared byte for byte, which also shows that the local archive is still there after the
    // hand-off.
    EXPECT_EQ(sent.readAll(), local.readAll());
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
