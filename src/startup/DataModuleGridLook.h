#pragma once
// A list or lookup grid takes the data module's shared styles and font sizes (ApplyListGridLook); before
// the data module exists (tests of a single form), the shipped styles at 9 points. UI thread only.

namespace ui
{
class Grid;
}

void ApplyDataModuleGridLook(ui::Grid &grid);
