#pragma once
// Copying one file into a new file: private (0600 whatever the umask), as every copy of an archive or a
// data file the backup and the restore make is, or with the mode a file the operator saves gets.

#include <QString>

#include <sys/types.h>

enum class PrivateCopyResult { Copied, TooLarge, Failed };

// How a copy ended; for a failed one, which side failed and the system's error number.
struct FileCopyOutcome {
    PrivateCopyResult result = PrivateCopyResult::Copied;
    bool readingFailed = false; // reading the source failed, else creating or writing the target
    int error = 0;              // errno of the call that failed
};

// Copies source into target, which must not exist yet (it is never written through a link), created with
// `mode` less the umask and then, when `exactMode`, set to `mode` exactly. TooLarge as soon as the
// source holds more than byteLimit bytes, whatever its size claims (a device or a growing file). What a
// stopped copy wrote stays: the caller removes it. The copy is not flushed to the disk.
FileCopyOutcome CopyToNewFile(const QString &source, const QString &target, qint64 byteLimit, mode_t mode,
                              bool exactMode);

// Writes size bytes at data to fd, as many calls as it takes; false, with errno set, when one fails.
bool WriteWhole(int fd, const char *data, qint64 size);

// CopyToNewFile private (0600); Failed with the reason in *reason ("cannot write <target>: <the system's
// text>").
PrivateCopyResult CopyToPrivateFile(const QString &source, const QString &target, qint64 byteLimit,
                                    QString *reason);
