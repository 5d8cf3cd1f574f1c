#pragma once
// Tests that need a file system of their own (a small one that fills up, another one inside Print, a
// read-only one, which refuses even root) run in a user and mount namespace of their own, so that their
// mounts never reach the machine. A test calls RunInOwnMountNamespace() first: outside the namespace it
// runs the same test again in a child process inside one (unshare -Urm) and reports that child's outcome;
// inside, it lets the test body go on, free to mount.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace testsupport
{

enum class MountNamespaceRun {
    Inside,  // in the namespace: run the test body
    Done,    // the child ran it; its outcome is this test's
    Skipped, // namespaces are not permitted here; the reason is in the skip message
};

// Runs the current test in its own namespace; see above. *skipReason says why a Skipped run was skipped.
inline MountNamespaceRun RunInOwnMountNamespace(QString *skipReason)
{
    static const char marker[] = "VORLA_OWN_MOUNT_NAMESPACE";
    if (qEnvironmentVariableIsSet(marker))
        return MountNamespaceRun::Inside;
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-Urm"), QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        *skipReason = QStringLiteral("the test mounts file systems in a user and mount namespace of its own, "
                                     "and unshare -Urm is not permitted here: ") +
                      QString::fromLocal8Bit(probe.readAll()).trimmed() + probe.errorString();
        return MountNamespaceRun::Skipped;
    }
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-Urm"), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                 QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    const bool finished = child.waitForFinished(300000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "the test in its own namespace:\n"
        << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    return MountNamespaceRun::Done;
}

// A tmpfs of `bytes` at folder (an existing folder).
inline void MountTmpfs(const QString &folder, qint64 bytes, bool remount = false)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", remount ? MS_REMOUNT : 0,
                      options.constData()),
              0)
        << std::strerror(errno);
}

// The bytes the file system of folder has in use.
inline qint64 UsedBytes(const QString &folder)
{
    struct statvfs info {
    };
    EXPECT_EQ(::statvfs(QFile::encodeName(folder).constData(), &info), 0);
    return qint64(info.f_blocks - info.f_bfree) * qint64(info.f_frsize);
}

// Makes folder a read-only view of itself, which refuses every write, root's too.
inline void BindReadOnly(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    ASSERT_EQ(::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    struct statvfs info {
    };
    ASSERT_EQ(::statvfs(path.constData(), &info), 0);
    // The flags of the mount below are locked in a user namespace: the remount keeps them.
    unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
    const std::pair<unsigned long, unsigned long> kept[] = {
        {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
        {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (const auto &[statFlag, mountFlag] : kept)
        if (info.f_flag & statFlag)
            flags |= mountFlag;
    ASSERT_EQ(::mount(nullptr, path.constData(), nullptr, flags, nullptr), 0) << std::strerror(errno);
}

inline void Unmount(const QString &folder)
{
    EXPECT_EQ(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH), 0) << std::strerror(errno);
}

} // namespace testsupport
