#include "backup/ArchiveExtract.h"

#include "backup/BackupEntries.h"
#include "backup/DataFileHeader.h"
#include "backup/PrivateFileCopy.h"

#include "base/FileErrorText.h"
#include "base/RegularFile.h"
#include "platform/os/FileDescriptor.h"
#include "platform/report/TemplateLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace
{

const QString CheckFailedPrefix = QStringLiteral("验证备份文件失败！详细信息：");

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// What libzip's error means for the operator.
QString ZipFailureCause(int zipError, int systemError)
{
    switch (zipError) {
    case ZIP_ER_INCONS:
        return QStringLiteral("备份文件的目录前后不一致，文件已损坏或被改动过");
    case ZIP_ER_CRC:
        return QStringLiteral("条目的校验和不符，文件已损坏");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("条目的压缩数据已损坏");
    case ZIP_ER_EOF:
        return QStringLiteral("备份文件不完整");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("条目使用了本软件不支持的压缩方法");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("条目已加密，本软件的备份从不加密");
    case ZIP_ER_MEMORY:
        return FileErrorCause(ENOMEM);
    case ZIP_ER_NOENT:
        return FileErrorCause(ENOENT);
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return systemError != 0 ? QStringLiteral("无法读取备份文件，") + FileErrorCause(systemError)
                                : QStringLiteral("无法读取备份文件");
    default: {
        zip_error_t error;
        zip_error_init_with_code(&error, zipError);
        const QString text = QStringLiteral("压缩文件错误：") + QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return text;
    }
    }
}

QString ZipFailureCause(zip_error_t *error)
{
    return ZipFailureCause(zip_error_code_zip(error), zip_error_code_system(error));
}

bool IsSymbolicLinkEntry(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// An entry's name; "" when it has none.
QString EntryName(zip_t *archive, zip_int64_t index)
{
    const char *raw = zip_get_name(archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    return raw ? QString::fromUtf8(raw) : QString();
}

QString ByteText(double bytes)
{
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// Entry names for a message: the first ten, joined, and how many there are when more.
QString NameList(const QStringList &names)
{
    constexpr int shown = 10;
    QString list = QStringList(names.mid(0, shown)).join(QStringLiteral("、"));
    if (names.size() > shown)
        list += QStringLiteral(" 等%1个").arg(names.size());
    return list;
}

// Whether the restore refuses the entry whatever the archive's other entries: a name that leaves the
// folder or shares another's place, or a link.
bool IsUnsafeEntry(zip_t *archive, zip_int64_t index, const QString &name)
{
    return !EntryNameStaysInside(name) || IsSymbolicLinkEntry(archive, zip_uint64_t(index));
}

// Why the data file entry is refused before it is unpacked, or "": an entry that cannot be read, or whose
// first 100 bytes are no header of an SQLite file of its declared size. Reads that header alone.
QString DataFileEntryRefusal(zip_t *archive, zip_int64_t index, const QString &name,
                             zip_uint64_t declaredSize)
{
    std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(archive, zip_uint64_t(index), 0));
    if (!in)
        return QStringLiteral("无法解压%1：%2").arg(name, ZipFailureCause(zip_get_error(archive)));
    QByteArray header(DataFileHeaderBytes, '\0');
    qsizetype got = 0;
    while (got < header.size()) {
        const zip_int64_t read = zip_fread(in.get(), header.data() + got, zip_uint64_t(header.size() - got));
        if (read < 0)
            return QStringLiteral("无法解压%1：%2").arg(name, ZipFailureCause(zip_file_get_error(in.get())));
        if (read == 0)
            break;
        got += qsizetype(read);
    }
    header.truncate(got);
    return IsDataFileHeader(header, declaredSize) ? QString() : QStringLiteral("不是有效的数据文件：") + name;
}

// One entry to unpack.
struct Unpacked {
    zip_int64_t index;
    QString name;
    zip_uint64_t declaredSize;
};

// Writes an entry into target, no more than it declared and no less. "" or the reason.
QString UnpackEntry(zip_t *archive, const Unpacked &entry, const QString &target, double totalBytes,
                    double *writtenBytes, const std::function<void(double)> &progress)
{
    const auto cannot = [&entry](const QString &cause) {
        return QStringLiteral("无法解压%1：%2").arg(entry.name, cause);
    };
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return cannot(FileErrorCause(errno));
    std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(archive, zip_uint64_t(entry.index), 0));
    if (!in)
        return cannot(ZipFailureCause(zip_get_error(archive)));
    FileDescriptor out(::open(QFile::encodeName(target).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (out.get() < 0)
        return cannot(FileErrorCause(errno));
    char buffer[1 << 16];
    zip_uint64_t entryBytes = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(in.get(), buffer, sizeof buffer);
        if (got < 0)
            return cannot(ZipFailureCause(zip_file_get_error(in.get())));
        if (got == 0)
            break;
        // Never more than the header declared, whatever the data holds: the declared sizes together are
        // within the limit.
        entryBytes += zip_uint64_t(got);
        if (entryBytes > entry.declaredSize)
            return QStringLiteral("条目的内容超过了声明的大小，已拒绝：") + entry.name;
        if (!WriteWhole(out.get(), buffer, got))
            return cannot(FileErrorCause(errno));
        *writtenBytes += double(got);
        if (progress && totalBytes > 0)
            progress(std::min(*writtenBytes / totalBytes, 1.0));
    }
    if (entryBytes != entry.declaredSize)
        return QStringLiteral("条目的内容少于声明的大小，已拒绝：") + entry.name;
    if (!out.Close())
        return cannot(FileErrorCause(errno));
    return QString();
}

} // namespace

QString ExtractBackupArchive(const QString &zipPath, const QString &folder, QStringList *entries,
                             qint64 byteLimit, const std::function<void(double)> &progress)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        // Only a file without a zip directory is no archive; one that cannot be read at all (gone, no
        // access) is a failed check, with the reason.
        if (error == ZIP_ER_NOZIP)
            return QStringLiteral("备份文件不是有效的zip压缩文件！");
        return CheckFailedPrefix + ZipFailureCause(error, errno);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // The entries to unpack, with their names and declared sizes, and the folders they make.
    QList<Unpacked> unpacked;
    QStringList unexpected;
    QStringList dataFiles;
    QStringList oversized;
    QSet<QString> folders;
    double totalBytes = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = EntryName(archive.get(), i);
        if (IsUnsafeEntry(archive.get(), i, name))
            return CheckFailedPrefix + QStringLiteral("备份文件含有不安全的条目，已拒绝：") + name;
        const BackupEntryKind kind = ClassifyBackupEntry(name);
        if (kind == BackupEntryKind::Foreign)
            unexpected << name;
        if (kind == BackupEntryKind::DataFile)
            dataFiles << name;
        if (kind != BackupEntryKind::DataFile && kind != BackupEntryKind::PrintStyle)
            continue;
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return CheckFailedPrefix + QStringLiteral("无法读取条目的大小：") + name;
        // A template larger than the program loads is none of its print styles.
        if (kind == BackupEntryKind::PrintStyle && stat.size > zip_uint64_t(report::MaxTemplateBytes))
            oversized << name;
        // The folders it is unpacked into, each made once; their number and depth are bounded, as making
        // and removing them costs.
        const QStringList steps = name.split(QLatin1Char('/'));
        if (steps.size() - 1 > MaxEntryFolderDepth)
            return CheckFailedPrefix +
                   QStringLiteral("条目所在的文件夹超过%1层，已拒绝：%2").arg(MaxEntryFolderDepth).arg(name);
        for (qsizetype step = 1; step < steps.size(); ++step)
            folders.insert(QStringList(steps.mid(0, step)).join(QLatin1Char('/')));
        if (folders.size() > MaxUnpackedFolders)
            return CheckFailedPrefix +
                   QStringLiteral("备份文件含有的文件夹超过%1个，已拒绝").arg(MaxUnpackedFolders);
        unpacked.append({i, name, stat.size});
        totalBytes += double(stat.size);
    }
    if (!unexpected.isEmpty())
        return CheckFailedPrefix + QStringLiteral("备份文件含有本软件不会写入的条目，已拒绝：") +
               NameList(unexpected);
    // A backup holds one data file: of two, the restore could only guess which to put in place.
    if (dataFiles.size() > 1)
        return CheckFailedPrefix + QStringLiteral("备份文件含有多个数据文件，已拒绝：") + NameList(dataFiles);
    if (!oversized.isEmpty())
        return CheckFailedPrefix + QStringLiteral("打印样式解压后超过了样式文件的上限（%1），已拒绝：%2")
                                       .arg(ByteText(double(report::MaxTemplateBytes)), NameList(oversized));
    // The data file's header tells what its gigabytes are before any of them is unpacked.
    for (const Unpacked &entry : unpacked) {
        const QString refusal =
            ClassifyBackupEntry(entry.name) == BackupEntryKind::DataFile
                ? DataFileEntryRefusal(archive.get(), entry.index, entry.name, entry.declaredSize)
                : QString();
        if (!refusal.isEmpty())
            return CheckFailedPrefix + refusal;
    }
    if (totalBytes > double(byteLimit))
        return CheckFailedPrefix + QStringLiteral("备份文件解压后超过了可用空间或上限（%1），已拒绝")
                                       .arg(ByteText(double(byteLimit)));
    const double archiveBytes = double(QFileInfo(zipPath).size());
    if (totalBytes > double(UnpackedBytesAtAnyRatio) && totalBytes > MaxUnpackRatio * archiveBytes)
        return CheckFailedPrefix +
               QStringLiteral("备份文件解压后有%1，是其本身大小的%2倍，超过了%3倍的上限，已拒绝。"
                              "数据文件中大量空白时，请先用“压缩数据”整理后再备份")
                   .arg(ByteText(totalBytes), QString::number(qint64(totalBytes / archiveBytes)),
                        QString::number(MaxUnpackRatio));
    double writtenBytes = 0;
    const QString root = QDir(folder).absolutePath();
    entries->clear();
    for (const Unpacked &entry : unpacked) {
        const QString reason = UnpackEntry(archive.get(), entry, root + QLatin1Char('/') + entry.name,
                                           totalBytes, &writtenBytes, progress);
        if (!reason.isEmpty())
            return CheckFailedPrefix + reason;
        *entries << entry.name;
    }
    if (progress)
        progress(1);
    return QString();
}

bool IsBackupArchiveFile(const QString &path)
{
    if (!IsRegularFile(path))
        return false;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!archive)
        return false;
    bool dataFile = false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = EntryName(archive.get(), i);
        const BackupEntryKind kind = ClassifyBackupEntry(name);
        if (IsUnsafeEntry(archive.get(), i, name) || kind == BackupEntryKind::Foreign)
            return false;
        dataFile = dataFile || kind == BackupEntryKind::DataFile;
    }
    return dataFile;
}
