#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetWriters.h"

#include <xlsxwriter.h>

#include <QFile>

#include <cmath>

#include <memory>

namespace sheet
{

namespace
{

constexpr int maxXlsxText = 32767;

struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw Error(QStringLiteral("xlsx: %1").arg(QString::fromUtf8(lxw_strerror(error))));
}

// Characters that a sheet name may not hold are dropped; at most 31 remain.
QByteArray SheetName(const QString &title)
{
    QString clean;
    for (QChar c : title)
        if (!QStringLiteral("[]:*?/\\'").contains(c) && c.unicode() >= 0x20)
            clean += c;
    clean = clean.left(31).trimmed();
    return (clean.isEmpty() ? QStringLiteral("Sheet1") : clean).toUtf8();
}

lxw_datetime ToLxw(const QDateTime &when)
{
    return {when.date().year(), when.date().month(),  when.date().day(),
            when.time().hour(), when.time().minute(), when.time().second() + when.time().msec() / 1000.0};
}

} // namespace

void WriteXlsxFile(const QString &path, const SheetData &data)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = 1; // rows go to disk as they are written
    options.use_zip64 = 1;
    std::unique_ptr<lxw_workbook, WorkbookCloser> owner(workbook_new_opt(file.constData(), &options));
    if (!owner)
        throw Error(QStringLiteral("xlsx: cannot start the workbook %1").arg(path));
    lxw_workbook *workbook = owner.get();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, SheetName(data.title).constData());
    if (sheet == nullptr)
        throw Error(QStringLiteral("xlsx: cannot add the worksheet"));
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(workbook);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");

    if (data.rows.size() + 1 > LXW_ROW_MAX || data.columns.size() > LXW_COL_MAX)
        throw Error(QStringLiteral("xlsx: too many rows or columns"));
    for (size_t c = 0; c < data.columns.size(); ++c) {
        // About seven pixels to a character of the default font.
        Check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), data.columns[c].widthPixels / 7.0,
                                   nullptr));
        Check(worksheet_write_string(sheet, 0, lxw_col_t(c),
                                     data.columns[c].caption.left(maxXlsxText).toUtf8().constData(), bold));
    }
    for (size_t r = 0; r < data.rows.size(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        const auto &cells = data.rows[r];
        for (size_t c = 0; c < cells.size() && c < data.columns.size(); ++c) {
            const Cell &cell = cells[c];
            const lxw_col_t column = lxw_col_t(c);
            switch (cell.kind) {
            case CellKind::Empty:
                break;
            case CellKind::Text:
                Check(worksheet_write_string(sheet, row, column,
                                             cell.value.toString().left(maxXlsxText).toUtf8().constData(),
                                             nullptr));
                break;
            case CellKind::Number:
                if (std::isfinite(cell.value.toDouble()))
                    Check(worksheet_write_number(sheet, row, column, cell.value.toDouble(), nullptr));
                break;
            case CellKind::Date: {
                lxw_datetime when = ToLxw(QDateTime(cell.value.toDate(), QTime(0, 0)));
                Check(worksheet_write_datetime(sheet, row, column, &when, date));
                break;
            }
            case CellKind::DateTime: {
                lxw_datetime when = ToLxw(cell.value.toDateTime());
                Check(worksheet_write_datetime(sheet, row, column, &when, dateTime));
                break;
            }
            case CellKind::Boolean:
                Check(worksheet_write_boolean(sheet, row, column, cell.value.toBool() ? 1 : 0, nullptr));
                break;
            }
        }
    }
    Check(workbook_close(owner.release()));
}

} // namespace sheet
