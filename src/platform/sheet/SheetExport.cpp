#include "platform/sheet/SheetExport.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetWriters.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sheet
{

QString ExportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Xls:
        return QStringLiteral("xls");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Xml:
        return QStringLiteral("xml");
    }
    return {};
}

void WriteSheetFile(ExportFormat format, const QString &path, const SheetData &data)
{
    const QFileInfo target(path);
    if (target.isDir())
        throw Error(QStringLiteral("%1 is a folder").arg(path));
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw Error(
            QStringLiteral("cannot write in %1: %2").arg(target.absolutePath(), temporary.errorString()));

    if (format == ExportFormat::Xlsx) {
        temporary.close();
        WriteXlsxFile(temporary.fileName(), data);
    } else {
        QByteArray bytes;
        switch (format) {
        case ExportFormat::Xls:
            bytes = XlsBytes(data);
            break;
        case ExportFormat::Text:
            bytes = CsvBytes(data);
            break;
        case ExportFormat::Html:
            bytes = HtmlBytes(data);
            break;
        case ExportFormat::Xml:
            bytes = XmlBytes(data);
            break;
        case ExportFormat::Xlsx:
            break;
        }
        if (temporary.write(bytes) != bytes.size() || !temporary.flush())
            throw Error(QStringLiteral("cannot write %1: %2").arg(path, temporary.errorString()));
        temporary.close();
    }

    const QFile::Permissions permissions = target.exists()
                                               ? QFile::permissions(path)
                                               : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                     QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(temporary.fileName(), permissions);
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        throw Error(
            QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    temporary.setAutoRemove(false);
}

} // namespace sheet
