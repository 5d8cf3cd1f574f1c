#pragma once
// The chosen worksheet as the import reads it: the first row that holds a cell gives the column
// names, every later row that holds a cell is one record. A column without a header is named
// "F<column number>", as the Excel driver names it.

#include "platform/sheet/WorkbookReader.h"

#include <QString>
#include <QStringList>

#include <vector>

// A record holds the cells its row holds, whatever the sheet's width: a value far to the right costs one
// cell, not the empty cells before it.
struct ImportRecord {
    int sheetRow = 0;                  // the sheet's own row number (1 is the first row)
    std::vector<sheet::RowCell> cells; // the cells that hold something, in ascending column order

    // The cell in the 0-based column; an empty cell where the record holds none.
    const sheet::Cell &At(int column) const { return sheet::CellAt(cells, column); }
};

struct ImportSheet {
    QStringList columns;
    std::vector<ImportRecord> records;
};

// Reads sheet `index` of the workbook. Empty text on success, else why it cannot be read (for the
// operator).
QString ReadImportSheet(const QString &path, int index, ImportSheet *sheet);

// The sheet names of the workbook; empty text on success, else why it cannot be opened.
QString ReadSheetNames(const QString &path, QStringList *names);
