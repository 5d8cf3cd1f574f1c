/*
 * Runs the token, upload and hashing functions of the netdisk transport, mostly against a local
 * HTTPS server process. The fixture starts that server, points the account's three sites at it and
 * makes the clients trust its certificate. A test then calls the transport and checks three
 * traces: the returned text (empty on success), the server's request log with the files it stored,
 * and the program's own settings file and error log. Account, transfer state and both logs live as
 * long as one test, so later steps see what earlier ones left and request counts add up.
 */
#include "transports/NetdiskBackup.h"

#include "ErrorLogLines.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "TransportPeers.h"
#include "base/Globals.h"
#include "base/OutsideText.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace transports;
using testsupport::PeerProcess;
using testsupport::ReadFileBytes;
using testsupport::WriteRandomFile;

namespace
{

// The server gets the same two values on its command line. The secret holds characters that a
// query string changes unless they are percent-encoded: a bare & would end the value, + would turn
// into a space and %41 into A. The token test compares what arrived with this text.
const QString AppKey = QStringLiteral("k7Wm2Qp9Xc4Ld8Rt1Vb6Nz3Hs5Jy0Fg");
const QString Secret = QStringLiteral("s&cr=t+/%41密");

class NetdiskPeerTest : public ::testing::Test
{
  protected:
    // The order matters. The certificate must exist before it is trusted and before the server
    // loads it, the out folder before the server writes there, and the port is known once the
    // PeerProcess constructor has returned, so the site is built after that.
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8()); // the key of protected values
        certificate_ = testsupport::MakeTestCertificate(dir_.path());
        trust_ = std::make_unique<testsupport::ScopedCaBundle>(certificate_.certificate);
        QDir(dir_.path()).mkdir(QStringLiteral("out"));
        peer_ = std::make_unique<PeerProcess>(
            QStringLiteral("netdisk"),
            QStringList{QStringLiteral("--out"), out(), QStringLiteral("--cert"), certificate_.certificate,
                        QStringLiteral("--key"), certificate_.key, QStringLiteral("--app-key"), AppKey,
                        QStringLiteral("--secret"), Secret});
        // The verification file of test mode opens with this name, so its expected bytes depend on
        // it.
        CompanyName = QStringLiteral("华联超市");
        const QString site = QStringLiteral("https://127.0.0.1:%1").arg(peer_->port());
        account_.code = QStringLiteral("good code&x=1 中文");
        account_.appKey = AppKey;
        account_.secretKey = Secret;
        // One server plays the three sites. Tests later move a single site to a port where no
        // server is expected, which makes just that step fail to connect.
        account_.oauthSite = site;
        account_.fileApiSite = site;
        account_.uploadSite = site;
        account_.userAgent = "pan.baidu.com";
    }

    // The variable belongs to the whole process, so it is cleared before dir_ is deleted and later
    // tests do not look for a key in a folder that is gone.
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QString out() const { return dir_.path() + QStringLiteral("/out"); }

    // Reads the whole log afresh and returns the entries of one kind in the order they were
    // written, counted from the start of the test. The empty piece after the last line break
    // parses to an empty object, whose kind matches no name asked for.
    QList<QJsonObject> Requests(const QString &kind) const
    {
        QList<QJsonObject> found;
        for (const QByteArray &line : ReadFileBytes(out() + QStringLiteral("/requests.log")).split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry[QStringLiteral("kind")].toString() == kind)
                found.append(entry);
        }
        return found;
    }

    // Remote paths start with a slash, so they are appended as they are.
    QString Stored(const QString &remotePath) const { return out() + QStringLiteral("/files") + remotePath; }

    // The list is kept in list_ because test mode rewrites it and tests look at it afterwards.
    // account_ and state_ carry over between calls: a token got by one upload is there for the
    // next unless the test resets it.
    QString Upload(QStringList list, int mode = BackupMode, const TransferObserver &observer = {})
    {
        list_ = std::move(list);
        QString result;
        return UploadBackupNetdisk(result, account_, list_, state_, mode, observer);
    }

    // The fixed time is what token dates and the verification file must show, and token age is
    // counted from it. Members are destroyed from the bottom up, so the server is stopped before
    // the trusted authorities are restored, and both happen before the temporary folder goes.
    testsupport::TestProgramFolder folder_{QDateTime(QDate(2026, 3, 29), QTime(8, 0, 5))};
    QTemporaryDir dir_;
    testsupport::TestCertificate certificate_;
    std::unique_ptr<testsupport::ScopedCaBundle> trust_;
    std::unique_ptr<PeerProcess> peer_;
    NetdiskAccount account_;
    NetdiskTransferState state_;
    QStringList list_;
};

} // namespace

// A file of no bytes has the well-known MD5 of empty input. A missing file throws, so it cannot be
// mistaken for an empty one.
TEST(NetdiskDigestTest, HashFileLowerIsTheLowerCaseMd5OfTheBytes)
{
    QTemporaryDir dir;
    const QString empty = WriteRandomFile(dir.filePath(QStringLiteral("empty")), 0, 1);
    EXPECT_EQ(HashFileLower(empty), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    const QString some = WriteRandomFile(dir.filePath(QStringLiteral("some")), 100000, 2);
    EXPECT_EQ(
        HashFileLower(some),
        QString::fromLatin1(QCryptographicHash::hash(ReadFileBytes(some), QCryptographicHash::Md5).toHex()));
    EXPECT_THROW(HashFileLower(dir.filePath(QStringLiteral("missing"))), std::runtime_error);
}

// An HTTP error status still counts as an answer: the bodies of 400 and 500 come back like that of
// 200 and nothing is logged. Without an answer, the caller gets an empty string and the reason
// goes to the error log.
TEST_F(NetdiskPeerTest, TextDownloadReturnsErrorBodiesAndLogsFailedExchanges)
{
    NetdiskClients clients(account_);
    for (const int status : {200, 400, 500})
        EXPECT_EQ(HttpGetText(clients, {account_.oauthSite, QStringLiteral("/text/%1").arg(status), {}}),
                  QStringLiteral("body of %1 中文").arg(status));
    EXPECT_TRUE(testsupport::ErrorLogLines(folder_.path()).isEmpty());
    EXPECT_EQ(HttpGetText(clients, {QStringLiteral("https://127.0.0.1:9"), QStringLiteral("/x"), {}}),
              QString());
    // From here the authorities come from a path that does not exist, so the server's certificate
    // cannot be verified. New clients are made under that setting, and the same request that
    // succeeded above gives an empty string and the second log line.
    testsupport::ScopedCaBundle untrusted(QStringLiteral("/nonexistent-ca.pem"));
    NetdiskClients distrusting(account_);
    EXPECT_EQ(HttpGetText(distrusting, {account_.oauthSite, QStringLiteral("/text/200"), {}}), QString());
    const QStringList log = testsupport::ErrorLogLines(folder_.path());
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[S_10002] [0_-1_-1]")));
}

TEST_F(NetdiskPeerTest, CodeGrantStoresTokensProtectedAndRefreshSendsNoRedirect)
{
    NetdiskClients clients(account_);
    // Mode 0 trades the authorisation code for tokens. The results land in account_ and in the
    // settings file, and the lifetime of 2592000 seconds is 30 days.
    EXPECT_EQ(GetNetdiskToken(account_, clients, 0), QString());
    EXPECT_EQ(account_.accessToken, QStringLiteral("AT-code"));
    EXPECT_EQ(account_.refreshToken, QStringLiteral("RT-code"));
    EXPECT_EQ(account_.expiresIn, 2592000);
    EXPECT_EQ(account_.tokenDate, QStringLiteral("2026-03-29 08:00:05"));
    const QList<QJsonObject> requests = Requests(QStringLiteral("token"));
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject query = requests[0][QStringLiteral("query")].toObject();
    EXPECT_EQ(query[QStringLiteral("code")].toString(), account_.code); // arrived whole, encoded
    EXPECT_EQ(query[QStringLiteral("client_secret")].toString(), Secret);
    EXPECT_EQ(query[QStringLiteral("redirect_uri")].toString(), QStringLiteral("oob"));

    const os::IniFile ini(folder_.filePath(QStringLiteral("config.ini")));
    const QString section = QStringLiteral("Baidu_NetDisk_Cfg");
    // The raw setting must be in protected form, while reading it through ReadProtectedString
    // gives the token back. Checking both shows that the token is neither stored in clear nor
    // lost.
    EXPECT_TRUE(
        os::ValueProtector::IsProtected(ini.ReadString(section, QStringLiteral("B_N_access_token"), {})));
    EXPECT_TRUE(
        os::ValueProtector::IsProtected(ini.ReadString(section, QStringLiteral("B_N_refresh_token"), {})));
    EXPECT_EQ(os::ReadProtectedString(ini, section, QStringLiteral("B_N_access_token")),
              QStringLiteral("AT-code"));
    EXPECT_EQ(os::ReadProtectedString(ini, section, QStringLiteral("B_N_refresh_token")),
              QStringLiteral("RT-code"));
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("B_N_expires_in"), {}), QStringLiteral("2592000"));
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("B_N_date_token"), {}),
              QStringLiteral("2026-03-29 08:00:05"));

    // Mode 2 refreshes with the token that the first grant left in account_, so it has to follow
    // it. The refresh is then the last token request in the log.
    EXPECT_EQ(GetNetdiskToken(account_, clients, 2), QString());
    EXPECT_EQ(account_.accessToken, QStringLiteral("AT-refresh"));
    const QJsonObject refresh = Requests(QStringLiteral("token")).last()[QStringLiteral("query")].toObject();
    EXPECT_EQ(refresh[QStringLiteral("grant_type")].toString(), QStringLiteral("refresh_token"));
    EXPECT_EQ(refresh[QStringLiteral("refresh_token")].toString(), QStringLiteral("RT-code"));
    EXPECT_FALSE(refresh.contains(QStringLiteral("redirect_uri")));
    EXPECT_TRUE(testsupport::ErrorLogLines(folder_.path()).isEmpty());
}

// The server picks its answer by the authorisation code. A JSON error is shown as
// error[description], a body that is not JSON is shown as it came, and an empty token or an expiry
// that is not an integer has a text of its own. The account keeps its empty token and date through
// the four cases, so a partly valid answer must not be taken over.
TEST_F(NetdiskPeerTest, FailedGrantsReturnTheirTextAndChangeNothing)
{
    struct Case {
        QString code;
        QString result;
        bool logged;
    };
    const Case cases[] = {
        {QStringLiteral("refused"), QStringLiteral("获取Token失败！详细信息：invalid_grant[bad code]"),
         false},
        {QStringLiteral("html"), QStringLiteral("获取Token失败！详细信息：<html>oops</html>"), false},
        {QStringLiteral("emptytoken"), QStringLiteral("获取Token失败！Token为空！"), false},
        {QStringLiteral("badexpiry"), QStringLiteral("获取Token失败！详细信息：应答中的 expires_in 不是整数"),
         true},
    };
    NetdiskClients clients(account_);
    for (const Case &c : cases) {
        account_.code = c.code;
        EXPECT_EQ(GetNetdiskToken(account_, clients, 0), c.result) << c.code.toStdString();
        EXPECT_EQ(account_.accessToken, QString());
        EXPECT_EQ(account_.tokenDate, QString());
    }
    // One line for the four grants together: a refusal that the operator can read in the result is
    // not logged as well.
    EXPECT_EQ(testsupport::ErrorLogLines(folder_.path()).filter(QStringLiteral("[S_10003]")).size(), 1);
    EXPECT_FALSE(os::IniFile(folder_.filePath(QStringLiteral("config.ini")))
                     .ValueExists(QStringLiteral("Baidu_NetDisk_Cfg"), QStringLiteral("B_N_date_token")) &&
                 !os::IniFile(folder_.filePath(QStringLiteral("config.ini")))
                      .ReadString(QStringLiteral("Baidu_NetDisk_Cfg"), QStringLiteral("B_N_date_token"), {})
                      .isEmpty());

    // With no answer at all, the result ends after the colon, because the download returned an
    // empty string. The reason is found under S_10002, and the S_10003 count stays at the one from
    // the loop.
    account_.oauthSite = QStringLiteral("https://127.0.0.1:9");
    NetdiskClients unreachable(account_);
    EXPECT_EQ(GetNetdiskToken(account_, unreachable, 1), QStringLiteral("获取Token失败！详细信息："));
    const QStringList log = testsupport::ErrorLogLines(folder_.path());
    EXPECT_EQ(log.filter(QStringLiteral("[S_10002]")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("[S_10003]")).size(), 1);
    // The code grant sends the secret in its query, so a log line that quoted the request address
    // would give it away.
    for (const QString &line : log)
        EXPECT_FALSE(line.contains(Secret) || line.contains(QStringLiteral("client_secret")))
            << line.toStdString();
}

TEST_F(NetdiskPeerTest, TestModeAuthorisesAndStoresTheVerificationFile)
{
    // The folder is put between the application's own directory and the file name in the remote
    // path.
    account_.folder = QStringLiteral("a/b");
    EXPECT_EQ(Upload({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")},
                     TestMode),
              QString());
    const QString local = folder_.filePath(NetdiskTestFileName);
    // Test mode ignores the four entries it was given and leaves two: an empty one and the local
    // path of the file it wrote. The path sits at index 1, where backup lists also have their
    // first archive.
    EXPECT_EQ(list_, (QStringList{QString(), local}));
    // Local and stored file are compared byte for byte, so the CRLF line ends, UTF-8 without a
    // byte order mark and the time of the fixed clock are part of what must stay the same.
    const QByteArray expected =
        QStringLiteral(
            "华联超市，您好：\r\n这是一份来自Vorla软件数据备份测试，备份数据将上传到您的百度网盘上。\r\n"
            "请注意当数据备份文件过大时可能会发送不成功，请手动上传到您的百度网盘上！\r\n"
            "2026-03-29 08:00:05\r\n")
            .toUtf8();
    EXPECT_EQ(ReadFileBytes(local), expected);
    EXPECT_EQ(state_.remotePath, QStringLiteral("/apps/Tarvelo/a/b/") + NetdiskTestFileName);
    EXPECT_EQ(ReadFileBytes(Stored(state_.remotePath)), expected);
    EXPECT_EQ(account_.accessToken, QStringLiteral("AT-code"));
    // No block list file may stay behind in the program folder once the upload is done.
    EXPECT_EQ(QDir(folder_.path()).entryList().filter(QStringLiteral("BlockList")), QStringList());

    // The token from the upload above is still held, yet an empty code is refused before it is
    // used.
    account_.code.clear();
    EXPECT_EQ(Upload({}), QStringLiteral("授权码为空，请重新输入！"));
}

// Age is counted in calendar days, not in elapsed time. From 2026-03-01 23:59:59 to the fixed
// clock is 27 days, 8 hours and 6 seconds, but 28 dates apart, so the token is refreshed. One
// second later it is 2026-03-02, 27 dates apart, and the token is kept. An empty date refreshes
// too, while an unreadable one keeps the stored token and leaves a log line.
TEST_F(NetdiskPeerTest, TokenAgeDecidesOnARefresh)
{
    struct Case {
        QString tokenDate;
        bool refresh;
        bool logged;
    };
    // Today is 2026-03-29.
    const Case cases[] = {{QStringLiteral("2026-03-01 23:59:59"), true, false},
                          {QStringLiteral("2026-03-02 00:00:00"), false, false},
                          {QStringLiteral(""), true, false},
                          {QStringLiteral("not a date"), false, true}};
    const QString archive = WriteRandomFile(dir_.path() + QStringLiteral("/a.zip"), 1000, 3);
    // Expected total so far, since the request log is never cleared: 1, 1, 2 and 2 after the four
    // cases.
    int tokenRequests = 0;
    for (const Case &c : cases) {
        // A refresh overwrites these values, so each case sets them again.
        account_.accessToken = QStringLiteral("AT-stored");
        account_.refreshToken = QStringLiteral("RT-code");
        account_.tokenDate = c.tokenDate;
        EXPECT_EQ(Upload({QString(), archive, QStringLiteral("10.1.zip")}), QString())
            << c.tokenDate.toStdString();
        tokenRequests += c.refresh ? 1 : 0;
        EXPECT_EQ(Requests(QStringLiteral("token")).size(), tokenRequests) << c.tokenDate.toStdString();
        EXPECT_EQ(account_.accessToken,
                  c.refresh ? QStringLiteral("AT-refresh") : QStringLiteral("AT-stored"));
    }
    EXPECT_EQ(testsupport::ErrorLogLines(folder_.path()).filter(QStringLiteral("[S_10004]")).size(), 1);
}

// A backup list is made of groups of three with the archive's path in the middle, here at indexes
// 1, 4 and 7. Messages number a file by that index, so the missing second archive is 序号4. It does
// not stop the third, and its text is still the result at the end.
TEST_F(NetdiskPeerTest, ArchivesAreCutInBlocksAndNumberedByListPosition)
{
    account_.accessToken = QStringLiteral("AT-stored");
    // One day old, so the upload goes ahead without a token request.
    account_.tokenDate = QStringLiteral("2026-03-28 10:00:00");
    // One byte more than a block gives two blocks, the second of a single byte.
    const QString two = WriteRandomFile(dir_.path() + QStringLiteral("/两块.zip"), NetdiskBlockSize + 1, 4);
    const QString empty = WriteRandomFile(dir_.path() + QStringLiteral("/empty.zip"), 0, 5);
    const QStringList list{QString(),
                           two,
                           QStringLiteral("10.1.zip"),
                           QString(),
                           dir_.path() + QStringLiteral("/gone.zip"),
                           QStringLiteral("10.1.zip"),
                           QString(),
                           empty,
                           QStringLiteral("10.1.zip")};
    EXPECT_EQ(Upload(list), QStringLiteral("序号4：上传图文失败！原始图文不存在！"));
    EXPECT_EQ(list_, list);
    // The remote name comes from the local path, not from the third entry of the group.
    EXPECT_EQ(ReadFileBytes(Stored(QStringLiteral("/apps/Tarvelo/两块.zip"))), ReadFileBytes(two));
    EXPECT_TRUE(QFile::exists(Stored(QStringLiteral("/apps/Tarvelo/empty.zip"))));
    const QList<QJsonObject> blocks = Requests(QStringLiteral("block"));
    // Both blocks belong to the first archive. The empty one sends none, yet it is announced and
    // created.
    ASSERT_EQ(blocks.size(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(blocks[k][QStringLiteral("partseq")].toInt(), k);
        EXPECT_EQ(blocks[k][QStringLiteral("filename")].toString(), QStringLiteral("T_BlockList%1").arg(k));
    }
    EXPECT_EQ(blocks[1][QStringLiteral("size")].toInt(), 1);
    const QList<QJsonObject> precreates = Requests(QStringLiteral("precreate"));
    // The missing archive is not announced to the server, so the second entry is the empty file,
    // whose size is sent as text.
    ASSERT_EQ(precreates.size(), 2);
    EXPECT_EQ(precreates[0][QStringLiteral("fields")].toArray(),
              (QJsonArray{QStringLiteral("path"), QStringLiteral("size"), QStringLiteral("isdir"),
                          QStringLiteral("block_list"), QStringLiteral("autoinit"), QStringLiteral("rtype"),
                          QStringLiteral("content-md5")}));
    EXPECT_EQ(precreates[1][QStringLiteral("size")].toString(), QStringLiteral("0"));
    // The index of the last archive handled, in the same numbering as the messages.
    EXPECT_EQ(state_.fileNo, 7);
}

// The server chooses its answer by the archive's name. A failed step ends that file: nothing after
// it is sent, which the running totals of block and create requests check.
TEST_F(NetdiskPeerTest, StepFailuresGiveTheirTextsAndStopThatFile)
{
    account_.accessToken = QStringLiteral("AT-stored");
    account_.tokenDate = QStringLiteral("2026-03-28 10:00:00");
    struct Case {
        QString name;
        qint64 size;
        QString result;
        int blocksSent;
    };
    // The second archive has three blocks, 0 to 2. Block 1 is answered without an md5, so two are
    // sent and the third never is. The block totals are therefore 0, 2, 3 and 4. The create step
    // is reached by the last two archives, whose names contain errno.
    const Case cases[] = {
        {QStringLiteral("precreate-html.zip"), 10,
         QStringLiteral("序号1：预上传失败！详细信息：<html>bad gateway</html>"), 0},
        {QStringLiteral("nomd5-block-1.zip"), 2 * NetdiskBlockSize + 5,
         QStringLiteral("序号1：分片1上传解析md5失败！详细信息：{\"error_code\": 31363, \"request_id\": 1}"),
         2},
        {QStringLiteral("create-errno.zip"), 10, QStringLiteral("序号1：创建图文失败！详细信息：-8"), 1},
        {QStringLiteral("string-errno.zip"), 10, QString(), 1},
    };
    int blocks = 0;
    int creates = 0;
    for (const Case &c : cases) {
        const QString archive = WriteRandomFile(dir_.path() + QLatin1Char('/') + c.name, c.size, 6);
        EXPECT_EQ(Upload({QString(), archive, QStringLiteral("10.1.zip")}), c.result) << c.name.toStdString();
        blocks += c.blocksSent;
        EXPECT_EQ(Requests(QStringLiteral("block")).size(), blocks) << c.name.toStdString();
        creates += c.name.contains(QStringLiteral("errno")) ? 1 : 0;
        EXPECT_EQ(Requests(QStringLiteral("create")).size(), creates) << c.name.toStdString();
    }
    // These failures are answers of the service and short enough to show whole, so the error log
    // stays empty.
    EXPECT_TRUE(testsupport::ErrorLogLines(folder_.path()).isEmpty());

    // The file API site still answers, so the archive is announced as usual and the first block is
    // what fails. A failed connection, unlike a refusal, is logged.
    account_.uploadSite = QStringLiteral("https://127.0.0.1:9");
    const QString archive = WriteRandomFile(dir_.path() + QStringLiteral("/a.zip"), 10, 7);
    EXPECT_TRUE(Upload({QString(), archive, QStringLiteral("10.1.zip")})
                    .startsWith(QStringLiteral("序号1：上传失败！详细信息：")));
    EXPECT_EQ(testsupport::ErrorLogLines(folder_.path()).filter(QStringLiteral("[S_10006] [0_-1_-1]")).size(),
              1);
}

// The flag is raised from the progress callback once a first block's worth of bytes has gone out,
// with two more blocks to come. The file comes into being with the create request, so leaving that
// out is what keeps a partial archive from appearing. The flag is handed over by address and must
// outlive the upload.
TEST_F(NetdiskPeerTest, StoppedUploadCreatesNothing)
{
    account_.accessToken = QStringLiteral("AT-stored");
    account_.tokenDate = QStringLiteral("2026-03-28 10:00:00");
    const QString archive =
        WriteRandomFile(dir_.path() + QStringLiteral("/big.zip"), 3 * NetdiskBlockSize, 8);
    std::atomic<bool> stop{false};
    TransferObserver observer;
    observer.stop = &stop;
    observer.progress = [&](qint64 done, qint64) {
        if (done >= NetdiskBlockSize)
            stop = true;
    };
    EXPECT_TRUE(Upload({QString(), archive, QStringLiteral("10.1.zip")}, BackupMode, observer)
                    .contains(QStringLiteral("传输已取消")));
    EXPECT_TRUE(Requests(QStringLiteral("create")).isEmpty());
    EXPECT_FALSE(QFile::exists(Stored(QStringLiteral("/apps/Tarvelo/big.zip"))));
}

// A 200 MB archive in 50 blocks; the server checks both digest lists and the whole file's MD5.
TEST_F(NetdiskPeerTest, LargeArchiveUploadedInBlocksWithDigestListsChecked)
{
    account_.accessToken = QStringLiteral("AT-stored");
    account_.tokenDate = QStringLiteral("2026-03-28 10:00:00");
    const qint64 size = 200 * 1000 * 1000;
    const QString archive = dir_.path() + QStringLiteral("/200MB.zip");
    {
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray pattern(NetdiskBlockSize, Qt::Uninitialized);
        QRandomGenerator generator(9);
        // Random numbers are drawn for one block and reused, which keeps the file quick to make.
        // They are filled in as 32-bit words, so the block size has to be a multiple of 4.
        generator.fillRange(reinterpret_cast<quint32 *>(pattern.data()), pattern.size() / 4);
        for (qint64 written = 0, k = 0; written < size; ++k) {
            // The running number replaces the first 8 bytes, giving each block its own MD5, so
            // that swapped or repeated blocks show in the digest lists.
            std::memcpy(pattern.data(), &k, sizeof k); // every block differs
            written += file.write(pattern.constData(), std::min<qint64>(pattern.size(), size - written));
        }
    }
    qint64 lastDone = 0;
    TransferObserver observer;
    // Progress is counted over the whole archive, not per block: the total stays the same and the
    // amount done must not fall back when a new block starts.
    observer.progress = [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, size);
        EXPECT_GE(done, lastDone);
        lastDone = done;
    };
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Upload({QString(), archive, QStringLiteral("10.1.zip")}, BackupMode, observer), QString());
    EXPECT_EQ(lastDone, size);
    // The size divided by NetdiskBlockSize, rounded up. 48 holds for block sizes from 4,166,667 to
    // 4,255,319 bytes, so a change beyond that changes this number.
    EXPECT_EQ(Requests(QStringLiteral("block")).size(), 48);
    // For this archive the server's MD5 of what it received is compared, in place of the 200 MB
    // themselves.
    EXPECT_EQ(ReadFileBytes(Stored(QStringLiteral("/apps/Tarvelo/200MB.zip.md5"))),
              HashFileLower(archive).toLatin1());
    // The time goes into the test report and is not held to a limit. It covers the checks above as
    // well as the upload.
    RecordProperty("upload_ms", static_cast<int>(timer.elapsed()));
}

// A service that floods, hides behind a long error page or trickles. A reply past the limit is refused with
// the limit named, a long page is shown by its start with the whole in the error log, a trickling request
// ends at its deadline and a trickling block when it moves slower than a block in its time.
TEST_F(NetdiskPeerTest, HostileRepliesAreRefusedShortenedOrCut)
{
    // The page has 100,013 characters, which is under the 256 KB limit, so it is read to its end
    // and can be logged whole. The operator sees PeerTextShown characters of it, the 6 of the
    // opening tag included, and then an ellipsis.
    const QString page =
        QStringLiteral("<html>") + QString(100000, QLatin1Char('e')) + QStringLiteral("</html>");
    const QString pageStart =
        QStringLiteral("<html>") + QString(PeerTextShown - 6, QLatin1Char('e')) + QChar(0x2026);
    // Short times keep the test quick and appear in the expected texts: 1000 ms to connect plus
    // 2000 ms to reply make the 3 seconds of the trickling request, and the block's stall time
    // makes the 2 seconds.
    account_.requestConnectTimeoutMs = 1000;
    account_.requestReplyTimeoutMs = 2000;
    account_.blockStallTimeoutMs = 2000;
    struct Case {
        QString code;    // the authorisation code, or the archive's name once a token is stored
        QString result;  // what the operator is shown
        QString logCode; // where the whole story goes
        QString logged;  // and what it holds
    };
    const QString tokenFailure = QStringLiteral("获取Token失败！详细信息：");
    // A failed token request shows just the prefix and leaves the reason to the log, as its
    // download returns an empty string. A failed upload step names the reason to the operator too.
    const Case cases[] = {
        {QStringLiteral("flood"), tokenFailure, QStringLiteral("S_10002"),
         QStringLiteral("服务器的应答超过了 256 KB 的上限")},
        {QStringLiteral("announced"), tokenFailure, QStringLiteral("S_10002"),
         QStringLiteral("服务器的应答超过了 256 KB 的上限")},
        {QStringLiteral("trickle"), tokenFailure, QStringLiteral("S_10002"),
         QStringLiteral("服务器没有在 3 秒内完成应答")},
        {QStringLiteral("longhtml"), tokenFailure + pageStart, QStringLiteral("S_10003"), page},
        {QStringLiteral("precreate-flood.zip"),
         QStringLiteral("序号1：上传失败！详细信息：服务器的应答超过了 256 KB 的上限"),
         QStringLiteral("S_10006"), QStringLiteral("服务器的应答超过了 256 KB 的上限")},
        {QStringLiteral("precreate-longhtml.zip"),
         QStringLiteral("序号1：预上传失败！详细信息：") + pageStart, QStringLiteral("S_10006"), page},
        {QStringLiteral("trickle-block.zip"),
         QStringLiteral(
             "序号1：上传失败！详细信息：服务器在 2 秒内没有应答，或传输太慢（每秒不到 1398 字节）"),
         QStringLiteral("S_10006"), QStringLiteral("Operation too slow")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Counts the log lines with this case's code and text. Some cases share both, such as the
        // first two, so the test compares the count before and after instead of expecting a fixed
        // number.
        const auto logged = [&] {
            return testsupport::ErrorLogLines(folder_.path())
                .filter(QLatin1Char('[') + c.logCode + QLatin1Char(']'))
                .filter(c.logged)
                .size();
        };
        const qsizetype loggedBefore = logged();
        QString result;
        // A fresh stored token takes the upload straight to the archive. Without one, test mode
        // has to ask for a token first, with the case's code.
        if (c.code.endsWith(QStringLiteral(".zip"))) {
            account_.accessToken = QStringLiteral("AT-stored");
            account_.tokenDate = QStringLiteral("2026-03-28 10:00:00");
            const QString archive = WriteRandomFile(dir_.path() + QLatin1Char('/') + c.code, 10, 11);
            result = Upload({QString(), archive, QStringLiteral("10.1.zip")});
        } else {
            account_.accessToken.clear();
            account_.code = c.code;
            result = Upload({}, TestMode);
        }
        EXPECT_TRUE(result.startsWith(c.result)) << result.left(400).toStdString();
        // The prefix alone would also accept a flooded body shown after it, so the length is
        // limited as well.
        EXPECT_LE(result.size(), c.result.size() + 200);
        EXPECT_EQ(logged(), loggedBefore + 1);
    }
}
