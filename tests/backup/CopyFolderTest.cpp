/*
 * Builds small trees in a temporary folder, runs CopyFolder on them and reads the target back from
 * disk. Every test gets a fixture, and so a folder, of its own, and names its files relative to
 * it. Expectations look only at what exists afterwards, since no call here returns a result to
 * check.
 */
#include "backup/CopyFolder.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{

class CopyFolderTest : public testing::Test
{
  protected:
    QString Path(const char *relative) const { return dir.filePath(QString::fromUtf8(relative)); }
    QByteArray Content(const char *relative) const
    {
        QFile file(Path(relative));
        // An absent file reads differently from an empty one, so a file that was not copied cannot
        // pass for an empty copy.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void Write(const char *relative, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QTemporaryDir dir;
};

TEST_F(CopyFolderTest, CopiesTheTreeWithHiddenEntriesEmptyFoldersAndOverwrites)
{
    Write("Print/a.lbt", "a");
    Write("Print/.hidden", "h");
    // A name that merely begins with two dots is an ordinary folder; skipping by that prefix would
    // lose b.lbt.
    Write("Print/..dots/b.lbt", "b");
    QDir().mkpath(Path("Print/empty"));
    Write("T/Print/a.lbt", "old");

    // Even with the slash at its end, the source's entries land directly in T/Print, not in
    // T/Print/Print.
    CopyFolder(Path("Print/"), Path("T/Print"));

    EXPECT_EQ(Content("T/Print/a.lbt"), "a");
    EXPECT_EQ(Content("T/Print/.hidden"), "h");
    EXPECT_EQ(Content("T/Print/..dots/b.lbt"), "b");
    EXPECT_TRUE(QFileInfo(Path("T/Print/empty")).isDir());
}

TEST_F(CopyFolderTest, AMissingSourceCreatesNothing)
{
    CopyFolder(Path("nothing"), Path("T/Print"));
    EXPECT_FALSE(QFileInfo::exists(Path("T")));
}

TEST_F(CopyFolderTest, LinksAreNeverFollowed)
{
    Write("outside/secret.txt", "secret");
    Write("Print/a.lbt", "a");
    ASSERT_TRUE(QFile::link(Path("outside"), Path("Print/dirlink")));
    ASSERT_TRUE(QFile::link(Path("outside/secret.txt"), Path("Print/filelink.lbt")));
    ASSERT_TRUE(QFile::link(Path("Print"), Path("printlink")));
    // A link planted in the target is replaced, not written through.
    Write("T/Print/placeholder", "");
    // QFile::link makes no parent folders, so the placeholder has to bring T/Print into being
    // first.
    ASSERT_TRUE(QFile::link(Path("outside/secret.txt"), Path("T/Print/a.lbt")));

    CopyFolder(Path("Print"), Path("T/Print"));
    // Here the source itself is a link, and not even the target folder may appear.
    CopyFolder(Path("printlink"), Path("T2"));

    EXPECT_EQ(Content("T/Print/a.lbt"), "a");
    EXPECT_FALSE(QFileInfo(Path("T/Print/a.lbt")).isSymLink());
    // Writing through the planted link would have turned this content into "a".
    EXPECT_EQ(Content("outside/secret.txt"), "secret");
    EXPECT_FALSE(QFileInfo::exists(Path("T/Print/dirlink")));
    EXPECT_FALSE(QFileInfo::exists(Path("T/Print/filelink.lbt")));
    EXPECT_FALSE(QFileInfo::exists(Path("T2")));
}

} // namespace

// A file the copy cannot write whole (here the process's file size limit stands for a full disk) is
// skipped, not left cut off; the other files are copied.
TEST_F(CopyFolderTest, AFileThatCannotBeWrittenWholeIsNotLeftCutOff)
{
    Write("Print/big.lbt", QByteArray(300 * 1024, 'x'));
    Write("Print/small.lbt", "s");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG
    rlimit limited = saved;
    // Only the soft limit drops, so it can be raised again without privileges. At 100 KiB the 300
    // KiB file fails partway while the one-byte file fits.
    limited.rlim_cur = 100 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    CopyFolder(Path("Print"), Path("T/Print"));

    // The limit goes back before the handler: by default SIGXFSZ ends the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(QFileInfo::exists(Path("T/Print/big.lbt")));
    EXPECT_EQ(Content("T/Print/small.lbt"), "s");
}
