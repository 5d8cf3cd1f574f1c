/*
 * Small file helpers with which tests prepare files and check what is on disk.
 */
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace testsupport
{

void TouchFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE fails the test but returns from this function only; the caller runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

unsigned FileMode(const QString &path)
{
    struct stat info {
    };
    // The mask drops the file type bits: a plain file's 0100600 becomes 0600.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray FileDigest(const QString &path)
{
    QFile file(path);
    // The marker is no hex text, so it cannot equal a real digest.
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
               : QByteArray("<missing>");
}

} // namespace testsupport
