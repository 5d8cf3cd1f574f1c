#pragma once

class QComboBox;

// The zoom box of the designer and the preview: its fixed entries carry their zoom (or a negative code for
// a fit) as item data; a zoom between the entries shows as its percentage in an entry of its own.
namespace report
{

// Shows the entry whose data is itemData, or else the zoom's percentage.
void ShowZoomInBox(QComboBox &box, double itemData, double zoom);

} // namespace report
