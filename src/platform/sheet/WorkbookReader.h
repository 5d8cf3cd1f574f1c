#pragma once
// Reading Excel workbooks for the data import: xls (BIFF8 in a compound file, read by our own code) and
// xlsx (Office Open XML: libzip and our XmlScanner for every part). The kind is told by the content, not
// the name.
// Cells come as sheet::Cell: text, numbers, dates (numbers with a date format, in either date system),
// flags, error values, and for formulas their cached results; a formula is never evaluated.
// Files come from anywhere: a malformed, encrypted, truncated or oversized file (a zip bomb) gives an
// error text for the operator, never a crash or a hang. What a reader keeps follows what the file holds,
// never the extent it claims (a cell far to the right costs one cell), and every count it keeps is
// limited (ReadLimits), so that a small file is read within a small budget whatever it holds.
#include "platform/sheet/SheetData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace sheet
{

// What a reader unpacks and keeps of one workbook; past a limit the workbook is refused with a text that
// names it. The counts are floors: a file larger than they need may hold as much as its bytes pay for
// (ForFileOf), so that a file of a few megabytes is read within a fixed budget (about 300 MB and 5 s)
// whatever it holds, and a large one within what its size warrants.
struct ReadLimits {
    qint64 maxFileBytes = qint64(1) << 30;       // the file itself
    qint64 maxPartBytes = qint64(2) << 30;       // one unpacked xlsx part
    double maxCompression = 250;                 // unpacked : packed, for parts past 16 MiB
    qint64 maxUnpackedBytes = qint64(128) << 20; // all the xlsx parts a reader unpacks together
    qint64 maxSheets = 10000;                    // as LibreOffice holds
    qint64 maxNumberFormats = 65536;             // as many as an xls can name
    qint64 maxSharedStrings = qint64(1) << 20;   // counted by number, whatever their length
    qint64 maxTextCharacters = qint64(8) << 20;  // shared strings, text cells and names together
    qint64 maxCells = qint64(3) << 19;           // the cells that hold something, given to onRow

    bool growWithFile = true; // ForFileOf raises the floors above for a large file

    // The limits for a file of `fileBytes`: an xlsx may unpack to 64 times its size, and a workbook hold a
    // cell and a shared string for every two bytes and four characters of text for every byte, where that
    // is more than the floors above (an xlsx of 100 000 rows of 20 cells takes 10 to 20 MB).
    ReadLimits ForFileOf(qint64 fileBytes) const;
};

// A cell that holds something (never CellKind::Empty) and its 0-based column.
struct RowCell {
    int column = 0;
    Cell cell;
};

// The cell of a row at `column` (the row's cells in ascending column order): an empty cell where the row
// holds none.
const Cell &CellAt(const std::vector<RowCell> &cells, int column);

// One row: its 0-based index and the cells that hold something, in ascending column order.
using RowHandler = std::function<bool(int row, const std::vector<RowCell> &cells)>;

class WorkbookReader
{
  public:
    virtual ~WorkbookReader() = default;
    // The worksheets in workbook order (chart and macro sheets are left out).
    const QStringList &SheetNames() const { return sheetNames_; }
    // Calls onRow for every row that holds a cell, in ascending row order; onRow returns false to stop.
    // Empty text on success, else why the sheet cannot be read.
    virtual QString ReadSheet(int index, const RowHandler &onRow) = 0;

  protected:
    QStringList sheetNames_; // filled by the reader of each kind when it opens the workbook
};

// Opens the workbook; on failure returns null and the reason in *error.
std::unique_ptr<WorkbookReader> OpenWorkbook(const QString &path, QString *error,
                                             const ReadLimits &limits = {});

// A whole sheet in memory: the cells of row r in rows[r], rows without cells empty.
struct SheetRows {
    QString name;
    std::vector<std::vector<RowCell>> rows;

    // The cell at 0-based `row` and `column`; an empty cell where the sheet holds none.
    const Cell &At(size_t row, int column) const;
};

// Reads sheet `index` of the workbook at `path`. Empty text on success.
QString ReadWholeSheet(const QString &path, int index, SheetRows *sheet, const ReadLimits &limits = {});

// Readers of each kind, for OpenWorkbook.
std::unique_ptr<WorkbookReader> OpenXlsWorkbook(const QByteArray &workbookStream, const ReadLimits &limits,
                                                QString *error);
std::unique_ptr<WorkbookReader> OpenXlsxWorkbook(const QString &path, const ReadLimits &limits,
                                                 QString *error);

} // namespace sheet
