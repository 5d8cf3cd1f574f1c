/*
 * Collects the entries of a program folder's error logs, so that tests can count and filter them.
 */
#include "ErrorLogLines.h"

#include <QDir>
#include <QFile>

namespace testsupport
{

QStringList ErrorLogLines(const QString &programFolder)
{
    QStringList lines;
    const QDir folder(programFolder + QStringLiteral("/ErrorLog"));
    // Sorted by file name; a missing folder simply gives no lines.
    for (const QString &name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xFF\xFE"))
            bytes.remove(0, 2);
        // Two bytes make one UTF-16 unit, so the length is halved.
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        lines += text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    return lines;
}

} // namespace testsupport
