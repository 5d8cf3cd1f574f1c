/*
 * Writes the list through QSaveFile, which replaces the target only at commit, so a failed write
 * leaves an earlier file intact.
 */
#include "import/ImportResultFiles.h"

#include <QSaveFile>

QString WriteResultList(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("导出失败！") + file.errorString();
    return {};
}
