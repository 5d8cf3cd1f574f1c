#pragma once
// The rows of a grid as an export writes them: the shown columns in the order shown, with their
// captions and widths, and the rows in display order. Values keep their types: numbers from number
// fields and number columns, dates from date fields and date columns, flags from flag fields and
// check-box columns; an image combo writes its description; images are left out; text stays text.
#include "platform/sheet/SheetData.h"

namespace ui
{

class GridView;

// onlySelected: the selected rows, or every row when none is selected; otherwise every row.
sheet::SheetData GridSheetData(const GridView &view, const QString &title, bool onlySelected);

} // namespace ui
