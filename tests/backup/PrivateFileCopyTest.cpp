#include "backup/PrivateFileCopy.h"

#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The copy is the owner's alone under the usual umask, never replaces a file that stands at the target,
// and stops at the limit however little the source's size claims (a device that never ends).
TEST(PrivateFileCopy, CopiesPrivatelyReplacesNothingAndStopsAtTheLimit)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.bak"));
    QByteArray content(3 << 20, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    Write(source, content);

    const mode_t saved = ::umask(022);
    const QString target = folder.filePath(QStringLiteral("copy.bak"));
    QString reason;
    EXPECT_EQ(CopyToPrivateFile(source, target, content.size(), &reason), PrivateCopyResult::Copied);
    ::umask(saved);
    EXPECT_EQ(Bytes(target), content);
    EXPECT_EQ(testsupport::FileMode(target), 0600u);

    const QString standing = folder.filePath(QStringLiteral("standing.bak"));
    Write(standing, "kept");
    EXPECT_EQ(CopyToPrivateFile(source, standing, content.size(), &reason), PrivateCopyResult::Failed);
    EXPECT_TRUE(reason.contains(standing)) << reason.toStdString();
    EXPECT_EQ(Bytes(standing), QByteArray("kept"));

    EXPECT_EQ(
        CopyToPrivateFile(source, folder.filePath(QStringLiteral("small.bak")), content.size() - 1, &reason),
        PrivateCopyResult::TooLarge);
    EXPECT_EQ(CopyToPrivateFile(QStringLiteral("/dev/zero"), folder.filePath(QStringLiteral("zero.bak")),
                                qint64(2) << 20, &reason),
              PrivateCopyResult::TooLarge);
}

// A write the system refuses is a failed copy, also when the file's buffer still held the bytes: a short
// file under a file-size limit smaller than it.
TEST(PrivateFileCopy, AWriteTheSystemRefusesFailsTheCopy)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.bak"));
    Write(source, QByteArray(10000, 'x'));
    QString reason;
    PrivateCopyResult result;
    {
        const testsupport::FileSizeLimit limit(4096);
        result =
            CopyToPrivateFile(source, folder.filePath(QStringLiteral("copy.bak")), qint64(1) << 20, &reason);
    }
    EXPECT_EQ(result, PrivateCopyResult::Failed);
    EXPECT_TRUE(reason.startsWith(QStringLiteral("cannot write"))) << reason.toStdString();
}

} // namespace
