/*
 * Runs the daily error log against real temporary folders and compares what lands on disk. Most
 * tests pass the fixed time may6 to AppendErrorLogEntry, so the file name and the stamp in an
 * entry are known beforehand; expected bytes come from Utf16Le and actual ones from ReadAll.
 * WriteErrorLog takes neither folder nor time, so its test sets the global AppPath and fixes the
 * program clock first. The remaining tests look at file modes, number formatting, parallel writers
 * and a folder that cannot be made.
 */
#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{

// Low byte first whatever the host's byte order: 保 (U+4FDD) becomes FD 4F.
QByteArray Utf16Le(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray ReadAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so the byte comparison fails instead of the
    // test crashing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Single-digit parts show the zero padding: 2024-05-06 09:05:07.
const QDateTime may6(QDate(2024, 5, 6), QTime(9, 5, 7));

} // namespace

TEST(ErrorLog, FirstEntryCreatesFolderAndFileWithMarkThenEntriesAreAppendedWithoutMark)
{
    QTemporaryDir program;
    // Without numbers the entry gets [0_-1_0]. The "%s" must come out as typed.
    ASSERT_TRUE(AppendErrorLogEntry(program.path(), may6, QStringLiteral("保存失败 100%s"),
                                    QStringLiteral("A_10001")));
    const QString path = program.path() + "/ErrorLog/2024-05-06.txt";
    const QByteArray first =
        QByteArray("\xFF\xFE", 2) +
        Utf16Le(QStringLiteral("[2024-05-06 09:05:07] [A_10001] [0_-1_0] 保存失败 100%s\r\n"));
    EXPECT_EQ(ReadAll(path), first);

    // The second form of the writer: its own numbers, same file, no second mark, first entry untouched.
    ASSERT_TRUE(AppendErrorLogEntry(program.path(), may6.addSecs(60), QStringLiteral("line1\r\nline2"),
                                    QStringLiteral("U_10000"), 17, -1));
    EXPECT_EQ(ReadAll(path), first + Utf16Le(QStringLiteral(
                                         "[2024-05-06 09:06:07] [U_10000] [0_17_-1] line1\r\nline2\r\n")));

    // Another day, another file with its own mark.
    ASSERT_TRUE(AppendErrorLogEntry(program.path(), may6.addDays(1), QString(), QString(), 0, 0));
    // Empty code and message still leave their brackets and the space before the line end.
    EXPECT_EQ(ReadAll(program.path() + "/ErrorLog/2024-05-07.txt"),
              QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("[2024-05-07 09:05:07] [] [0_0_0] \r\n")));
}

TEST(ErrorLog, FolderAndFilesAreTheOwnersAloneWhateverTheUmask)
{
    QTemporaryDir program;
    // A mask of 0 lets the modes the writer asks for show unchanged. The mask belongs to the whole
    // process, so it is restored before the assertion, which may leave the test early.
    const mode_t savedMask = ::umask(0);
    const bool written =
        AppendErrorLogEntry(program.path(), may6, QStringLiteral("x"), QStringLiteral("A_1"));
    ::umask(savedMask);
    ASSERT_TRUE(written);
    EXPECT_EQ(testsupport::FileMode(program.path() + "/ErrorLog"), 0700u);
    EXPECT_EQ(testsupport::FileMode(program.path() + "/ErrorLog/2024-05-06.txt"), 0600u);
}

TEST(ErrorLog, WriterUsesTheProgramFolderAndTheProgramClock)
{
    QTemporaryDir program;
    const QString savedAppPath = AppPath;
    os::ScopedFixedClock clock(may6);
    AppPath = program.path();
    WriteErrorLog(QStringLiteral("连接失败"), QStringLiteral("A_10000"));
    WriteErrorLog(QStringLiteral("升级失败"), QStringLiteral("U_10002"), 0, -1);
    AppPath.clear(); // before start-up has set the folder nothing is written anywhere
    WriteErrorLog(QStringLiteral("lost"), QStringLiteral("A_10000"));
    AppPath = savedAppPath;

    EXPECT_EQ(ReadAll(program.path() + "/ErrorLog/2024-05-06.txt"),
              QByteArray("\xFF\xFE", 2) +
                  Utf16Le(QStringLiteral("[2024-05-06 09:05:07] [A_10000] [0_-1_0] 连接失败\r\n"
                                         "[2024-05-06 09:05:07] [U_10002] [0_0_-1] 升级失败\r\n")));
}

TEST(ErrorLog, NumbersOfTheThirdBracket)
{
    struct Case {
        int n2, n3;
        const char *expected;
    };
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    // The trailing space pins the end of the bracket.
    for (const Case &c : {Case{-1, 0, "[0_-1_0] "}, Case{0, 0, "[0_0_0] "}, Case{-1, -1, "[0_-1_-1] "},
                          Case{2147483647, -2147483647 - 1, "[0_2147483647_-2147483648] "}}) {
        EXPECT_TRUE(FormatErrorLogEntry(may6, "m", "C", c.n2, c.n3).contains(QLatin1String(c.expected)))
            << c.expected;
    }
}

TEST(ErrorLog, WritersOnManyThreadsNeverInterleaveAndWriteOneMark)
{
    QTemporaryDir program;
    constexpr int threads = 8, perThread = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop goes on changing it while the thread runs.
        writers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                AppendErrorLogEntry(program.path(), may6, QStringLiteral("线程%1-条目%2").arg(t).arg(i),
                                    QStringLiteral("A_10000"));
        });
    }
    for (auto &w : writers)
        w.join();

    const QByteArray bytes = ReadAll(program.path() + "/ErrorLog/2024-05-06.txt");
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // The first mark was skipped above, so a U+FEFF here would be a second one.
    EXPECT_FALSE(text.contains(QChar(0xFEFF)));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), threads * perThread);
    QSet<QString> seen;
    for (const QString &line : lines) {
        ASSERT_TRUE(line.startsWith(QStringLiteral("[2024-05-06 09:05:07] [A_10000] [0_-1_0] 线程")))
            << line.toStdString();
        seen.insert(line);
    }
    // Each of the 400 entries has its own text, so a smaller set means one was repeated and
    // another lost.
    EXPECT_EQ(seen.size(), threads * perThread);
}

TEST(ErrorLog, UnwritableLocationLosesTheEntryWithoutRaising)
{
    QTemporaryDir program;
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(program.path() + "/ErrorLog");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(AppendErrorLogEntry(program.path(), may6, "lost", "A_10000"));
    // The blocking file must not have received the entry either.
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
}
