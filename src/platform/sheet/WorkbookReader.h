#pragma once
// Reading Excel workbooks for the data import: xls (BIFF8 in a compound file, read by our own code) and
// xlsx (Office Open XML: libzip, our XmlScanner for the worksheets and shared strings, QXmlStreamReader
// for the small parts). The kind is told by the content, not the name.
// Cells come as sheet::Cell: text, numbers, dates (numbers with a date format, in either date system),
// flags, error values, and for formulas their cached results; a formula is never evaluated.
// Files come from anywhere: a malformed, encrypted, truncated or oversized file (a zip bomb) gives an
// error text for the operator, never a crash or a hang.
#include "platform/sheet/SheetData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace sheet
{

struct ReadLimits {
    qint64 maxFileBytes = qint64(1) << 30; // the file itself
    qint64 maxPartBytes = qint64(2) << 30; // one unpacked xlsx part
    double maxCompression = 250;           // unpacked : packed, for parts past 16 MiB
    qint64 maxSharedStringChars = qint64(100) << 20;
};

// One row: its 0-based index and its cells by 0-based column, trailing empty cells left out.
using RowHandler = std::function<bool(int row, const std::vector<Cell> &cells)>;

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

// A whole sheet in memory: rows[r][c], rows without cells empty.
struct SheetRows {
    QString name;
    std::vector<std::vector<Cell>> rows;
};

// Reads sheet `index` of the workbook at `path`. Empty text on success.
QString ReadWholeSheet(const QString &path, int index, SheetRows *sheet, const ReadLimits &limits = {});

// Readers of each kind, for OpenWorkbook.
std::unique_ptr<WorkbookReader> OpenXlsWorkbook(const QByteArray &workbookStream, QString *error);
std::unique_ptr<WorkbookReader> OpenXlsxWorkbook(const QString &path, const ReadLimits &limits,
                                                 QString *error);

} // namespace sheet
