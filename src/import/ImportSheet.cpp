#include "import/ImportSheet.h"

#include "platform/sheet/WorkbookReader.h"

#include <algorithm>

QString ReadImportSheet(const QString &path, int index, ImportSheet *sheet)
{
    *sheet = {};
    QString error;
    const std::unique_ptr<sheet::WorkbookReader> reader = sheet::OpenWorkbook(path, &error);
    if (!reader)
        return error;
    if (index < 0 || index >= reader->SheetNames().size())
        return QStringLiteral("工作表不存在！");
    bool headerSeen = false;
    std::vector<sheet::Cell> header;
    std::size_t width = 0;
    error = reader->ReadSheet(index, [&](int row, const std::vector<sheet::Cell> &cells) {
        const bool hasCell = std::any_of(cells.begin(), cells.end(), [](const sheet::Cell &cell) {
            return cell.kind != sheet::CellKind::Empty;
        });
        if (!hasCell)
            return true;
        width = std::max(width, cells.size());
        if (!headerSeen) {
            headerSeen = true;
            header = cells;
        } else {
            sheet->records.push_back({row + 1, cells});
        }
        return true;
    });
    if (!error.isEmpty()) {
        *sheet = {};
        return error;
    }
    for (std::size_t column = 0; column < width; ++column) {
        const QString name = column < header.size() ? sheet::CellText(header[column]) : QString();
        sheet->columns << (name.isEmpty() ? QStringLiteral("F") + QString::number(column + 1) : name);
    }
    return {};
}

QString ReadSheetNames(const QString &path, QStringList *names)
{
    names->clear();
    QString error;
    const std::unique_ptr<sheet::WorkbookReader> reader = sheet::OpenWorkbook(path, &error);
    if (!reader)
        return error;
    *names = reader->SheetNames();
    return {};
}
