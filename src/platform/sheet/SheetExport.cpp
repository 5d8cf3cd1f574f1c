/*
 * Turns a table into a finished file on disk. The table goes into a temporary file in the target's
 * own folder, either through a writer that fills the path itself or as bytes built in memory; that
 * file then gets its permissions and is renamed into place. A throw before the rename leaves the
 * temporary to its destructor, which deletes it.
 */
#include "platform/sheet/SheetExport.h"

#include "platform/sheet/FileMode.h"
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

std::vector<CellNotice> WriteSheetFile(ExportFormat format, const QString &path, const SheetData &data)
{
    std::vector<CellNotice> notices;
    const QFileInfo target(path);
    if (target.isDir())
        throw Error(QStringLiteral("%1 is a folder").arg(path));
    // The same folder means the same file system, which rename() needs.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw Error(
            QStringLiteral("cannot write in %1: %2").arg(target.absolutePath(), temporary.errorString()));

    if (format == ExportFormat::Xlsx) {
        // The xlsx writer opens the file by its name, and closing keeps both the file and the
        // name.
        temporary.close();
        WriteXlsxFile(temporary.fileName(), data, &notices);
    } else {
        QByteArray bytes;
        switch (format) {
        case ExportFormat::Xls:
            bytes = XlsBytes(data, &notices);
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
        // flush() hands Qt's buffer to the system, so a full disk shows here, while an older file
        // is still in place.
        if (temporary.write(bytes) != bytes.size() || !temporary.flush())
            throw Error(QStringLiteral("cannot write %1: %2").arg(path, temporary.errorString()));
        temporary.close();
    }

    // Set before the rename, so that the file never stands under its final name with the
    // temporary's permissions.
    QFile::setPermissions(temporary.fileName(), ExportPermissions(path));
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        throw Error(
            QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename the temporary name is gone, and the destructor has nothing left to remove.
    temporary.setAutoRemove(false);
    return notices;
}

} // namespace sheet
