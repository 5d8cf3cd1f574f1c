/*
 * Turns a SheetData into an xlsx file through libxlsxwriter: captions in worksheet row 0, data
 * rows below, each cell written by its kind. Text passes through one helper that fits it to a cell
 * and records what changed in the caller's notices. Library errors become exceptions, while values
 * a cell cannot hold are noted or written as text. The number rewrite comes last, since it works
 * on the finished file.
 */
#include "platform/sheet/CellRules.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetWriters.h"
#include "platform/sheet/XlsxExactNumbers.h"

#include <xlsxwriter.h>

#include <QFile>

#include <cmath>

#include <memory>

namespace sheet
{

namespace
{

struct WorkbookCloser {
    // Runs when an exception leaves the writer early; the close result is dropped here, so the
    // normal path closes the workbook itself.
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw Error(QStringLiteral("xlsx: %1").arg(QString::fromUtf8(lxw_strerror(error))));
}

lxw_datetime ToLxw(const QDateTime &when)
{
    // Milliseconds become a fraction of the seconds: 5 s and 250 ms give 5.25.
    return {when.date().year(), when.date().month(),  when.date().day(),
            when.time().hour(), when.time().minute(), when.time().second() + when.time().msec() / 1000.0};
}

} // namespace

void WriteXlsxFile(const QString &path, const SheetData &data, std::vector<CellNotice> *notices)
{
    // The captions take one of the 1,048,576 rows, so 1,048,575 data rows pass and one more
    // throws, before any workbook is started.
    if (data.rows.size() + 1 > LXW_ROW_MAX)
        throw Error(
            QStringLiteral("xlsx files hold at most %1 rows below the captions").arg(LXW_ROW_MAX - 1));
    if (data.columns.size() > LXW_COL_MAX)
        throw Error(QStringLiteral("xlsx files hold at most %1 columns").arg(LXW_COL_MAX));
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one begins, so rows must be written in ascending
    // order, captions first.
    options.constant_memory = 1; // rows go to disk as they are written
    options.use_zip64 = 1;
    std::unique_ptr<lxw_workbook, WorkbookCloser> owner(workbook_new_opt(file.constData(), &options));
    if (!owner)
        throw Error(QStringLiteral("xlsx: cannot start the workbook %1").arg(path));
    lxw_workbook *workbook = owner.get();
    const QByteArray sheetName = CleanSheetName(data.title, QStringLiteral("Sheet1")).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName.constData());
    if (sheet == nullptr)
        throw Error(QStringLiteral("xlsx: cannot add the worksheet"));
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(workbook);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");

    // Rows and columns are 0-based worksheet positions: a notice for row 0 concerns a caption, and
    // data.rows[0] is reported as row 1. A null `notices` drops them.
    const auto note = [notices](lxw_row_t row, lxw_col_t column, CellNotice::Reason reason) {
        if (notices)
            notices->push_back({int(row), int(column), reason});
    };
    const auto text = [&](lxw_row_t row, lxw_col_t column, const QString &value, lxw_format *format) {
        // Cutting comes second, so the length limit applies to the text as stored. The comparison
        // is with the original value, so a change by either step is noted.
        const QString stored = CutText(StorableText(value), MaxCellText);
        if (const auto changed = TextChange(value, stored))
            note(row, column, *changed);
        Check(worksheet_write_string(sheet, row, column, stored.toUtf8().constData(), format));
    };
    for (size_t c = 0; c < data.columns.size(); ++c) {
        // About seven pixels to a character of the default font.
        Check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), data.columns[c].widthPixels / 7.0,
                                   nullptr));
        text(0, lxw_col_t(c), data.columns[c].caption, bold);
    }
    for (size_t r = 0; r < data.rows.size(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        const auto &cells = data.rows[r];
        // Cells beyond the last column are dropped, and a short row leaves its remaining cells
        // blank.
        for (size_t c = 0; c < cells.size() && c < data.columns.size(); ++c) {
            const Cell &cell = cells[c];
            const lxw_col_t column = lxw_col_t(c);
            switch (cell.kind) {
            case CellKind::Empty:
                break;
            case CellKind::Text:
            // An error value is stored as its plain text, not as an Excel error.
            case CellKind::Error:
                text(row, column, cell.value.toString(), nullptr);
                break;
            case CellKind::Number:
                // xlsx has no form for NaN or infinity, so such a cell stays blank and is noted.
                if (std::isfinite(cell.value.toDouble()))
                    Check(worksheet_write_number(sheet, row, column, cell.value.toDouble(), nullptr));
                else
                    note(row, column, CellNotice::Reason::NotANumber);
                break;
            case CellKind::Date: {
                const QDate day = cell.value.toDate();
                // A day without a serial number is kept as readable text instead of a date cell.
                if (!HasSerialDay(day)) {
                    text(row, column, day.toString(QStringLiteral("yyyy-MM-dd")), nullptr);
                    break;
                }
                lxw_datetime when = ToLxw(QDateTime(day, QTime(0, 0)));
                Check(worksheet_write_datetime(sheet, row, column, &when, date));
                break;
            }
            case CellKind::DateTime: {
                const QDateTime moment = cell.value.toDateTime();
                if (!HasSerialDay(moment.date())) {
                    text(row, column, moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), nullptr);
                    break;
                }
                lxw_datetime when = ToLxw(moment);
                Check(worksheet_write_datetime(sheet, row, column, &when, dateTime));
                break;
            }
            case CellKind::Boolean:
                Check(worksheet_write_boolean(sheet, row, column, cell.value.toBool() ? 1 : 0, nullptr));
                break;
            }
        }
    }
    // release() gives up ownership first, so the deleter cannot close the workbook a second time,
    // and Check sees a failure to write the file.
    Check(workbook_close(owner.release()));
    WriteExactNumbers(path, data);
}

} // namespace sheet
