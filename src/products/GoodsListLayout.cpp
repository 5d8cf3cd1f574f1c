/*
 * Hands the grid name to the dialog before exec(), then returns whether LayoutChanged is nonzero.
 */
#include "products/GoodsListLayout.h"

#include "settings/GridLayoutDialog.h"

bool OpenGoodsLayoutDialog(QWidget *, const QString &gridName)
{
    TFrm_Clt_GridCfg dialog;
    dialog.GridName = gridName;
    dialog.exec();
    return dialog.LayoutChanged != 0;
}
