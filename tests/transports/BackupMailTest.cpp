/*
 * Checks how a backup mail is composed, addressed and sent. The header, content and receiver tests
 * call the composing functions directly, while the fixture tests run SendBackupMail against a
 * local SMTP peer process. That peer leaves a mail it accepts as a JSON file in the output folder,
 * and the test reads it back from there. StartPeer has to run before Settings, because the port
 * comes from the running peer. Failing runs are judged by the text in the result, and the login
 * cases also by the error log.
 */
#include "transports/BackupMail.h"

#include "ErrorLogLines.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "TransportPeers.h"
#include "base/Globals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transports;
using testsupport::PeerProcess;
using testsupport::ReadFileBytes;
using testsupport::WriteRandomFile;

namespace
{

// The expected bodies are compared line by line, so the length of 140 dashes is part of the mail
// format.
const QString Separator(140, QLatin1Char('-'));

// A failed open ends just this helper, because ASSERT_TRUE returns from the function it stands in;
// the calling test is marked as failed but runs on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A program folder, a certificate and a mail peer in its own output folder.
class MailPeerTest : public ::testing::Test
{
  protected:
    // The certificate has to exist before the CA bundle can point at it, and the mail folder
    // before a peer is told to write there. CompanyName is a global that the tests find again as
    // the sender's name and in the greeting.
    void SetUp() override
    {
        certificate_ = testsupport::MakeTestCertificate(dir_.path());
        trust_ = std::make_unique<testsupport::ScopedCaBundle>(certificate_.certificate);
        QDir(dir_.path()).mkdir(QStringLiteral("mail"));
        CompanyName = QStringLiteral("华联超市");
    }

    // Each flag that is false takes one ability from the server: no certificate, or no account to
    // log in with. A second call builds the new peer before the old one is released, unless peer_
    // was reset first.
    void StartPeer(bool starttls, bool auth)
    {
        QStringList arguments{QStringLiteral("--out"), outFolder()};
        if (starttls)
            arguments << QStringLiteral("--cert") << certificate_.certificate << QStringLiteral("--key")
                      << certificate_.key;
        if (auth)
            arguments << QStringLiteral("--user") << QStringLiteral("backup@shop.example")
                      << QStringLiteral("--password") << QStringLiteral("s3cret");
        peer_ = std::make_unique<PeerProcess>(QStringLiteral("smtp"), arguments);
    }

    // Needs a started peer, since peer_ is null until StartPeer has run. The second receiver
    // carries a display name, so a mail sent with these settings also shows whether the bare
    // address is taken out of it.
    MailSettings Settings() const
    {
        MailSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = peer_->port();
        settings.username = QStringLiteral("backup@shop.example");
        settings.password = QStringLiteral("s3cret");
        settings.receivers = QStringLiteral("boss@shop.example, 老板 <owner@shop.example>");
        return settings;
    }

    QString outFolder() const { return dir_.path() + QStringLiteral("/mail"); }

    // Mails are numbered from 1. Content that is not valid JSON gives an empty object, whose
    // lookups yield empty strings and false, so the expectations fail instead of crashing.
    QJsonObject ReceivedMail(int n) const
    {
        return QJsonDocument::fromJson(ReadFileBytes(outFolder() + QStringLiteral("/mail%1.json").arg(n)))
            .object();
    }
    bool AnyMailReceived() const { return QFile::exists(outFolder() + QStringLiteral("/mail1.json")); }

    // The fixed date is the source of the 2026-10-30 in the expected subject of the archive mail.
    testsupport::TestProgramFolder folder_{QDateTime(QDate(2026, 10, 30), QTime(9, 15))};
    QTemporaryDir dir_;
    testsupport::TestCertificate certificate_;
    std::unique_ptr<testsupport::ScopedCaBundle> trust_;
    // Declared last and so destroyed first: the peer is released before the CA bundle, the
    // certificate and the folder it writes into.
    std::unique_ptr<PeerProcess> peer_;
};

} // namespace

TEST(MailHeaderTest, EncodesOneWordOfUtf8Base64)
{
    // The expected text is joined from two literals because in one piece it would contain two
    // question marks followed by an equals sign, a trigraph that stands for # before C++17.
    EXPECT_EQ(EncodeMailHeader(QString()), QStringLiteral("=?UTF-8?B?") + QStringLiteral("?="));
    EXPECT_EQ(EncodeMailHeader(QStringLiteral("abc")), QStringLiteral("=?UTF-8?B?YWJj?="));
    // Two characters of three UTF-8 bytes each make 6 bytes, which give 8 Base64 characters
    // without padding.
    EXPECT_EQ(EncodeMailHeader(QStringLiteral("华联")), QStringLiteral("=?UTF-8?B?5Y2O6IGU?="));
    // 200 characters of three bytes each make 600 bytes and 800 Base64 characters. Even at that
    // length the text stays one encoded word, with no blank or line break that would fold the
    // header.
    const QString longText = QString(200, QChar(0x6570));
    const QString encoded = EncodeMailHeader(longText);
    EXPECT_FALSE(encoded.contains(QLatin1Char(' ')) || encoded.contains(QLatin1Char('\n')));
    EXPECT_EQ(encoded.count(QStringLiteral("=?UTF-8?B?")), 1);
}

TEST(MailContentTest, BackupModeDescribesEveryArchiveInListOrder)
{
    // The list is read in groups of three: an entry that does not reach the mail, the path of the
    // archive, and the attachment name. Here the groups start at 0 and 3. The second one has a
    // path with backslashes, which must be split into folder and name like the first, and an
    // attachment name with a folder in front, which must be dropped.
    const QStringList list{QStringLiteral("ignored"),
                           QStringLiteral("/data/bak/2026_手动备份.zip"),
                           QStringLiteral("10.1.zip"),
                           QString(),
                           QStringLiteral("C:\\bak\\second.zip"),
                           QStringLiteral("sub/10.1.zip")};
    const BackupMailContent mail = ComposeBackupMail(7, list, QStringLiteral("华联"), QDate(2026, 10, 30));
    EXPECT_EQ(mail.subject, QStringLiteral("Vorla数据备份_10.1_2026-10-30"));
    const QStringList expected{QStringLiteral("华联，您好："),
                               QStringLiteral("以下是备份文件说明。"),
                               Separator,
                               QStringLiteral("备份路径：/data/bak"),
                               QStringLiteral("备份名称：2026_手动备份.zip"),
                               QStringLiteral("附件名称：10.1.zip"),
                               Separator,
                               QStringLiteral("备份路径：C:\\bak"),
                               QStringLiteral("备份名称：second.zip"),
                               QStringLiteral("附件名称：10.1.zip"),
                               Separator};
    // One separator stands before each archive and one after the last, so two archives give three
    // and an empty list still gives one.
    EXPECT_EQ(mail.bodyLines, expected);
    ASSERT_EQ(mail.attachments.size(), 2u);
    // The path stays whole, because it is what the sender opens; just the text of the body splits
    // it.
    EXPECT_EQ(mail.attachments[1].path, QStringLiteral("C:\\bak\\second.zip"));
    EXPECT_EQ(mail.attachments[1].name, QStringLiteral("10.1.zip"));

    const BackupMailContent empty = ComposeBackupMail(1, {}, QString(), QDate(2026, 10, 30));
    EXPECT_EQ(empty.bodyLines,
              (QStringList{QStringLiteral("，您好："), QStringLiteral("以下是备份文件说明。"), Separator}));
    // Four entries are one whole group and the start of a second, whose path and name do not
    // exist. That must throw rather than read past the end, while the empty list above is
    // accepted.
    EXPECT_THROW(ComposeBackupMail(1, list.mid(0, 4), QString(), QDate()), std::out_of_range);
}

TEST(MailContentTest, ReceiversAreAddressesOnly)
{
    // Comma and semicolon both separate receivers, blanks around an address are trimmed, and of a
    // name with an address in angle brackets the address alone remains.
    EXPECT_EQ(ParseMailReceivers(QStringLiteral(" a@x.cn ,b@y.com;王 <c@z.org>")),
              (QStringList{QStringLiteral("a@x.cn"), QStringLiteral("b@y.com"), QStringLiteral("c@z.org")}));
    // A list without any address is an error, not a mail to nobody. The entry with a line break
    // would otherwise put a second RCPT TO command into the SMTP dialogue.
    for (const QString &bad : {QString(), QStringLiteral(" , "), QStringLiteral("a@x.cn\r\nRCPT TO:<e@v.l>"),
                               QStringLiteral("not-an-address")})
        EXPECT_THROW(ParseMailReceivers(bad), std::invalid_argument) << bad.toStdString();
}

TEST_F(MailPeerTest, TestMailGoesOutOverStartTlsAfterLogin)
{
    StartPeer(true, true);
    QStringList list{QStringLiteral("keep")};
    QString result;
    // Success is an empty return value together with an empty result text. In TestMode the list is
    // not used up or rewritten, so the entry "keep" is still there afterwards.
    EXPECT_EQ(SendBackupMail(result, Settings(), list, TestMode), QString());
    EXPECT_EQ(result, QString());
    EXPECT_EQ(list, QStringList{QStringLiteral("keep")});

    const QJsonObject mail = ReceivedMail(1);
    EXPECT_TRUE(mail[QStringLiteral("tls")].toBool());
    EXPECT_TRUE(mail[QStringLiteral("auth")].toBool());
    EXPECT_EQ(mail[QStringLiteral("subject")].toString(), QStringLiteral("Vorla数据备份_验证邮件"));
    // The decoded subject alone would not show how it travelled; the raw header must be the very
    // word that EncodeMailHeader makes.
    EXPECT_EQ(mail[QStringLiteral("raw_subject")].toString(),
              EncodeMailHeader(QStringLiteral("Vorla数据备份_验证邮件")));
    EXPECT_EQ(mail[QStringLiteral("from_name")].toString(), QStringLiteral("华联超市"));
    EXPECT_EQ(mail[QStringLiteral("from_addr")].toString(), QStringLiteral("backup@shop.example"));
    // These are the envelope receivers, in the order of the settings and without the display name.
    EXPECT_EQ(mail[QStringLiteral("rcpt_tos")].toArray(),
              (QJsonArray{QStringLiteral("boss@shop.example"), QStringLiteral("owner@shop.example")}));
    EXPECT_EQ(
        mail[QStringLiteral("body")].toString(),
        QStringLiteral(
            "华联超市，您好：\r\n这是一封来自Vorla软件数据备份测试，备份数据将以附件的方式发送给您。\r\n"
            "请注意由于邮件服务商一般会对邮件附件大小进行限制，因此当数据备份文件过大时可能会发送不成功，"
            "请手动发送超大附件邮件！\r\n"));
    EXPECT_EQ(mail[QStringLiteral("body_transfer")].toString(), QStringLiteral("base64"));
    EXPECT_TRUE(mail[QStringLiteral("attachments")].toArray().isEmpty());
}

TEST_F(MailPeerTest, ArchivesArriveByteForByteAsAttachments)
{
    StartPeer(true, true);
    const QString first = dir_.path() + QStringLiteral("/2026-10-30_手动备份.zip");
    const QString second = dir_.path() + QStringLiteral("/second.zip");
    // 300001 is also 3 * 100000 + 1, so the last Base64 group holds a single byte and ends in two
    // padding signs.
    WriteRandomFile(first, 300001, 7);                              // not a whole number of Base64 lines
    static const char smallArchive[] = "PK\x03\x04 small\r\n.\r\n"; // a lone dot line inside
    // The size is passed because the content is binary, and the minus one leaves out the literal's
    // closing zero byte. A dot alone on a line would end the message in SMTP if it were sent
    // unencoded and unescaped.
    WriteBytes(second, QByteArray(smallArchive, sizeof smallArchive - 1));
    QStringList list{QString(), first,  QStringLiteral("10.1.zip"),
                     QString(), second, QStringLiteral("x/10.1.zip")};
    QString result;
    EXPECT_EQ(SendBackupMail(result, Settings(), list, BackupMode), QString());

    const QJsonObject mail = ReceivedMail(1);
    EXPECT_EQ(mail[QStringLiteral("subject")].toString(), QStringLiteral("Vorla数据备份_10.1_2026-10-30"));
    const QJsonArray attachments = mail[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 2);
    const QStringList sources{first, second};
    for (int k = 0; k < 2; ++k) {
        const QJsonObject attachment = attachments[k].toObject();
        EXPECT_EQ(attachment[QStringLiteral("filename")].toString(), QStringLiteral("10.1.zip"));
        EXPECT_EQ(attachment[QStringLiteral("type")].toString(), QStringLiteral("application/octet-stream"));
        // Both attachments have the same file name, so they are told apart by position: the order
        // must be that of the list.
        EXPECT_EQ(ReadFileBytes(attachment[QStringLiteral("path")].toString()), ReadFileBytes(sources[k]))
            << k;
    }
    // The attachment is renamed, so the body is where the receiver learns the archive's own name.
    EXPECT_TRUE(mail[QStringLiteral("body")].toString().contains(
        QStringLiteral("备份名称：2026-10-30_手动备份.zip\r\n")));
}

TEST_F(MailPeerTest, RefusedOrMissingLoginSendsNothingAndFails)
{
    struct Case {
        const char *name;
        bool starttls;
        bool auth;
        QString password;
    };
    // Each case breaks one condition of a login over TLS. Without STARTTLS the correct password
    // must not be sent in the clear, and a server that offers no login must not be used without
    // one.
    const Case cases[] = {
        {"wrong password", true, true, QStringLiteral("wrong")},
        {"server without STARTTLS", false, true, QStringLiteral("s3cret")},
        {"server without login", true, false, QStringLiteral("s3cret")},
    };
    int logged = 0;
    for (const Case &c : cases) {
        StartPeer(c.starttls, c.auth);
        MailSettings settings = Settings();
        settings.password = c.password;
        QString result;
        SendBackupMail(result, settings, {}, TestMode);
        // The fixed opening is 10 characters long, so a longer result has a cause behind it.
        EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息：")) && result.size() > 10)
            << c.name << ": " << result.toStdString();
        EXPECT_FALSE(result.contains(QStringLiteral("s3cret"))) << c.name;
        EXPECT_FALSE(AnyMailReceived()) << c.name;
        const QStringList log = testsupport::ErrorLogLines(folder_.path());
        // The program folder lasts through the loop, so the log grows by exactly one line per case
        // and the last line belongs to the current one.
        ASSERT_EQ(log.size(), ++logged) << c.name;
        EXPECT_TRUE(log.last().contains(QStringLiteral("[S_10001] [0_-1_-1]"))) << log.last().toStdString();
        // Releases this peer before the next StartPeer builds another.
        peer_.reset();
    }
}

TEST_F(MailPeerTest, MissingArchiveOrIncompleteListFailsBeforeConnecting)
{
    // The settings are filled by hand because no peer is started here, and Settings would read the
    // port through a null pointer.
    MailSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = 9; // nothing listens: a connection attempt would fail differently
    settings.username = QStringLiteral("a@b.c");
    settings.receivers = QStringLiteral("c@d.e");
    QString result;
    SendBackupMail(result, settings,
                   {QString(), dir_.path() + QStringLiteral("/gone.zip"), QStringLiteral("10.1.zip")},
                   BackupMode);
    EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息：无法打开文件")))
        << result.toStdString();
    // Emptied so that the text of the first failure cannot satisfy the second check.
    result.clear();
    // Four entries are one group and a leftover. The incomplete list is reported before the empty
    // path at position 1 is tried, or the text would be the one about opening a file.
    SendBackupMail(result, settings, {QString(), QString(), QString(), QString()}, BackupMode);
    EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息：备份文件列表不完整")))
        << result.toStdString();
}

TEST_F(MailPeerTest, SilentServerFailsWithinTheTimeOut)
{
    PeerProcess silent(QStringLiteral("silent"), {});
    MailSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = silent.port();
    settings.username = QStringLiteral("a@b.c");
    settings.receivers = QStringLiteral("c@d.e");
    // Two waits are bounded separately: making the connection, and waiting for an answer on it.
    settings.connectTimeoutMs = 1000;
    settings.replyTimeoutMs = 1500;
    QElapsedTimer timer;
    timer.start();
    QString result;
    SendBackupMail(result, settings, {}, TestMode);
    EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息："))) << result.toStdString();
    // The time-outs set end the wait within a second or two. The bound is three quarters of the default
    // reply time-out (five minutes), tens of times that, and still tells the set time-out from the default
    // or from none at all.
    EXPECT_LT(timer.elapsed(), MailSettings{}.replyTimeoutMs * 3 / 4);
}
