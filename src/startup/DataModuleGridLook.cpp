/*
 * Gives a grid the shared look, or, without a data module, one static fallback set reused by later
 * calls.
 */
#include "startup/DataModuleGridLook.h"

#include "startup/DataModule.h"
#include "uikit/ListGridLook.h"

void ApplyDataModuleGridLook(ui::Grid &grid)
{
    if (Clt_DM1 != nullptr) {
        ApplyListGridLook(grid, *Clt_DM1, Clt_DM1->GridTitleFontSize, Clt_DM1->GridDataFontSize);
        return;
    }
    static TGridStyles shipped;
    ApplyListGridLook(grid, shipped, 9, 9);
}
