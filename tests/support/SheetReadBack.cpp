/*
 * Loads an exported table into a ReadSheet along two independent paths. ReadBackSheet hands the
 * file to a Python script in a process of its own and takes the cells from the JSON it prints,
 * while ReadXlsWithFreeXl walks the first worksheet cell by cell in this process. Both give a cell
 * as a type word and a value, so a test can check either result the same way. A failure is
 * reported through the error text and not by a failed assertion, so callers look at error before
 * the rows.
 */
#include "SheetReadBack.h"

#include "ToolRunner.h"

#include <freexl.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testsupport
{

ReadSheet ReadBackSheet(const QString &format, const QString &path)
{
    ReadSheet sheet;
    const QString script =
        qEnvironmentVariable("VORLA_SOURCE_DIR") + QStringLiteral("/tests/support/sheet_read_back.py");
    // The system interpreter, which has the Debian reader packages.
    const ToolResult result = RunTool(QStringLiteral("/usr/bin/python3"), {script, format, path});
    // What the script wrote to standard error goes into the error text; when the interpreter did
    // not start, that part is empty.
    if (!result.started || result.exitCode != 0) {
        sheet.error = QStringLiteral("reader failed: ") + QString::fromUtf8(result.standardError);
        return sheet;
    }
    const QJsonObject root = QJsonDocument::fromJson(result.standardOutput).object();
    sheet.sheetName = root.value(QStringLiteral("sheet")).toString();
    // Rows are arrays of cells, and a cell is a pair of type and value, such as ["text", "abc"].
    for (const QJsonValue &row : root.value(QStringLiteral("rows")).toArray()) {
        auto &cells = sheet.rows.emplace_back();
        for (const QJsonValue &cell : row.toArray()) {
            const QJsonArray pair = cell.toArray();
            cells.push_back({pair.at(0).toString(), pair.at(1).toVariant()});
        }
    }
    return sheet;
}

ReadSheet ReadXlsWithFreeXl(const QString &path)
{
    ReadSheet sheet;
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        sheet.error = QStringLiteral("freexl_open failed");
        freexl_close(handle);
        return sheet;
    }
    const char *name = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_get_worksheet_name(handle, 0, &name) != FREEXL_OK ||
        freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        sheet.error = QStringLiteral("freexl could not open the first sheet");
        freexl_close(handle);
        return sheet;
    }
    sheet.sheetName = QString::fromUtf8(name);
    for (unsigned int r = 0; r < rows; ++r) {
        auto &cells = sheet.rows.emplace_back();
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) {
                // The rows read so far stay in the sheet, so a set error can come with a partial
                // table.
                sheet.error = QStringLiteral("freexl could not read cell %1,%2").arg(r).arg(c);
                freexl_close(handle);
                return sheet;
            }
            // Integers and doubles both become a number held as double, so a 5 stored either way
            // compares equal.
            switch (value.type) {
            case FREEXL_CELL_INT:
                cells.push_back({QStringLiteral("number"), double(value.value.int_value)});
                break;
            case FREEXL_CELL_DOUBLE:
                cells.push_back({QStringLiteral("number"), value.value.double_value});
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cells.push_back({QStringLiteral("text"), QString::fromUtf8(value.value.text_value)});
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cells.push_back({QStringLiteral("date"), QString::fromUtf8(value.value.text_value)});
                break;
            // An empty cell gets an entry too, which keeps a cell's position in its row equal to
            // its column.
            default:
                cells.push_back({QStringLiteral("empty"), QString()});
                break;
            }
        }
    }
    freexl_close(handle);
    return sheet;
}

} // namespace testsupport
