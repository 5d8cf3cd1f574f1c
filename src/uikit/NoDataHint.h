#pragma once
// The text a log grid shows while it has no rows (NoDataText), laid over the grid's cells. UI thread.

namespace ui
{
class GridView;
}

void ShowNoDataHint(ui::GridView *view);
