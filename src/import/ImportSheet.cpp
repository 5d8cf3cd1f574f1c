/*
 * Reads a worksheet row by row into column names and sparse records, or only lists a workbook's
 * sheets; both functions empty their output first and report failure as returned text.
 */
#include "import/ImportSheet.h"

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
    ImportRecord header;
    int width = 0;
    error = reader->ReadSheet(index, [&](int row, const std::vector<sheet::RowCell> &cells) {
        // The cells come in ascending column order and a row holds at least one, so the last cell
        // gives the width: column 4 gives 5.
        width = std::max(width, cells.back().column + 1);
        if (!headerSeen) {
            headerSeen = true;
            header.cells = cells;
        } else {
            sheet->records.push_back({row + 1, cells});
        }
        return true;
    });
    if (!error.isEmpty()) {
        *sheet = {};
        return error;
    }
    for (int column = 0; column < width; ++column) {
        const QString name = sheet::CellText(header.At(column));
        // The width covers the data rows too, so column 5 without header text is still listed, as
        // "F6".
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
