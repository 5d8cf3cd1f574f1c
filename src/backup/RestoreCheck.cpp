#include "backup/RestoreCheck.h"

#include "backup/ArchiveExtract.h"
#include "backup/BackupArchive.h"

#include "startup/ClearFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    else if (!QDir().mkpath(work))
        return QStringLiteral("验证备份文件失败！详细信息：无法创建工作目录 ") + work;

    const QFileInfo chosen(backupFile);
    const QString extension = QLatin1Char('.') + chosen.suffix().toLower();
    if (extension == QLatin1String(".bak")) {
        const QString copy = work + QLatin1Char('/') + chosen.fileName();
        if (!QFile::copy(backupFile, copy))
            return QStringLiteral("验证备份文件失败！详细信息：无法复制 ") + backupFile;
        if (progress)
            progress(1);
        entries->append({chosen.fileName(), 0, copy});
        return QString();
    }
    if (extension != QLatin1String(".zip"))
        return QStringLiteral("无效的备份文件！");

    QStringList names;
    const QString refusal = ExtractBackupArchive(backupFile, work, &names, NeverBackwards(progress));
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
