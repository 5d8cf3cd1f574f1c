/*
 * Checks that text sealed by os::ValueProtector comes back unchanged, that a value which cannot be
 * opened reads as an empty string, and that sealing throws when the key file is damaged or exposed
 * to other users. The fixture points XDG_CONFIG_HOME at a fresh temporary folder, where sealing
 * the first non-empty text with the default protector makes the key file. Tests that alter this
 * file build new protectors afterwards, so the results come from the file as it then stands. The
 * last two tests also send values through an IniFile.
 */
#include "platform/os/ProtectedValue.h"
#include "platform/os/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

namespace
{

class ProtectedValueTest : public testing::Test
{
  protected:
    // Has to be set before a test builds its protector, so that the default key file lands at
    // keyPath. The config folder does not exist yet: sealing has to make it along with the key.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8()); }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it.
    QString keyPath = dir.filePath(QStringLiteral("config/vorla-label/protect.key"));
};

TEST_F(ProtectedValueTest, RoundTripMakesPrivateKeyAndHidesTheSecret)
{
    const os::ValueProtector protector;
    const QString secret = QStringLiteral("授权码 p@ss'word");
    const QString stored = protector.Protect(secret);
    EXPECT_TRUE(stored.startsWith(QLatin1String(os::ProtectedValueMarker)));
    EXPECT_FALSE(stored.contains(QStringLiteral("word")));
    EXPECT_NE(protector.Protect(secret), stored); // a fresh nonce each time
    EXPECT_EQ(protector.Unprotect(stored), secret);

    const QFileInfo key(keyPath);
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    // The mask keeps the read and write bits of group and others; an empty result means that the
    // owner alone can read or write the key.
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(ProtectedValueTest, PlainAndEmptyValuesPassUnchanged)
{
    const os::ValueProtector protector;
    EXPECT_EQ(protector.Unprotect(QStringLiteral("plain secret")), QStringLiteral("plain secret"));
    EXPECT_EQ(protector.Protect(QString()), QString());
    EXPECT_FALSE(QFile::exists(keyPath)); // nothing to protect, no key made
}

TEST_F(ProtectedValueTest, ValueThatDoesNotOpenReadsEmpty)
{
    const QString stored = os::ValueProtector().Protect(QStringLiteral("secret"));
    const os::ValueProtector otherComputer(dir.filePath(QStringLiteral("other/protect.key")));
    // Without this call the second key file would not exist, and the next check would pass for
    // lack of a key instead of for the wrong key.
    otherComputer.Protect(QStringLiteral("makes the other key"));
    EXPECT_EQ(otherComputer.Unprotect(stored), QString());

    const os::ValueProtector protector;
    QString damaged = stored;
    const qsizetype middle = damaged.size() / 2;
    // Guarantees a change whatever stood there: 'A' becomes 'B', anything else becomes 'A'. Both
    // are base64 characters, so the length and alphabet stay valid and the content alone is wrong.
    damaged[middle] = damaged[middle] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(protector.Unprotect(damaged), QString());
    // The marker decides how a value is read: with it, text that fails to open gives an empty
    // string, whereas text without it comes back as it is.
    EXPECT_EQ(protector.Unprotect(QLatin1String(os::ProtectedValueMarker) + QStringLiteral("not base64!")),
              QString());
    EXPECT_EQ(protector.Unprotect(QLatin1String(os::ProtectedValueMarker)), QString());

    ASSERT_TRUE(QFile::remove(keyPath));
    EXPECT_EQ(protector.Unprotect(stored), QString()); // key gone: unreadable, not an error
}

TEST_F(ProtectedValueTest, DamagedKeyFileIsNeverReplaced)
{
    const QString stored = os::ValueProtector().Protect(QStringLiteral("secret"));
    QFile key(keyPath);
    // Leaves 5 bytes where a key has 32. Sealing must throw here instead of making a new key,
    // since a new key would leave values sealed under the old one unreadable for good.
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("short");
    key.close();
    EXPECT_THROW(os::ValueProtector().Protect(QStringLiteral("x")), os::ProtectionError);
    EXPECT_EQ(QFileInfo(keyPath).size(), 5);
    EXPECT_EQ(os::ValueProtector().Unprotect(stored), QString());
}

TEST_F(ProtectedValueTest, KeyFileOthersCanReadOrChangeIsRefused)
{
    const QString stored = os::ValueProtector().Protect(QStringLiteral("secret"));
    for (const auto exposed : {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteOther}) {
        SCOPED_TRACE(int(exposed));
        // Sets the whole mode, not just one bit: ReadGroup gives 0640, ReadOther 0604 and
        // WriteOther 0602.
        ASSERT_TRUE(
            QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | exposed));
        EXPECT_THROW(os::ValueProtector().Protect(QStringLiteral("x")), os::ProtectionError);
        EXPECT_EQ(os::ValueProtector().Unprotect(stored), QString());
        EXPECT_EQ(QFileInfo(keyPath).size(), 32); // refused, never replaced
    }
    // Back at 0600 the same key opens the value again, so the refusals came from the mode and not
    // from the key's content.
    ASSERT_TRUE(QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(os::ValueProtector().Unprotect(stored), QStringLiteral("secret"));
}

TEST_F(ProtectedValueTest, IniSecretsAreStoredProtectedAndPlainOnesStillRead)
{
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    os::IniFile ini(path);
    ini.WriteString(QStringLiteral("Ftp_Cfg"), QStringLiteral("F_password"), QStringLiteral("old plain"));
    EXPECT_EQ(os::ReadProtectedString(ini, QStringLiteral("Ftp_Cfg"), QStringLiteral("F_password")),
              QStringLiteral("old plain"));

    os::WriteProtectedString(ini, QStringLiteral("Ftp_Cfg"), QStringLiteral("F_password"),
                             QStringLiteral("new"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The equals sign ties the search to the start of the value; the letters "new" alone could
    // turn up in the sealed text by chance.
    EXPECT_FALSE(text.contains("=new"));
    EXPECT_TRUE(text.contains(QByteArray("F_password=") + os::ProtectedValueMarker));
    EXPECT_EQ(os::ReadProtectedString(ini, QStringLiteral("Ftp_Cfg"), QStringLiteral("F_password")),
              QStringLiteral("new"));
}

// Random texts of every kind of code point: a leading U+FEFF (the character a decoder takes for a
// byte-order mark), NUL and other controls, blanks at either end, noncharacters, CJK and characters
// outside the basic plane.
QString RandomText(std::mt19937 &random)
{
    const char32_t tricky[] = {0xFEFF, 0x0000, 0x0009, 0x0020, 0x000A,  0x000D,   0xFFFE, 0xFFFF,
                               0xFFFD, 0x200B, 0x0301, 0x7801, 0x1F511, 0x10FFFF, 0x0080, 0x00A0};
    std::uniform_int_distribution<int> length(1, 120);
    std::uniform_int_distribution<int> kind(0, 3);
    // Both bounds are inclusive, hence the - 1 to stay inside the array.
    std::uniform_int_distribution<int> pick(0, int(std::size(tricky)) - 1);
    std::uniform_int_distribution<char32_t> any(0, 0x10FFFF);
    std::u32string text;
    for (int i = length(random); i > 0; --i) {
        // kind is 0 to 3, so about one character in four comes from the tricky list and the rest
        // from the full code point range.
        char32_t c = kind(random) == 0 ? tricky[pick(random)] : any(random);
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFEFF; // surrogate code points are no characters
        text += c;
    }
    // Code points above U+FFFF become two QChars, so 120 code points can give a string of up to
    // 240.
    return QString::fromStdU32String(text);
}

TEST_F(ProtectedValueTest, EveryTextComesBackExactlyAlsoThroughTheSettingsFile)
{
    const os::ValueProtector protector;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    os::IniFile ini(path);
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261217);
    std::vector<QString> texts{QString(QChar(0xFEFF)),     QChar(0xFEFF) + QStringLiteral("secret"),
                               QString(2, QChar(0xFEFF)),  QChar(0) + QStringLiteral("a"),
                               QStringLiteral(" padded "), QStringLiteral("\U0001F511钥匙")};
    for (int i = 0; i < 500; ++i)
        texts.push_back(RandomText(random));
    for (size_t i = 0; i < texts.size(); ++i) {
        const QString &text = texts[i];
        ASSERT_EQ(protector.Unprotect(protector.Protect(text)), text) << text.toStdString();
        // Indexes 0 to 9 go through the file, the six handpicked texts among them, then 10, 20 and
        // so on to 500: 60 of the 506 texts.
        if (i >= 10 && i % 10 != 0)
            continue; // the file is replaced on every write: a sample of the texts goes through it
        os::WriteProtectedString(ini, QStringLiteral("Ftp_Cfg"), QStringLiteral("F_password"), text);
        ASSERT_EQ(os::ReadProtectedString(ini, QStringLiteral("Ftp_Cfg"), QStringLiteral("F_password")), text)
            << text.toStdString();
    }
    // A lone surrogate has no UTF-8 form: refused, not sealed as something else.
    EXPECT_THROW(protector.Protect(QStringLiteral("a") + QChar(0xD800)), os::ProtectionError);
}

} // namespace
