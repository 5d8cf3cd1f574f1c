/*
 * Renders a page once in ShowPage and keeps the image, so that paintEvent has no more to do than
 * draw the desk, the shadow and that image.
 */
#include "platform/report/ui/PageView.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"

#include <QPainter>

namespace report
{

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setAutoFillBackground(false);
}

void PageView::ShowPage(const Report *report, int index, double zoom)
{
    const double ratio = devicePixelRatioF();
    // The resolution grows with the screen's pixel ratio and the image is then marked with it: at
    // ratio 2, an image 1600 pixels wide takes up 800 on screen and stays sharp.
    image_ = report ? RenderPageImage(*report, index, UnitsPerInch * zoom * ratio) : QImage();
    image_.setDevicePixelRatio(ratio);
    updateGeometry();
    resize(sizeHint());
    update();
}

QSize PageView::sizeHint() const
{
    if (image_.isNull())
        return QSize(2 * Desk, 2 * Desk);
    return (image_.deviceIndependentSize() + QSizeF(2 * Desk, 2 * Desk)).toSize();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    if (image_.isNull())
        return;
    const QRectF paper(QPointF(Desk, Desk), image_.deviceIndependentSize());
    painter.fillRect(paper.translated(4, 4), QColor(0x50, 0x50, 0x50));
    painter.drawImage(paper.topLeft(), image_);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    painter.drawRect(paper.adjusted(-0.5, -0.5, 0.5, 0.5));
}

} // namespace report
