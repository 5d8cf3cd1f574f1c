#pragma once

#include <optional>

class QComboBox;
class QEvent;

// The zoom box of the designer and the preview: its fixed entries carry their zoom (or a negative code for
// a fit) as item data; a zoom between the entries shows as its percentage in an entry of its own.
namespace report
{

// Shows the entry whose data is itemData, or else the zoom's percentage.
void ShowZoomInBox(QComboBox &box, double itemData, double zoom);

// The factor of one zoom step (the zoom buttons, +/- and the wheel).
inline constexpr double ZoomStep = 1.25;

// For a wheel turned with Ctrl held: the zoom one step in or out from zoom (unchanged for a sideways
// turn). Nothing for any other event.
std::optional<double> CtrlWheelZoom(const QEvent &event, double zoom);

} // namespace report
