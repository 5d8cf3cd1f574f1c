#pragma once
// The looks a list grid takes: one style per part of the grid. A colour that is not valid is not set,
// so the grid keeps its own.
#include <QColor>

namespace ui
{

struct GridCellStyle {
    QColor background;
    QColor text;
    bool bold = false;
    int pointSize = 9;
};

struct GridViewStyles {
    GridCellStyle content;     // data cells
    GridCellStyle contentEven; // rows shown at index 0, 2, 4, ... over content
    GridCellStyle contentOdd;  // rows shown at index 1, 3, 5, ... over content
    GridCellStyle header;      // column headers and the row-number column
    GridCellStyle selection;   // selected rows
    GridCellStyle footer;
    GridCellStyle group;
    GridCellStyle groupSummary;
    GridCellStyle background; // the area below the last row
};

} // namespace ui
