/*
 * Turns the chosen date node into the list's where text and supplies the per-row step that removes
 * an archive after its row is gone.
 */
#include "backup/BackupLogRows.h"

#include "common/DateRangeFilter.h"

#include <QFile>
#include <QFileInfo>

QString BackupLogCondition(const QString &nodeText)
{
    return DateRangeWhere(QStringLiteral("1=1"), nodeText, QStringLiteral("bakdate"));
}

std::function<void(const QString &key)> RemoveArchiveOfRow(QHash<QString, QString> archiveByKey)
{
    return [archives = std::move(archiveByKey)](const QString &key) {
        const QString path = archives.value(key);
        // A key absent from the hash gives an empty path too.
        if (path.isEmpty())
            return;
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    };
}
