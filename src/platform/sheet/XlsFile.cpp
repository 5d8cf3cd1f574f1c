#include "platform/sheet/SheetWriters.h"
#include "platform/sheet/XlsWorkbook.h"

namespace sheet
{

QByteArray XlsBytes(const SheetData &data)
{
    XlsWorkbook book;
    const int sheet = book.AddSheet(data.title);
    for (size_t c = 0; c < data.columns.size(); ++c) {
        book.SetColumnWidth(sheet, int(c), data.columns[c].widthPixels);
        book.WriteText(sheet, 0, int(c), data.columns[c].caption, {QString(), true});
    }
    for (size_t r = 0; r < data.rows.size(); ++r) {
        const int row = int(r) + 1;
        const auto &cells = data.rows[r];
        for (size_t c = 0; c < cells.size() && c < data.columns.size(); ++c) {
            const Cell &cell = cells[c];
            const int column = int(c);
            switch (cell.kind) {
            case CellKind::Empty:
                break;
            case CellKind::Text:
                book.WriteText(sheet, row, column, cell.value.toString());
                break;
            case CellKind::Number:
                book.WriteNumber(sheet, row, column, cell.value.toDouble());
                break;
            case CellKind::Date:
                book.WriteDate(sheet, row, column, cell.value.toDate());
                break;
            case CellKind::DateTime:
                book.WriteDateTime(sheet, row, column, cell.value.toDateTime());
                break;
            case CellKind::Boolean:
                book.WriteBoolean(sheet, row, column, cell.value.toBool());
                break;
            }
        }
    }
    return book.ToBytes();
}

} // namespace sheet
