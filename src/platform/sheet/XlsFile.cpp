/*
 * Builds an xls workbook in memory from a table. The table's size is checked before anything is
 * written; then the captions go into row 0 and data row r into row r + 1, with the kind of each
 * cell choosing the write call. Cells that were altered or left out are reported through small
 * helpers, and the finished workbook is returned as bytes.
 */
#include "platform/sheet/CellRules.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetWriters.h"
#include "platform/sheet/XlsWorkbook.h"

#include <cmath>

namespace sheet
{

QByteArray XlsBytes(const SheetData &data, std::vector<CellNotice> *notices)
{
    // The captions take one of the MaxRows rows, hence >=: a table of 65535 rows fits, one of
    // 65536 does not.
    if (data.rows.size() >= size_t(XlsWorkbook::MaxRows))
        throw Error(QStringLiteral("xls files hold at most %1 rows below the captions")
                        .arg(XlsWorkbook::MaxRows - 1));
    if (data.columns.size() > size_t(XlsWorkbook::MaxColumns))
        throw Error(QStringLiteral("xls files hold at most %1 columns").arg(XlsWorkbook::MaxColumns));
    XlsWorkbook book;
    const int sheet = book.AddSheet(data.title);
    // Notices carry sheet rows: the captions are row 0, the first data row is 1.
    const auto note = [notices](int row, int column, CellNotice::Reason reason) {
        if (notices)
            notices->push_back({row, column, reason});
    };
    // WriteText answers with a reason when it changed the text and with nothing otherwise.
    const auto text = [&](int row, int column, const QString &value, const XlsCellStyle &style) {
        if (const auto changed = book.WriteText(sheet, row, column, value, style))
            note(row, column, *changed);
    };
    for (size_t c = 0; c < data.columns.size(); ++c) {
        book.SetColumnWidth(sheet, int(c), data.columns[c].widthPixels);
        text(0, int(c), data.columns[c].caption, {QString(), true});
    }
    for (size_t r = 0; r < data.rows.size(); ++r) {
        const int row = int(r) + 1;
        const auto &cells = data.rows[r];
        // A short row leaves its last columns blank. Cells past the last caption are dropped,
        // which also keeps `column` below MaxColumns.
        for (size_t c = 0; c < cells.size() && c < data.columns.size(); ++c) {
            const Cell &cell = cells[c];
            const int column = int(c);
            switch (cell.kind) {
            case CellKind::Empty:
                break;
            case CellKind::Text:
            case CellKind::Error:
                text(row, column, cell.value.toString(), {});
                break;
            case CellKind::Number:
                if (std::isfinite(cell.value.toDouble()))
                    book.WriteNumber(sheet, row, column, cell.value.toDouble());
                else
                    note(row, column, CellNotice::Reason::NotANumber);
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
