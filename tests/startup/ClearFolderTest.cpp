/*
 * Checks that ClearFolder empties a folder at any depth yet leaves the folder itself and its
 * neighbours alone. The tests build small trees in a temporary folder, call it, and then look both
 * at what has gone and at what must survive, above all files reachable through symbolic links.
 */
#include "startup/ClearFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class ClearFolderTest : public testing::Test
{
  protected:
    QString Path(const char *relative) const { return dir.filePath(QString::fromUtf8(relative)); }

    QTemporaryDir dir;
};

TEST_F(ClearFolderTest, EmptiesNestedFoldersAndKeepsTheFolder)
{
    testsupport::TouchFile(Path("T_Zip/a.zip"));
    testsupport::TouchFile(Path("T_Zip/.hidden"));
    testsupport::TouchFile(Path("T_Zip/sub/deeper/b.txt"));
    QDir().mkpath(Path("T_Zip/empty"));
    // A read-only file deep in the tree must not stop the clearing.
    QFile::setPermissions(Path("T_Zip/sub/deeper/b.txt"), QFileDevice::ReadOwner);
    testsupport::TouchFile(Path("T_Img/kept.png"));

    ClearFolder(Path("T_Zip/")); // a trailing separator works the same

    EXPECT_TRUE(QFileInfo(Path("T_Zip")).isDir());
    // Hidden and system entries are asked for by name, otherwise a leftover .hidden would go
    // unnoticed.
    EXPECT_TRUE(
        QDir(Path("T_Zip")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(Path("T_Img/kept.png")));
}

TEST_F(ClearFolderTest, LinksAreRemovedNeverFollowed)
{
    testsupport::TouchFile(Path("outside/precious.txt"));
    testsupport::TouchFile(Path("outside/sub/also.txt"));
    testsupport::TouchFile(Path("T_Act/file.txt"));
    ASSERT_TRUE(QFile::link(Path("outside"), Path("T_Act/folder_link")));
    ASSERT_TRUE(QFile::link(Path("outside/precious.txt"), Path("T_Act/file_link")));
    // Its target doesn't exist, so an exists check that follows links would overlook this entry.
    ASSERT_TRUE(QFile::link(Path("nowhere"), Path("T_Act/dangling")));

    ClearFolder(Path("T_Act"));

    EXPECT_TRUE(
        QDir(Path("T_Act")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(Path("outside/precious.txt")));
    EXPECT_TRUE(QFile::exists(Path("outside/sub/also.txt")));
}

TEST_F(ClearFolderTest, TopFolderThatIsALinkIsRefused)
{
    testsupport::TouchFile(Path("outside/precious.txt"));
    ASSERT_TRUE(QFile::link(Path("outside"), Path("T_Paste")));
    ClearFolder(Path("T_Paste"));
    // With a trailing slash the system resolves the link to its target, so this form needs its own
    // check.
    ClearFolder(Path("T_Paste/"));
    EXPECT_TRUE(QFile::exists(Path("outside/precious.txt")));
    EXPECT_TRUE(QFileInfo(Path("T_Paste")).isSymLink());
}

TEST_F(ClearFolderTest, EmptyPathMissingFolderAndFileDoNothing)
{
    testsupport::TouchFile(Path("plain.txt"));
    // Qt takes an empty path as the current directory, which must not be emptied.
    ClearFolder(QString());
    ClearFolder(Path("missing"));
    ClearFolder(Path("plain.txt"));
    EXPECT_FALSE(QFile::exists(Path("missing")));
    EXPECT_TRUE(QFile::exists(Path("plain.txt")));
}

} // namespace
