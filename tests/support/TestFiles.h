#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport
{

// Creates the file (and its folders) with a little content; fails the test when it cannot.
void TouchFile(const QString &path);

// The permission bits of a file or folder (as 0600), 0 when it is missing.
unsigned FileMode(const QString &path);

// The bytes of a file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString &path);
// The SHA-256 of a file's bytes in hex, "<missing>" when it cannot be read.
QByteArray FileDigest(const QString &path);

} // namespace testsupport
