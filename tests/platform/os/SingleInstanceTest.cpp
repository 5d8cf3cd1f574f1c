/*
 * Checks that a lock named by a title admits one holder at a time, within a process and between
 * two, and that its file goes to XDG_RUNTIME_DIR, or to /tmp when that is unset. The tests that
 * take locks work in a temporary folder of their own.
 */
#include "platform/os/SingleInstance.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString Title = QStringLiteral("Vorla条码标签打印软件10.1");

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    auto first = std::make_unique<os::SingleInstanceLock>(Title, dir.path());
    ASSERT_TRUE(first->TryAcquire());
    EXPECT_TRUE(first->IsHeld());
    EXPECT_TRUE(QFile::exists(dir.filePath(Title + QStringLiteral(".lock"))));

    os::SingleInstanceLock second(Title, dir.path());
    EXPECT_FALSE(second.TryAcquire());
    // Another title means another lock file, so both locks can be held at once.
    os::SingleInstanceLock otherVersion(QStringLiteral("Vorla条码标签打印软件10.2"), dir.path());
    EXPECT_TRUE(otherVersion.TryAcquire());

    first.reset();
    EXPECT_TRUE(second.TryAcquire());
}

TEST(SingleInstanceLock, AnotherProcessIsRefused)
{
    QTemporaryDir dir;
    os::SingleInstanceLock mine(Title, dir.path());
    ASSERT_TRUE(mine.TryAcquire());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        os::SingleInstanceLock theirs(Title, dir.path());
        // _exit skips destructors, so the child does not delete the temporary folder it shares
        // with the parent. Status 3 means refused.
        _exit(theirs.TryAcquire() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(SingleInstanceLock, DefaultFolderIsTheRuntimeFolder)
{
    QTemporaryDir dir;
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    EXPECT_EQ(os::SingleInstanceLock(Title).LockFilePath(), dir.filePath(Title + QStringLiteral(".lock")));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(os::SingleInstanceLock(Title).LockFilePath().startsWith(QStringLiteral("/tmp/") + Title));
}

} // namespace
