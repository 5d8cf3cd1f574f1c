/*
 * Paints a millimetre scale beside a graphics view. The ruler keeps no zoom or scroll position:
 * each paint asks the view where points of the scene land and works out tick spacing and labels
 * from that, so a repaint is what brings it up to date.
 */
#include "platform/report/ui/Ruler.h"

#include "platform/report/Units.h"

#include <QGraphicsView>
#include <QPainter>

#include <cmath>

namespace report
{

namespace
{

constexpr int Thickness = 20;
constexpr double MinTickPixels = 4; // ticks closer than this are left out

} // namespace

Ruler::Ruler(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent)
    : QWidget(parent), orientation_(orientation), view_(view)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("rulerTop") : QStringLiteral("rulerLeft"));
    if (orientation == Qt::Horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
}

QSize Ruler::sizeHint() const
{
    return {Thickness, Thickness};
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xf4, 0xf4, 0xf4));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    const bool horizontal = orientation_ == Qt::Horizontal;
    // Where a length from the paper's corner lands on this ruler.
    const QPoint viewportOffset = view_->viewport()->mapTo(parentWidget(), QPoint(0, 0)) - pos();
    // viewportOffset takes viewport pixels to the ruler's own through the ruler's parent, so the
    // view must sit somewhere under that parent.
    const auto at = [&](double mm) {
        const QPoint p = view_->mapFromScene(QPointF(MmToUnits(mm), MmToUnits(mm))) + viewportOffset;
        return horizontal ? p.x() : p.y();
    };
    // mapFromScene gives whole pixels; measuring over 100 mm keeps the rounding error small.
    const double pixelsPerMm = std::abs(at(100) - at(0)) / 100.0;
    // A zero scale would divide by zero below.
    if (pixelsPerMm <= 0)
        return;
    int step = 1;
    for (const int candidate : {1, 5, 10, 50, 100})
        if (candidate * pixelsPerMm >= MinTickPixels) {
            step = candidate;
            break;
        }
    // Labels need 28 pixels between them: at 0.5 pixels per mm, 50 mm take only 25, so they stand
    // every 100 mm.
    const int labelEvery = pixelsPerMm * 10 >= 28 ? 10 : (pixelsPerMm * 50 >= 28 ? 50 : 100);
    const int length = horizontal ? width() : height();
    // The last multiple of step at or before the ruler's start. With the corner at -103, 2 pixels
    // per mm and step 5 this is 50, which lands at -3 and is skipped.
    const double first = std::floor((0 - at(0)) / pixelsPerMm / step) * step;
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (double mm = first; at(mm) <= length; mm += step) {
        const int place = at(mm);
        if (place < 0)
            continue;
        const long whole = std::lround(mm);
        const int tick =
            whole % labelEvery == 0 ? Thickness : (whole % 5 == 0 ? Thickness / 2 : Thickness / 4);
        if (horizontal)
            painter.drawLine(place, Thickness - tick, place, Thickness);
        else
            painter.drawLine(Thickness - tick, place, Thickness, place);
        if (whole % labelEvery == 0) {
            if (horizontal) {
                painter.drawText(place + 2, 10, QString::number(whole));
            } else {
                // The saved state keeps the turned axes away from the next ticks.
                painter.save();
                painter.translate(10, place + 2);
                painter.rotate(90);
                painter.drawText(0, 0, QString::number(whole));
                painter.restore();
            }
        }
    }
}

} // namespace report
