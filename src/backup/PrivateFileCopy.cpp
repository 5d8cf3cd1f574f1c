#include "backup/PrivateFileCopy.h"

#include <QByteArray>
#include <QFile>

PrivateCopyResult CopyToPrivateFile(const QString &source, const QString &target, qint64 byteLimit,
                                    QString *reason)
{
    const auto failed = [reason](const QString &what, const QString &path, const QFile &file) {
        *reason = QStringLiteral("%1 %2: %3").arg(what, path, file.errorString());
        return PrivateCopyResult::Failed;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("cannot read"), source, in);
    if (in.size() > byteLimit)
        return PrivateCopyResult::TooLarge;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return failed(QStringLiteral("cannot create"), target, out);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return failed(QStringLiteral("cannot read"), source, in);
        if (got == 0)
            break;
        copied += got;
        if (copied > byteLimit)
            return PrivateCopyResult::TooLarge;
        if (out.write(buffer.constData(), got) != got)
            return failed(QStringLiteral("cannot write"), target, out);
    }
    // What the buffer still holds is written here: a full disk must show now, not at the close.
    if (!out.flush())
        return failed(QStringLiteral("cannot write"), target, out);
    return PrivateCopyResult::Copied;
}
