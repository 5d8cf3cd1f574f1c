/*
 * Keeps a zoom combo box in step with the current zoom and turns Ctrl with the wheel into zoom
 * steps. An in-between zoom reuses one extra entry, found by its marker role.
 */
#include "platform/report/ui/ZoomBox.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace report
{

namespace
{

constexpr int FreeZoomRole = Qt::UserRole + 10; // marks the entry that shows a zoom between the fixed ones

} // namespace

void ShowZoomInBox(QComboBox &box, double itemData, double zoom)
{
    // Keeps this update from reaching the box's listeners as if the operator had chosen a zoom.
    const QSignalBlocker blocker(&box);
    int free = box.findData(true, FreeZoomRole);
    int index = -1;
    for (int i = 0; i < box.count() && index < 0; ++i)
        if (i != free && qFuzzyCompare(box.itemData(i).toDouble(), itemData))
            index = i;
    if (index < 0) {
        if (free < 0) {
            box.addItem(QString());
            free = box.count() - 1;
            box.setItemData(free, true, FreeZoomRole);
        }
        box.setItemText(free, QStringLiteral("%1%").arg(qRound(zoom * 100)));
        box.setItemData(free, zoom);
        index = free;
    } else if (free >= 0) {
        // This entry was appended after the existing ones, so removing it does not shift the index
        // found before it.
        box.removeItem(free);
    }
    box.setCurrentIndex(index);
}

std::optional<double> CtrlWheelZoom(const QEvent &event, double zoom)
{
    if (event.type() != QEvent::Wheel)
        return std::nullopt;
    const auto &wheel = static_cast<const QWheelEvent &>(event);
    if (!(wheel.modifiers() & Qt::ControlModifier))
        return std::nullopt;
    const int delta = wheel.angleDelta().y();
    return delta > 0 ? zoom * ZoomStep : delta < 0 ? zoom / ZoomStep : zoom;
}

} // namespace report
