/*
 * Exercises os::IniFile on real files in a temporary folder: parsing, encodings, size and line
 * limits, repeated reads, refused writes, several writers and file modes. The fixture gives a path
 * where no file exists until a test or a write creates one. WriteAll and ReadAll bypass the class,
 * so results are compared with the bytes on disk and not with what an object remembers. Tables
 * drive the parsing and encoding suites; the other tests set up one situation each. Refused writes
 * are checked twice, by the IniWriteError and by the file being unchanged.
 */
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "WorkCounters.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <ostream>

namespace
{

// Also gives empty bytes when the file cannot be opened, so comparisons should expect non-empty
// content.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content, and the file is closed on return, so the next read sees it. The
// assertion leaves only this helper: a test goes on after a failed write.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class IniFileTest : public testing::Test
{
  protected:
    // Declared before path, whose initialiser asks this folder for the file name.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config.ini"));
};

// One file content with a single lookup, done both as text and as an integer. The two results may
// differ in kind: a value such as 12abc is returned as text but gives the integer default.
struct ReadCase {
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    const char *expectedText; // ReadString with default "dflt"
    int expectedInteger;      // ReadInteger with default 7
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProfileReadTest : public IniFileTest, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(ProfileReadTest, ReadsLikeWindowsProfile)
{
    const ReadCase &c = GetParam();
    WriteAll(path, c.file);
    const os::IniFile ini(path);
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("dflt")),
              QString::fromUtf8(c.expectedText));
    EXPECT_EQ(ini.ReadInteger(QString::fromUtf8(c.section), QString::fromUtf8(c.key), 7), c.expectedInteger);
}

// The integer column shows which texts count as numbers. 0x1A and $10 are hexadecimal and give 26
// and 16. 0xFFFFFFFF fills 32 bits and is taken as a bit pattern, so it gives -1, while
// 0x100000000 needs a 33rd bit and gives the default 7. Decimal 2147483648 is one past the largest
// int and gives the default too. An empty value is present, so the text is empty and not "dflt",
// but it holds no number. Of two sections with the same name only the first is searched, so y in
// the second is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadTest,
    testing::Values(
        ReadCase{"plain", "[Other]\nDariZazo=1\n", "Other", "DariZazo", "1", 1},
        ReadCase{"names_without_case", "[other]\ndarizazo=2\n", "OTHER", "DARIZAZO", "2", 2},
        ReadCase{"blanks_dropped", "  [ Other ]  \n  DariZazo  =   3  \n", "Other", "DariZazo", "3", 3},
        ReadCase{"crlf_lines", "[Other]\r\nE_port=25\r\n", "Other", "E_port", "25", 25},
        ReadCase{"missing_key", "[Other]\nx=1\n", "Other", "y", "dflt", 7},
        ReadCase{"missing_section", "[Other]\nx=1\n", "Bak_Cfg", "x", "dflt", 7},
        ReadCase{"key_in_other_section", "[A]\nx=1\n[B]\ny=2\n", "B", "x", "dflt", 7},
        ReadCase{"empty_value_is_not_default", "[A]\nx=\n", "A", "x", "", 7},
        ReadCase{"not_a_number", "[A]\nB_intervaldays=abc\n", "A", "B_intervaldays", "abc", 7},
        ReadCase{"trailing_garbage", "[A]\nx=12abc\n", "A", "x", "12abc", 7},
        ReadCase{"hex_lower", "[A]\nE_port=0x1A\n", "A", "E_port", "0x1A", 26},
        ReadCase{"hex_upper_prefix", "[A]\nx=0X1a\n", "A", "x", "0X1a", 26},
        ReadCase{"hex_bit_pattern", "[A]\nx=0xFFFFFFFF\n", "A", "x", "0xFFFFFFFF", -1},
        ReadCase{"hex_too_wide", "[A]\nx=0x100000000\n", "A", "x", "0x100000000", 7},
        ReadCase{"bare_0x_is_no_number", "[A]\nx=0x\n", "A", "x", "0x", 7},
        ReadCase{"dollar_hex", "[A]\nx=$10\n", "A", "x", "$10", 16},
        ReadCase{"negative", "[A]\nx=-5\n", "A", "x", "-5", -5},
        ReadCase{"leading_zeros", "[A]\nx=007\n", "A", "x", "007", 7},
        ReadCase{"int_overflow", "[A]\nx=2147483648\n", "A", "x", "2147483648", 7},
        ReadCase{"quotes_removed", "[A]\nx=\"C:\\a b\"\n", "A", "x", "C:\\a b", 7},
        ReadCase{"single_quotes_removed", "[A]\nx='12'\n", "A", "x", "12", 12},
        ReadCase{"unmatched_quote_kept", "[A]\nx=\"ab\n", "A", "x", "\"ab", 7},
        ReadCase{"first_duplicate_key_wins", "[A]\nx=1\nx=2\n", "A", "x", "1", 1},
        ReadCase{"first_duplicate_section_wins", "[A]\nx=1\n[A]\nx=2\ny=3\n", "A", "y", "dflt", 7},
        ReadCase{"equals_in_value", "[A]\nx=a=b\n", "A", "x", "a=b", 7},
        ReadCase{"comment_line", "[A]\n;x=1\nx=2\n", "A", "x", "2", 2},
        ReadCase{"utf8_text", "[Bak_Cfg]\nB_path=/数据/自动备份数据\n", "Bak_Cfg", "B_path",
                 "/数据/自动备份数据", 7},
        ReadCase{"utf8_mark", "\xEF\xBB\xBF[A]\nx=5\n", "A", "x", "5", 5}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsNotCreated)
{
    const os::IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), 1), 1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_path"), QString()), QString());
    // A read must leave no empty file behind; only writes create it.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, LongValueIsCutAt2047Characters)
{
    // Longer than the limit, so the end of the value is dropped without an error and 2047
    // characters remain.
    const QByteArray value(3000, 'x');
    WriteAll(path, "[A]\nx=" + value + "\n");
    EXPECT_EQ(os::IniFile(path).ReadString(QStringLiteral("A"), QStringLiteral("x"), QString()).size(), 2047);
}

TEST_F(IniFileTest, WritesCreateFileSectionAndKeyAndReplaceInPlace)
{
    os::IniFile ini(path);
    ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 1);
    ini.WriteString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_path"), QStringLiteral("/备份"));
    // By now [Bak_Cfg] follows [Other]. The new key must go below the last key of its own section,
    // ahead of the blank line that separates the two, and not at the end of the file.
    ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), 0);
    // The value is replaced where it stands and the spelling already in the file is kept, so
    // neither a second key nor a second section appears.
    ini.WriteInteger(QStringLiteral("other"), QStringLiteral("darizazo"), 0); // same key, other case
    EXPECT_EQ(ReadAll(path),
              QByteArray("[Other]\nDariZazo=0\ncreaterightmenu=0\n\n[Bak_Cfg]\nB_path=/备份\n"));
}

TEST_F(IniFileTest, EveryReadSeesTheDiskAndEveryWriteKeepsOtherLines)
{
    WriteAll(path, "; kept comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    os::IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 1);
    // The new content has the same length as the old, so the size of the file alone does not
    // reveal the change.
    WriteAll(path, "; kept comment\r\n[A]\r\nx=5\r\n\r\n[B]\r\ny=2\r\n"); // changed behind its back
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 5);
    // The added line takes the CRLF ending of the file, and the comment, the blank line and
    // section B come through unchanged.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("new"));
    EXPECT_EQ(ReadAll(path), QByteArray("; kept comment\r\n[A]\r\nx=5\r\nz=new\r\n\r\n[B]\r\ny=2\r\n"));
}

TEST_F(IniFileTest, Utf16FileStaysUtf16)
{
    const QString text = QStringLiteral("[Email_Cfg]\r\nE_rcvname=收件人\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    // These are code units in the byte order of the machine, which agrees with the mark above on a
    // little-endian one. The size is doubled because each unit takes two bytes.
    bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    WriteAll(path, bytes);
    os::IniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Email_Cfg"), QStringLiteral("E_rcvname"), QString()),
              QStringLiteral("收件人"));
    ini.WriteInteger(QStringLiteral("Email_Cfg"), QStringLiteral("E_port"), 465);
    const QByteArray written = ReadAll(path);
    ASSERT_TRUE(written.startsWith("\xFF\xFE"));
    // Skips the two bytes of the mark, then counts in 16-bit units.
    const QString back = QString::fromUtf16(reinterpret_cast<const char16_t *>(written.constData() + 2),
                                            (written.size() - 2) / 2);
    EXPECT_EQ(back, QStringLiteral("[Email_Cfg]\r\nE_rcvname=收件人\r\nE_port=465\r\n"));
}

// An encoding together with the bytes that announce it. With an empty mark the encoding has to be
// recognised from the content alone.
struct EncodingCase {
    const char *name;
    QStringConverter::Encoding encoding;
    QByteArray mark;
};

void PrintTo(const EncodingCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProfileEncodingTest : public IniFileTest, public testing::WithParamInterface<EncodingCase>
{
  protected:
    // The encoder writes no mark by default, so the one of the case is put in front. The same
    // function builds the input and the expected output, so a mark that is lost, added or doubled
    // by a write shows up as a difference.
    QByteArray Encoded(const QString &text) const
    {
        QStringEncoder encode(GetParam().encoding);
        return GetParam().mark + QByteArray(encode(text));
    }
};

TEST_P(ProfileEncodingTest, ReadsAndWritesBackInTheEncodingItCameIn)
{
    WriteAll(path, Encoded(QStringLiteral("; 备份\r\n\r\n[Email_Cfg]\r\nE_rcvname=收件人\r\n")));
    os::IniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Email_Cfg"), QStringLiteral("E_rcvname"), QString()),
              QStringLiteral("收件人"));
    EXPECT_EQ(ini.Problem(), os::IniProblem::None);
    // Adds a section that does not exist yet, so the blank line, the header and the key must all
    // be written in the encoding of the file, with its line endings.
    ini.WriteString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_path"), QStringLiteral("/备份/"));
    EXPECT_EQ(ReadAll(path), Encoded(QStringLiteral("; 备份\r\n\r\n[Email_Cfg]\r\nE_rcvname=收件人\r\n\r\n"
                                                    "[Bak_Cfg]\r\nB_path=/备份/\r\n")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_path"), QString()),
              QStringLiteral("/备份/"));
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ProfileEncodingTest,
    testing::Values(EncodingCase{"utf8", QStringConverter::Utf8, QByteArray()},
                    EncodingCase{"utf8_mark", QStringConverter::Utf8, QByteArray("\xEF\xBB\xBF")},
                    EncodingCase{"utf16le_mark", QStringConverter::Utf16LE, QByteArray("\xFF\xFE")},
                    EncodingCase{"utf16be_mark", QStringConverter::Utf16BE, QByteArray("\xFE\xFF")},
                    EncodingCase{"utf16le", QStringConverter::Utf16LE, QByteArray()},
                    EncodingCase{"utf16be", QStringConverter::Utf16BE, QByteArray()}),
    [](const testing::TestParamInfo<EncodingCase> &info) { return std::string(info.param.name); });

// A file that is not clean text in one encoding, with a key that can still be read from it.
struct NoTextCase {
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    const char *expectedText; // as far as the file decodes; ReadString with default "dflt"
};

void PrintTo(const NoTextCase &c, std::ostream *out)
{
    *out << c.name;
}

class NoTextTest : public IniFileTest, public testing::WithParamInterface<NoTextCase>
{
};

// Adds no byte order mark; cases that need one put it in front themselves.
QByteArray Utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encode(encoding);
    return encode(text);
}

TEST_P(NoTextTest, ReadsWhatDecodesAndIsNeverRewritten)
{
    const NoTextCase &c = GetParam();
    WriteAll(path, c.file);
    os::IniFile ini(path);
    // Asked before anything is read through this object, so the answer cannot depend on an earlier
    // read.
    EXPECT_EQ(ini.Problem(), os::IniProblem::NotText);
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("dflt")),
              QString::fromUtf8(c.expectedText));
    // Writing would mix encodings in one file or drop what does not decode.
    EXPECT_THROW(ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0), os::IniWriteError);
    // Compares the exact bytes, since text that was decoded and encoded again could look the same
    // and still have lost the faulty part.
    EXPECT_EQ(ReadAll(path), c.file);
}

// QByteArray(1, 0) supplies the zero byte, because a plain literal would end there. The cut
// character has only the first two bytes of a three-byte sequence. The extra x leaves half a
// UTF-16 unit at the end. In the last case the unit D801 opens a surrogate pair, but a line feed
// follows in place of its second half. The key looked up is intact in all these files, so reading
// still finds it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoTextTest,
    testing::Values(
        // A file from a Chinese Windows: code page 936 bytes are no UTF-8.
        NoTextCase{"code_page_936", "[Other]\r\nDariZazo=1\r\n[Bak_Cfg]\r\nB_path=D:\\\xB1\xB8\xB7\xDD\\\r\n",
                   "Other", "DariZazo", "1"},
        // A zero byte beside an ASCII one, as UTF-16BE without a mark starts; the even number of bytes
        // decodes as UTF-16BE without a fault, but not into lines of a profile.
        NoTextCase{"utf8_starting_with_nul",
                   QByteArray(1, 0) + "[Bak_Cfg]\nB_path=/数据/备份/\nB_retentiondays=7\n", "Bak_Cfg",
                   "B_retentiondays", "7"},
        NoTextCase{"utf8_starting_with_nul_line", QByteArray(1, 0) + "\r\n[Bak_Cfg]\r\nB_path=/备份/\r\n",
                   "Bak_Cfg", "B_path", "/备份/"},
        NoTextCase{"nul_inside_utf8", "[Other]\nDariZazo=1\nB_path=a" + QByteArray(1, 0) + "b\n", "Other",
                   "DariZazo", "1"},
        NoTextCase{"utf8_cut_inside_a_character", "[Other]\nDariZazo=1\nB_path=/\xE5\xA4", "Other",
                   "DariZazo", "1"},
        NoTextCase{"utf16le_without_mark_odd_length",
                   Utf16(QStringLiteral("[Other]\r\nDariZazo=1\r\n"), QStringConverter::Utf16LE) + "x",
                   "Other", "DariZazo", "1"},
        NoTextCase{"utf16be_mark_unpaired_surrogate",
                   "\xFE\xFF" +
                       Utf16(QStringLiteral("[Other]\r\nDariZazo=1\r\nx="), QStringConverter::Utf16BE) +
                       QByteArray("\xD8\x01\x00\n", 4),
                   "Other", "DariZazo", "1"}),
    [](const testing::TestParamInfo<NoTextCase> &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, AFilePastTheSizeLimitReadsAsDefaultsAndIsLeftAlone)
{
    // Passes the limit by 22 bytes, the text around the filler. The key stands near the start with
    // the value 1, so the default 7 shows that the beginning was not used either.
    const QByteArray bytes = "[Other]\nDariZazo=1\nx=" + QByteArray(os::IniFile::MaxFileBytes, 'x') + "\n";
    WriteAll(path, bytes);
    os::IniFile ini(path);
    // The counter is compared before and after, and the allowance of a sixteenth of the limit
    // leaves room for small unrelated reads.
    const qint64 readBefore = testsupport::BytesReadByProcess();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 7), 7);
    EXPECT_EQ(ini.Problem(), os::IniProblem::TooLarge);
    // Its size alone refuses it: not even the part within the limit is read.
    EXPECT_LT(testsupport::BytesReadByProcess() - readBefore, os::IniFile::MaxFileBytes / 16);
    try {
        ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0);
        // Records the failure without leaving the test, so the content of the file is still
        // checked below.
        ADD_FAILURE() << "the write went through";
    } catch (const os::IniWriteError &error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("大于 1024 KB")), -1)
            << error.what();
    }
    EXPECT_EQ(ReadAll(path), bytes);
}

// [Other] DariZazo=1, then comment lines up to `size` bytes.
QByteArray ProfileOfSize(qint64 size)
{
    QByteArray bytes = "[Other]\nDariZazo=1\n";
    while (bytes.size() < size) {
        // The line takes up to 1000 bytes, two of which are the semicolon and the line feed.
        // Starting from the 19 bytes above, a size of 2019 gives two full lines. A remainder of
        // one byte cannot be filled exactly, so callers must compare the size they get.
        const qint64 line = std::min<qint64>(1000, size - bytes.size());
        bytes += ";" + QByteArray(line - 2, 'x') + "\n";
    }
    return bytes;
}

// Checks the size the file would have after the write. Two bytes below the limit, a new line of
// four ends two bytes above it and is refused; four bytes below, it ends exactly at the limit and
// is written.
TEST_F(IniFileTest, AWriteThatWouldPassTheSizeLimitIsRefusedAndOneWithinItIsWritten)
{
    struct Case {
        const char *name;
        qint64 size;     // of the file before the write
        const char *key; // written in [Other]
        int value;
        bool refused;
    };
    // A new key adds its line of four bytes; both writes that go through end at the limit.
    const Case cases[] = {
        {"a new key past the limit", os::IniFile::MaxFileBytes - 2, "B", 1, true},
        {"a new key up to the limit", os::IniFile::MaxFileBytes - 4, "B", 1, false},
        {"a value of the same size at the limit", os::IniFile::MaxFileBytes, "DariZazo", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = ProfileOfSize(c.size);
        ASSERT_EQ(bytes.size(), c.size);
        WriteAll(path, bytes);
        os::IniFile ini(path);
        // Stays empty when the write goes through, so one variable tells both outcomes apart.
        std::string refusal;
        try {
            ini.WriteInteger(QStringLiteral("Other"), QString::fromLatin1(c.key), c.value);
        } catch (const os::IniWriteError &error) {
            refusal = error.what();
        }
        if (c.refused) {
            // Written, the file would read as defaults from then on and refuse every later write.
            EXPECT_NE(QString::fromStdString(refusal).indexOf(QStringLiteral("保存后将大于 1024 KB")), -1)
                << refusal;
            EXPECT_EQ(ReadAll(path), bytes);
            // After the refusal the same object must still give the old value from the file, not
            // the default.
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 7), 1);
        } else {
            EXPECT_EQ(refusal, std::string());
            EXPECT_EQ(QFileInfo(path).size(), os::IniFile::MaxFileBytes); // the limit itself is allowed
            EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QString::fromLatin1(c.key), 7), c.value);
        }
        // Holds for both outcomes, because a refused write leaves a file that is within the limit.
        EXPECT_EQ(ini.Problem(), os::IniProblem::None);
    }
}

TEST_F(IniFileTest, APipeInPlaceOfTheFileReadsAsDefaultsWithoutWaitingForAWriter)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears, so the read runs on its
    // own thread, where a wait can be noticed.
    auto read = std::async(std::launch::async, [this] {
        return os::IniFile(path).ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 7);
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A writer lets the waiting open return, so that the test ends.
        ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
        // The pipe has to be opened for writing before this return: the future comes from
        // std::async, and its destructor waits for the thread to finish. O_NONBLOCK keeps that
        // opening from blocking in turn if nobody is reading.
        FAIL() << "the read waits for a writer of the pipe";
    }
    EXPECT_EQ(read.get(), 7);
}

TEST_F(IniFileTest, OverLongLinesArePassedOverAndKeptAsTheyStand)
{
    // Two characters over the limit, because of the "y=" in front. The section line in the file is
    // over it by its two brackets.
    const QByteArray longLine = "y=" + QByteArray(os::IniFile::MaxLineLength, 'y');
    WriteAll(path,
             "[A]\nx=1\n" + longLine + "\n[" + QByteArray(os::IniFile::MaxLineLength, 'B') + "]\nz=2\n");
    os::IniFile ini(path);
    EXPECT_EQ(ini.Problem(), os::IniProblem::LongLines);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    // Since the over-long header opens no section, z still belongs to [A].
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("z"), 0),
              2); // the long section line is none
    ini.WriteInteger(QStringLiteral("A"), QStringLiteral("w"), 3);
    // The long line is skipped when reading but must survive a write whole, neither cut nor
    // dropped.
    EXPECT_TRUE(ReadAll(path).contains("\n" + longLine + "\n"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("w"), 0), 3);
}

TEST_F(IniFileTest, ManyReadsOfALargeFileParseItOnce)
{
    QByteArray bytes = "[Bak_Cfg]\n";
    // Fills the file to nearly the largest accepted size, so that parsing it again for a read
    // would cost noticeable time. The key that is looked up goes last.
    for (int i = 0; bytes.size() < os::IniFile::MaxFileBytes - 64; ++i)
        bytes += "key" + QByteArray::number(i) + "=" + QByteArray(40, 'v') + "\n";
    bytes += "B_path=/backup/\n";
    WriteAll(path, bytes);
    // A file changed within the last moment is read again to confirm its stamp: let this one settle.
    QThread::msleep(300);
    const os::IniFile ini(path);
    const auto parseStart = testsupport::ProcessCpuTime();
    ASSERT_EQ(ini.ReadString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_path"), QString()),
              QStringLiteral("/backup/"));
    // The cost of the first read serves as the unit below, which keeps the test independent of the
    // speed of the machine.
    const auto parse = testsupport::ProcessCpuTime() - parseStart;
    // Parsing the file for every read took seconds here: the reads after the first read no byte of it,
    // and all of them together cost far less than a hundred parses.
    const qint64 readBefore = testsupport::BytesReadByProcess();
    const auto readsStart = testsupport::ProcessCpuTime();
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(ini.ReadString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_path"), QString()),
                  QStringLiteral("/backup/"));
    // 2000 reads within 100 parses means that a read may cost on average a twentieth of a parse.
    EXPECT_LT(testsupport::ProcessCpuTime() - readsStart, 100 * parse);
    EXPECT_LT(testsupport::BytesReadByProcess() - readBefore, os::IniFile::MaxFileBytes / 16);
}

TEST_F(IniFileTest, ValuesThatCannotBeStoredAreRefusedForWhatTheyHoldAndNothingIsWritten)
{
    WriteAll(path, "[Other]\nDariZazo=0\n");
    struct Case {
        const char *name;
        QString value;
        const char *reason;
    };
    // The reason is a part of the error message that must name the actual fault. The surrogate is
    // the first half of a pair with nothing after it, and the long value exceeds the limit by a
    // single character.
    const Case cases[] = {
        {"line break", QStringLiteral("a\nb"), "line breaks"},
        {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "NUL"},
        {"unpaired surrogate", QStringLiteral("a") + QChar(0xD800), "unpaired surrogate"},
        {"too long", QString(os::IniFile::MaxValueLength + 1, QLatin1Char('x')), "longer than"},
    };
    os::IniFile ini(path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The refused value comes last: the keys before it are not written either.
        try {
            ini.WriteStrings({{QStringLiteral("Other"), QStringLiteral("DariZazo"), QStringLiteral("1")},
                              {QStringLiteral("Bak_Cfg"), QStringLiteral("B_path"), c.value}});
            ADD_FAILURE() << "the write went through";
        } catch (const os::IniWriteError &error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // The first key of the batch was valid and would have become 1; the 0 shows that a batch
        // is written whole or not at all.
        EXPECT_EQ(ReadAll(path), QByteArray("[Other]\nDariZazo=0\n"));
    }
}

// Four threads write 25 keys apiece, through separate objects on the same path. A write replaces
// one key and keeps the rest, so reading and writing back must happen as one step across objects;
// otherwise a thread could write back content from before another's write and lose a key.
TEST_F(IniFileTest, WritersOnSeveralThreadsKeepEachOthersKeys)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([this, t] {
            os::IniFile ini(path);
            for (int i = 0; i < 25; ++i)
                ini.WriteInteger(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), i);
        });
    for (std::thread &writer : writers)
        writer.join();
    // Read only after the threads are joined, when the file no longer changes.
    const os::IniFile ini(path);
    // The default -1 is outside the written values 0 to 24, so a lost key cannot pass for a stored
    // one.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            ASSERT_EQ(ini.ReadInteger(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), -1), i);
}

TEST_F(IniFileTest, ValueWithLineBreakIsRefusedAndFileUntouched)
{
    os::IniFile ini(path);
    ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0);
    // Written as it stands, this value would end its own line and add a section header and a key
    // of its own to the file.
    EXPECT_THROW(ini.WriteString(QStringLiteral("Ftp_Cfg"), QStringLiteral("F_folder"),
                                 QStringLiteral("a\n[Other]\nDariZazo=1")),
                 os::IniWriteError);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 9), 0);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Ftp_Cfg"), QStringLiteral("F_folder")));
}

TEST_F(IniFileTest, NamesThatWouldNotReadBackAreRefusedAndFileUntouched)
{
    WriteAll(path, "[Other]\nDariZazo=0\n");
    struct Case {
        const char *section, *key, *value;
    };
    // These names would read back as something else. A leading semicolon makes a comment, blanks
    // at the edges are dropped, and "a=b" with the value 1 would be read as key a with the value
    // b=1. The key "[k" with the value "]x" gives the line "[k=]x", which looks like a section
    // header. A closing bracket would end a section name early, and a line break would split the
    // line.
    const Case refused[] = {
        {"Other", ";", "1"},  {"Other", "; x", "1"}, {"Other", "[k", "]x"}, {"Other", " k", "1"},
        {"Other", "k ", "1"}, {"Other", "a=b", "1"}, {"Other", "", "1"},    {" Other", "k", "1"},
        {"Other ", "k", "1"}, {"a]b", "k", "1"},     {"", "k", "1"},        {"Other", "a\nb", "1"},
    };
    os::IniFile ini(path);
    for (const Case &c : refused) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_THROW(ini.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                     QString::fromUtf8(c.value)),
                     os::IniWriteError);
    }
    EXPECT_EQ(ReadAll(path), QByteArray("[Other]\nDariZazo=0\n"));

    // Names that only look unusual are written and read back.
    const Case accepted[] = {{"Other", "k[1]", "]x"}, {"[Other", "a;b", "v"}, {"节 名", "键 名", " ; x "}};
    // These differ from the refused ones in small ways: the bracket or semicolon does not stand at
    // the start of the key, and an opening bracket within a section name does no harm.
    for (const Case &c : accepted) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        ini.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        // Blanks around a value are dropped on reading, so " ; x " comes back as "; x". Unlike a
        // key, a value may begin with a semicolon.
        EXPECT_EQ(
            ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("dflt")),
            QString::fromUtf8(c.value).trimmed());
    }
}

TEST_F(IniFileTest, ANewFileIsPrivateAndAnExistingOneKeepsItsMode)
{
    // With no mask, the mode found below is the one the class asked for; under a strict mask an
    // ordinary file would look private too. The mask belongs to the whole process, so it is put
    // back right after the write.
    const mode_t savedMask = ::umask(0);
    os::IniFile(path).WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0);
    ::umask(savedMask);
    EXPECT_EQ(testsupport::FileMode(path), 0600u);

    // Differs from the mode of a new file, so a write that replaced the file without carrying its
    // mode over would show.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    os::IniFile(path).WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 1);
    EXPECT_EQ(testsupport::FileMode(path), 0640u);
}

TEST_F(IniFileTest, ReadOnlyFileRaisesWriteErrorAndStaysAsItWas)
{
    WriteAll(path, "[Other]\nDariZazo=1\n");
    // Only the file is made read-only, not its folder. Renaming a new file over it would need no
    // permission on the file itself, so the refusal has to come from respecting its mode.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    os::IniFile ini(path);
    EXPECT_THROW(ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0), os::IniWriteError);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0), 1);
}

TEST_F(IniFileTest, UnwritableFileRaisesWriteError)
{
    // A folder where the file should be: neither readable as a file nor replaceable (also as root).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("config.ini")));
    os::IniFile ini(path);
    // Reading gives the default without an error, while the write below must report that it
    // failed.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0), 0);
    EXPECT_THROW(ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0), os::IniWriteError);
}

TEST_F(IniFileTest, DateTimeReadsProgramFormAndFallsBackOnGarbage)
{
    WriteAll(path, "[Bak_Cfg]\nB_cfgdate=2026-10-30 08:30:00\nB_nextdate1=abc\nshort=2026-1-2 8:05\n");
    const os::IniFile ini(path);
    // Far from the dates in the file, so a fallback cannot be mistaken for a parsed value.
    const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(ini.ReadDateTime(QStringLiteral("Bak_Cfg"), QStringLiteral("B_cfgdate"), fallback),
              QDateTime(QDate(2026, 10, 30), QTime(8, 30)));
    // Months, days and hours of one digit are accepted as well, and so is a time without seconds,
    // which then count as zero.
    EXPECT_EQ(ini.ReadDateTime(QStringLiteral("Bak_Cfg"), QStringLiteral("short"), fallback),
              QDateTime(QDate(2026, 1, 2), QTime(8, 5)));
    EXPECT_EQ(ini.ReadDateTime(QStringLiteral("Bak_Cfg"), QStringLiteral("B_nextdate1"), fallback), fallback);
    EXPECT_EQ(ini.ReadDateTime(QStringLiteral("Bak_Cfg"), QStringLiteral("missing"), fallback), fallback);
}

} // namespace
