#pragma once
// Copying one file into a new file that is the owner's alone (0600 whatever the umask), as every copy of
// an archive or a data file the backup and the restore make is.

#include <QString>

enum class PrivateCopyResult { Copied, TooLarge, Failed };

// Copies source into target, which must not exist yet. TooLarge as soon as the source holds more than
// byteLimit bytes, whatever its size claims (a device or a growing file); Failed, with the reason in
// *reason, when either file cannot be read or written. What a stopped copy wrote stays: the caller
// removes it. The copy is not flushed to the disk.
PrivateCopyResult CopyToPrivateFile(const QString &source, const QString &target, qint64 byteLimit,
                                    QString *reason);
