/*
 * Copies a file through raw descriptors, in blocks of 64 KiB, and counts the bytes as they come.
 * Every way out returns a FileCopyOutcome by value, and the private variant fixes the mode to 0600
 * and turns a failed outcome into a sentence for the caller.
 */
#include "backup/PrivateFileCopy.h"

#include "platform/os/FileDescriptor.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{

// Picks up errno, so nothing may run between the failed call and this one; the descriptors close
// only after the result is built.
FileCopyOutcome Failed(bool reading)
{
    return {PrivateCopyResult::Failed, reading, errno};
}

} // namespace

FileCopyOutcome CopyToNewFile(const QString &source, const QString &target, qint64 byteLimit, mode_t mode,
                              bool exactMode)
{
    const FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return Failed(true);
    struct stat info {
    };
    if (::fstat(in.get(), &info) != 0)
        return Failed(true);
    if (S_ISREG(info.st_mode) && info.st_size > byteLimit)
        return {PrivateCopyResult::TooLarge};
    // O_EXCL joins the existence test and the creation in one step: a name already taken, even by
    // a link, fails with EEXIST.
    FileDescriptor out(::open(QFile::encodeName(target).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (out.get() < 0)
        return Failed(false);
    // The umask has already cut the mode at the open: 0666 under umask 022 became 0644, and this
    // sets 0666 again.
    if (exactMode && ::fchmod(out.get(), mode) != 0)
        return Failed(false);
    char buffer[1 << 16]; // on the stack: thousands of small copies allocate nothing
    qint64 copied = 0;
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failed(true);
        if (got == 0)
            break;
        copied += got;
        // Tested before the write, so the target never holds more than the limit: with 100000, a
        // first block of 65536 is written and a second full one, making 131072, is refused.
        if (copied > byteLimit)
            return {PrivateCopyResult::TooLarge};
        if (!WriteWhole(out.get(), buffer, got))
            return Failed(false);
    }
    // A file system that writes at the close (a network one) reports a full disk there.
    if (!out.Close())
        return Failed(false);
    return {};
}

bool WriteWhole(int fd, const char *data, qint64 size)
{
    // A write may take fewer bytes than asked, so the next one starts where it stopped; size 0
    // succeeds without a call.
    for (qint64 written = 0; written < size;) {
        const ssize_t put = ::write(fd, data + written, size_t(size - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        written += put;
    }
    return true;
}

PrivateCopyResult CopyToPrivateFile(const QString &source, const QString &target, qint64 byteLimit,
                                    QString *reason)
{
    const FileCopyOutcome outcome =
        CopyToNewFile(source, target, byteLimit, S_IRUSR | S_IWUSR, /*exactMode=*/true);
    if (outcome.result == PrivateCopyResult::Failed)
        *reason =
            QStringLiteral("%1 %2: %3")
                .arg(outcome.readingFailed ? QStringLiteral("cannot read") : QStringLiteral("cannot write"),
                     outcome.readingFailed ? source : target,
                     QString::fromLocal8Bit(std::strerror(outcome.error)));
    return outcome.result;
}
