/*
 * Turns the chosen backup file into files in the work folder and a list of entries that point at
 * them. The folder is emptied first, the byte limit is then measured on it, and the extension
 * decides the rest: a .bak is judged by its header and copied, a .zip is extracted, anything else
 * is refused. A clearing guard covers both ways and is released only once the entries are filled
 * in.
 */
#include "backup/RestoreCheck.h"

#include "backup/ArchiveExtract.h"
#include "backup/BackupArchive.h"
#include "backup/BackupEntries.h"
#include "backup/DataFileHeader.h"
#include "backup/PrivateFileCopy.h"

#include "base/FileErrorText.h"
#include "platform/os/FileDescriptor.h"

#include "startup/ClearFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{

// Room kept free on the work folder's file system: the restore still needs it for its copies.
constexpr qint64 SpareBytes = qint64(256) << 20;

// Copies a picked data file into the work folder; "" or the reason. Its header tells a file that is no
// data file before any of it is copied.
QString CopyBareDataFile(const QString &backupFile, const QString &copy, qint64 byteLimit)
{
    const QString name = QFileInfo(backupFile).fileName();
    QByteArray header(DataFileHeaderBytes, '\0');
    struct stat info {
    };
    {
        const FileDescriptor in(::open(QFile::encodeName(backupFile).constData(), O_RDONLY | O_CLOEXEC));
        // One read is enough: a file shorter than the header gives a short count, and the
        // truncated header is then refused. An open, fstat or read that fails ends in -1 with
        // errno still its own.
        const ssize_t got = in.get() < 0 || ::fstat(in.get(), &info) != 0
                                ? -1
                                : ::read(in.get(), header.data(), size_t(header.size()));
        if (got < 0)
            return QStringLiteral("无法读取备份文件：") + FileErrorCause(errno);
        header.truncate(got);
    }
    // The size is judged together with the header: 4096-byte pages and a valid count of 10 fit a
    // file of 40960 bytes and no other.
    if (!S_ISREG(info.st_mode) || !IsDataFileHeader(header, quint64(info.st_size)))
        return QStringLiteral("不是有效的数据文件：") + name;
    const FileCopyOutcome copied = CopyToNewFile(backupFile, copy, byteLimit, S_IRUSR | S_IWUSR, true);
    if (copied.result == PrivateCopyResult::TooLarge)
        return QStringLiteral("备份文件超过了可用空间或上限，已拒绝");
    if (copied.result == PrivateCopyResult::Failed)
        return (copied.readingFailed ? QStringLiteral("无法读取备份文件：")
                                     : QStringLiteral("无法复制备份文件：")) +
               FileErrorCause(copied.error);
    return QString();
}

} // namespace

qint64 UnpackByteLimit(const QString &folder)
{
    // 1 GiB free allows 768 MiB, 10 GiB allows the 4 GiB maximum, and 100 MiB allows 0. A folder
    // whose storage is unknown reports -1 and also ends at 0.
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
    // Leftovers go before the limit is measured, so that their room counts as free; a leftover of
    // the same name would also make the copy of a .bak fail.
    if (QFileInfo(work).isDir())
        ClearFolder(work);
    if (!MakePrivateFolder(work))
        return QStringLiteral("验证备份文件失败！详细信息：无法创建工作文件夹T_Zip：") +
               FileErrorCause(errno);
    const qint64 byteLimit = UnpackByteLimit(work);
    FolderClearing unpacked(work); // nothing of a refused file stays behind

    const QFileInfo chosen(backupFile);
    // Only the part after the last dot counts, in any case: "shop.1.ZIP" gives ".zip", while a
    // name without a dot gives "." and is refused.
    const QString extension = QLatin1Char('.') + chosen.suffix().toLower();
    if (extension == QLatin1String(".bak")) {
        const QString copy = work + QLatin1Char('/') + chosen.fileName();
        const QString refusal = CopyBareDataFile(backupFile, copy, byteLimit);
        if (!refusal.isEmpty())
            return QStringLiteral("验证备份文件失败！详细信息：") + refusal;
        if (progress)
            progress(1);
        entries->append({chosen.fileName(), 0, copy});
        unpacked.Keep();
        return QString();
    }
    if (extension != QLatin1String(".zip"))
        return QStringLiteral("无效的备份文件！");

    QStringList names;
    // This refusal is returned as it stands, without the prefix that the .bak way puts before its
    // own.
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
