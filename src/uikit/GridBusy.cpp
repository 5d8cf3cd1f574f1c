/*
 * Covers the form before holding the grid's updates; on release the grid resumes first, and the
 * row is focused once the form is uncovered.
 */
#include "uikit/GridBusy.h"

#include "platform/ui/GridView.h"
#include "uikit/BusyState.h"

void SetGridBusy(QWidget *form, ui::GridView *grid, bool busy, const QString &waitText, bool keepPosition)
{
    if (busy) {
        SetBusy(form, true, waitText);
        grid->BeginUpdate();
        return;
    }
    grid->EndUpdate();
    SetBusy(form, false, QString());
    if (!keepPosition && grid->RowCount() > 0)
        grid->FocusFirstRow();
}
