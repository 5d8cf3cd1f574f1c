#pragma once
// A list form's busy state together with its grid: the grid stops repainting while the form is covered
// and, unless the caller keeps the operator's place, focuses its first row once the list is back.

#include <QString>

class QWidget;
namespace ui
{
class GridView;
}

// UI thread only. busy = true covers the form with the wait text and holds the grid's updates;
// busy = false releases them, uncovers the form and focuses the first row unless keepPosition.
void SetGridBusy(QWidget *form, ui::GridView *grid, bool busy, const QString &waitText, bool keepPosition);
