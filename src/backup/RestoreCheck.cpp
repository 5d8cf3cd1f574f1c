#include "backup/RestoreCheck.h"

#include "backup/ArchiveExtract.h"
#include "backup/BackupArchive.h"
#include "backup/BackupEntries.h"
#include "backup/PrivateFileCopy.h"

#include "startup/ClearFolder.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace
{

// Room kept free on the work folder's file system: the restore still needs it for its copies.
constexpr qint64 SpareBytes = qint64(256) << 20;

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
    FolderClearing unpacked(work); // nothing of a refused file stays behind

    const QFileInfo chosen(backupFile);
    const QString extension = QLatin1Char('.') + chosen.suffix().toLower();
    if (extension == QLatin1String(".bak")) {
        const QString copy = work + QLatin1Char('/') + chosen.fileName();
        QString reason;
        const PrivateCopyResult copied = CopyToPrivateFile(backupFile, copy, byteLimit, &reason);
        if (copied != PrivateCopyResult::Copied) {
            return QStringLiteral("验证备份文件失败！详细信息：") +
                   (copied == PrivateCopyResult::TooLarge
                        ? QStringLiteral("备份文件超过了可用空间或上限，已拒绝")
                        : QStringLiteral("无法复制 ") + backupFile);
        }
        if (progress)
            progress(1);
        entries->append({chosen.fileName(), 0, copy});
        unpacked.Keep();
        return QString();
    }
    if (extension != QLatin1String(".zip"))
        return QStringLiteral("无效的备份文件！");

    QStringList names;
    const QString refusal =
        ExtractBackupArchive(backupFile, work, &names, byteLimit, NeverBackwards(progress));
    if (!refusal.isEmpty())
        return refusal;
    // What was unpacked is data files and print styles alone.
    for (const QString &name : names)
        entries->append({name, ClassifyBackupEntry(name) == BackupEntryKind::DataFile ? 0 : 1,
                         work + QLatin1Char('/') + name});
    unpacked.Keep();
    return QString();
}
