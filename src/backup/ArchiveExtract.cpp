#include "backup/ArchiveExtract.h"

#include "backup/BackupEntries.h"

#include "base/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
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
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const QString text = CheckFailedPrefix + QString::fromUtf8(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return text;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // The entries to unpack, by index, with their names and declared sizes.
    QList<zip_int64_t> indexes;
    QStringList names;
    QStringList unexpected;
    QStringList dataFiles;
    QList<zip_uint64_t> declaredSizes;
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
        indexes << i;
        names << name;
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return CheckFailedPrefix + QStringLiteral("无法读取条目的大小：") + name;
        declaredSizes << stat.size;
        totalBytes += double(stat.size);
    }
    if (!unexpected.isEmpty())
        return CheckFailedPrefix + QStringLiteral("备份文件含有本软件不会写入的条目，已拒绝：") +
               NameList(unexpected);
    // A backup holds one data file: of two, the restore could only guess which to put in place.
    if (dataFiles.size() > 1)
        return CheckFailedPrefix + QStringLiteral("备份文件含有多个数据文件，已拒绝：") + NameList(dataFiles);
    if (totalBytes > double(byteLimit))
        return CheckFailedPrefix + QStringLiteral("备份文件解压后超过了可用空间或上限（%1），已拒绝")
                                       .arg(ByteText(double(byteLimit)));
    double writtenBytes = 0;
    const QString root = QDir(folder).absolutePath();
    entries->clear();
    for (qsizetype n = 0; n < indexes.size(); ++n) {
        const QString &name = names[n];
        const QString target = root + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(target).absolutePath());
        std::unique_ptr<zip_file_t, EntryCloser> in(
            zip_fopen_index(archive.get(), zip_uint64_t(indexes[n]), 0));
        QFile out(target);
        if (!in || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            return CheckFailedPrefix + QStringLiteral("无法解压 ") + name;
        char buffer[1 << 16];
        zip_uint64_t entryBytes = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(in.get(), buffer, sizeof buffer);
            if (got < 0)
                return CheckFailedPrefix + QString::fromUtf8(zip_strerror(archive.get()));
            if (got == 0)
                break;
            // Never more than the header declared, whatever the data holds: the declared sizes together
            // are within the limit.
            entryBytes += zip_uint64_t(got);
            if (entryBytes > declaredSizes[n])
                return CheckFailedPrefix + QStringLiteral("条目的内容超过了声明的大小，已拒绝：") + name;
            if (out.write(buffer, got) != got)
                return CheckFailedPrefix + out.errorString();
            writtenBytes += double(got);
            if (progress && totalBytes > 0)
                progress(std::min(writtenBytes / totalBytes, 1.0));
        }
        if (!out.flush()) // the end of the entry may still wait in the file's buffer
            return CheckFailedPrefix + out.errorString();
        *entries << name;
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
