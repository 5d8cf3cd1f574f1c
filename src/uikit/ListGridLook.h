#pragma once
// The look every list grid takes from the data module: its font size and the nine shared grid styles.
// UI thread only.

#include "platform/ui/GridStyles.h"
#include "uikit/GridStyles.h"

class QPalette;
namespace ui
{
class Grid;
}

// The data module's styles as a grid draws them, colours of the system palette resolved.
ui::GridViewStyles ListGridStyles(const TGridStyles &styles, const QPalette &palette);

// The set-up of a list form's grid: the grid's font size becomes dataFontSize; on the shared styles
// the header takes titleFontSize and the other eight dataFontSize (so the sizes hold for every grid that
// uses them); then the grid takes the nine styles. List forms call it with the data module:
//   ApplyListGridLook(*cxGrid1, *Clt_DM1, Clt_DM1->GridTitleFontSize, Clt_DM1->GridDataFontSize);
void ApplyListGridLook(ui::Grid &grid, TGridStyles &styles, int titleFontSize, int dataFontSize);
