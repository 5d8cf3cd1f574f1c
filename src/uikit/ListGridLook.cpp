/*
 * Turns the program's grid styles into the grid view's own and applies them with the font sizes.
 * System colours are resolved against the view's palette at the time of the call, so a later
 * palette change needs another call.
 */
#include "uikit/ListGridLook.h"

#include "platform/ui/Grid.h"

#include <QPalette>

namespace
{

ui::GridCellStyle CellStyle(const TGridStyle &style, const QPalette &palette)
{
    ui::GridCellStyle cell;
    // An unset colour is left alone in the cell style, as for the background of Style_ContentEven.
    if (style.background.IsSet())
        cell.background = style.background.Resolve(palette);
    if (style.textColor.IsSet())
        cell.text = style.textColor.Resolve(palette);
    cell.bold = style.bold;
    cell.pointSize = style.fontPointSize;
    return cell;
}

} // namespace

ui::GridViewStyles ListGridStyles(const TGridStyles &styles, const QPalette &palette)
{
    ui::GridViewStyles view;
    view.content = CellStyle(styles.Style_Content, palette);
    view.contentEven = CellStyle(styles.Style_ContentEven, palette);
    view.contentOdd = CellStyle(styles.Style_ContentOdd, palette);
    view.header = CellStyle(styles.Style_Header, palette);
    view.selection = CellStyle(styles.Style_Selection, palette);
    view.footer = CellStyle(styles.Style_Footer, palette);
    view.group = CellStyle(styles.Style_Group, palette);
    view.groupSummary = CellStyle(styles.Style_GroupSummary, palette);
    view.background = CellStyle(styles.Style_Background, palette);
    return view;
}

void ApplyListGridLook(ui::Grid &grid, TGridStyles &styles, int titleFontSize, int dataFontSize)
{
    grid.SetDataFontSize(dataFontSize);
    // Must come before ListGridStyles, which copies the point sizes. The caller's styles keep the
    // new sizes.
    styles.SetFontSizes(titleFontSize, dataFontSize);
    grid.View()->SetStyles(ListGridStyles(styles, grid.View()->palette()));
}
