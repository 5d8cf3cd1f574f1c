#pragma once

#include "platform/report/ReportComponent.h"

#include <QByteArray>
#include <QRectF>

#include <functional>
#include <vector>

// The prepared pages laid onto a grid of cells for the spreadsheet exports: pages follow each other down
// one sheet, the cell borders are the edges of the objects, and each object fills the block of cells it
// covers with its text or a picture of itself.
namespace report
{

class Report;

struct SheetItem {
    const ReportComponent *object = nullptr;
    SheetContent content;
    QByteArray png; // the object drawn alone, when it is a picture and pictures were asked for
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0; // the cells it covers
    QRectF rect; // report units; y runs down the stacked pages
};

struct SheetLayout {
    std::vector<double> columnEdges; // report units, ascending; column i spans edges i..i+1
    std::vector<double> rowEdges;
    std::vector<SheetItem> items; // in page order; items never share a cell

    int ColumnCount() const { return columnEdges.empty() ? 0 : static_cast<int>(columnEdges.size()) - 1; }
    int RowCount() const { return rowEdges.empty() ? 0 : static_cast<int>(rowEdges.size()) - 1; }
};

// Called after each page with the pages done and the total; false cancels.
using ExportProgress = std::function<bool(int done, int total)>;

// Builds the grid of the report's prepared pages. With pictureDpi above 0, objects that export as pictures
// are drawn at that resolution. An object whose cells are taken by an earlier one is left out. Returns
// false when cancelled.
bool BuildSheetLayout(const Report &report, double pictureDpi, SheetLayout &layout,
                      const ExportProgress &progress = {});

} // namespace report
