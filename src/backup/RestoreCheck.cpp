#include "backup/RestoreCheck.h"

#include "backup/ArchiveExtract.h"
#include "backup/BackupArchive.h"

#include "startup/ClearFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace
{

// Room kept free on the work folder's file system: the restore still needs it for its copies.
constexpr qint64 SpareBytes = qint64(256) << 20;

// A copy of the chosen bare data file, the owner's alone, of at most byteLimit bytes; "" or the reason.
QString CopyBareDataFile(const QString &source, const QString &target, qint64 byteLimit)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("无法复制 ") + source;
    if (in.size() > byteLimit)
        return QStringLiteral("备份文件超过了可用空间或上限，已拒绝");
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return QStringLiteral("无法复制 ") + source;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0 || (got > 0 && out.write(buffer.constData(), got) != got))
            return QStringLiteral("无法复制 ") + source;
        copied += got;
        if (copied > byteLimit)
            return QStringLiteral("备份文件超过了可用空间或上限，已拒绝");
        if (got == 0)
            return QString();
    }
}

} // namespace

qint64 UnpackByteLimit(const QString &folder)
{
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    return std::clamp(available - SpareBytes, qint64(0), MaxUnpackedBytes);
}

QString RestoreEntry::TypeText() const
{
    return typeCode == 0 ? QStringLiteral("数据文件") : QStringLiteral("打印样式");
}

QString CheckBackupFile(const QString &backupFile, QList<RestoreEntry> *entries,
                        const BackupProgress &progress)
{
    entries->clear();
    const QString work = BackupWorkFolder();
    if (QFileInfo(work).isDir())
        ClearFolder(work);
    if (!MakePrivateFolder(work))
        return QStringLiteral("验证备份文件失败！详细信息：无法创建工作目录 ") + work;
    const qint64 byteLimit = UnpackByteLimit(work);

    const QFileInfo chosen(backupFile);
    const QString extension = QLatin1Char('.') + chosen.suffix().toLower();
    if (extension == QLatin1String(".bak")) {
        const QString copy = work + QLatin1Char('/') + chosen.fileName();
        const QString failure = CopyBareDataFile(backupFile, copy, byteLimit);
        if (!failure.isEmpty()) {
            ClearFolder(work);
            return QStringLiteral("验证备份文件失败！详细信息：") + failure;
        }
        if (progress)
            progress(1);
        entries->append({chosen.fileName(), 0, copy});
        return QString();
    }
    if (extension != QLatin1String(".zip"))
        return QStringLiteral("无效的备份文件！");

    QStringList names;
    const QString refusal =
        ExtractBackupArchive(backupFile, work, &names, byteLimit, NeverBackwards(progress));
    if (!refusal.isEmpty()) {
        ClearFolder(work); // nothing of a refused archive stays behind
        return refusal;
    }
    for (const QString &name : names) {
        const QString lower = name.toLower();
        if (lower.endsWith(QLatin1String(".bak")))
            entries->append({name, 0, work + QLatin1Char('/') + name});
        else if (lower.endsWith(QLatin1String(".lbt")))
            entries->append({name, 1, work + QLatin1Char('/') + name});
    }
    return QString();
}
