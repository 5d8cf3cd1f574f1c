#include "barcode/draw/QPainterBarcodeCanvas.h"

#include "barcode/BarcodeMath.h"
#include "barcode/draw/LogoPicture.h"
#include "platform/report/Picture.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <optional>

namespace barcode
{

namespace
{

QColor ToQColor(TColor color)
{
    return QColor::fromRgba(color);
}

// The rectangle the corners outline when they are an upright rectangle's, in either orientation.
std::optional<QRect> UprightRect(std::span<const TrptPoint> corners)
{
    if (corners.size() != 4)
        return std::nullopt;
    const TrptPoint &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
    const bool sidesFirst = a.X == b.X && b.Y == c.Y && c.X == d.X && d.Y == a.Y;
    const bool topFirst = a.Y == b.Y && b.X == c.X && c.Y == d.Y && d.X == a.X;
    if (!sidesFirst && !topFirst)
        return std::nullopt;
    const int left = std::min(a.X, c.X), right = std::max(a.X, c.X);
    const int top = std::min(a.Y, c.Y), bottom = std::max(a.Y, c.Y);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

QPainterBarcodeCanvas::QPainterBarcodeCanvas(QPainter &painter, bool printerCanvas)
    : painter_(painter), printerCanvas_(printerCanvas)
{
    painter_.save();
}

QPainterBarcodeCanvas::~QPainterBarcodeCanvas()
{
    Flush();
    painter_.restore();
}

void QPainterBarcodeCanvas::FillPolygon(std::span<const TrptPoint> corners)
{
    if (brush_ == clNone || corners.size() < 3)
        return;
    if (brush_ != pendingColor_)
        Flush();
    pendingColor_ = brush_;
    // Overlapping rectangles of a translucent colour would darken where they overlap; the path's union
    // does not. Under a turned painter rectangles and the path round their edges apart.
    if (qAlpha(brush_) == 255 && painter_.transform().type() <= QTransform::TxScale) {
        if (const std::optional<QRect> rect = UprightRect(corners)) {
            if (!rect->isEmpty())
                pendingRects_.append(*rect);
            return;
        }
    }
    QPolygon polygon;
    polygon.reserve(static_cast<int>(corners.size()) + 1);
    for (const TrptPoint &corner : corners)
        polygon << QPoint(corner.X, corner.Y);
    // One orientation for all, so that the path's winding fill takes overlapping shapes as their union.
    long long twiceArea = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPoint &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        twiceArea += static_cast<long long>(a.x()) * b.y() - static_cast<long long>(b.x()) * a.y();
    }
    if (twiceArea < 0)
        std::reverse(polygon.begin(), polygon.end());
    polygon << polygon.first();
    pending_.addPolygon(QPolygonF(polygon));
}

void QPainterBarcodeCanvas::Flush()
{
    if (pending_.isEmpty() && pendingRects_.isEmpty())
        return;
    // Module edges fall on whole pixels: without antialiasing neighbouring modules abut exactly.
    const bool antialiased = painter_.testRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    if (!pendingRects_.isEmpty()) {
        painter_.save();
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(ToQColor(pendingColor_));
        painter_.drawRects(pendingRects_);
        painter_.restore();
        pendingRects_.clear();
    }
    if (!pending_.isEmpty()) {
        pending_.setFillRule(Qt::WindingFill);
        painter_.fillPath(pending_, ToQColor(pendingColor_));
        pending_ = QPainterPath();
    }
    painter_.setRenderHint(QPainter::Antialiasing, antialiased);
}

void QPainterBarcodeCanvas::SelectFont(const TrptFont &font, int characterHeight, double angle)
{
    font_ = QFont(QString::fromStdString(font.Name));
    font_.setPixelSize(std::max(1, characterHeight));
    font_.setBold(font.Bold);
    font_.setItalic(font.Italic);
    font_.setUnderline(font.Underline);
    font_.setStrikeOut(font.StrikeOut);
    fontColor_ = font.Color;
    angle_ = angle;
}

int QPainterBarcodeCanvas::TextWidth(const std::string &utf8)
{
    const QFontMetrics metrics(font_, painter_.device());
    return metrics.horizontalAdvance(QString::fromStdString(utf8));
}

void QPainterBarcodeCanvas::TextOut(int x, int y, const std::string &utf8)
{
    Flush();
    painter_.save();
    painter_.setFont(font_);
    painter_.setPen(ToQColor(fontColor_));
    painter_.translate(x, y);
    painter_.rotate(-angle_); // counter-clockwise on a y-down device
    const QFontMetrics metrics(font_, painter_.device());
    painter_.drawText(QPoint(0, metrics.ascent()), QString::fromStdString(utf8));
    painter_.restore();
}

int QPainterBarcodeCanvas::DeviceDpiY() const
{
    const QPaintDevice *device = painter_.device();
    return device != nullptr ? device->logicalDpiY() : 96;
}

void QPainterBarcodeCanvas::StretchDrawPicture(const TrptRect &rect, const TrptPicture &picture)
{
    Flush();
    const report::Picture *logo = ReportPicture(picture);
    if (!logo)
        return;
    const QRect target(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1));
    // Decoded at the pixels the logo covers on the device, at most its own: a logo may be a camera's photo,
    // which decoded whole costs a hundred megabytes, or more than Qt decodes at all. The picture keeps the
    // image for the next label, the next paint and every copy of the template until it is drawn at another
    // size.
    const QSize covered = painter_.deviceTransform().mapRect(QRectF(target)).size().toSize();
    const QImage image = logo->DecodedAt(covered.expandedTo(QSize(1, 1)).boundedTo(logo->Size()));
    if (!image.isNull())
        painter_.drawImage(target, image);
}

QImage RenderBarcode2D(TrptBarcode2DBase &symbol, double scale, int margin)
{
    const int width = RoundHalfEven(symbol.GetRotatedWidth() * symbol.Zoom() * scale) + 2 * margin;
    const int height = RoundHalfEven(symbol.GetRotatedHeigh() * symbol.Zoom() * scale) + 2 * margin;
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi: report pixels are device pixels at scale 1
    image.setDotsPerMeterY(3780);
    image.fill(symbol.Color() == clNone ? QColor(Qt::white) : QColor::fromRgba(symbol.Color()));
    QPainter painter(&image);
    {
        QPainterBarcodeCanvas canvas(painter);
        symbol.Draw2DBarcode(canvas, scale, scale, margin, margin);
    }
    return image;
}

} // namespace barcode
