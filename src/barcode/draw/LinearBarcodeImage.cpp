/*
 * Draws a linear symbol onto a new image sized from the engine's width and angle plus the margin,
 * through a QPainter canvas.
 */
#include "barcode/draw/LinearBarcodeImage.h"

#include "barcode/BarcodeMath.h"
#include "barcode/LinearBarcodeDrawing.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include <QPainter>

namespace barcode
{

QImage RenderLinearBarcode(TrptBarcode &engine, int unitPixels, int symbolHeight, int margin, bool showText)
{
    const int along = engine.Width() * unitPixels;
    const int across = symbolHeight * unitPixels;
    // The remainder of a negative angle is negative in C++, so a full turn is added: -90 becomes
    // 270.
    const int angle = ((RoundHalfEven(engine.Angle()) % 360) + 360) % 360;
    const bool horizontal = angle == 0 || angle == 180;
    const int width = horizontal ? along : across;
    const int height = horizontal ? across : along;

    QImage image(width + 2 * margin, height + 2 * margin, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi: drawing units are device pixels at scale 1
    image.setDotsPerMeterY(3780);
    // A new QImage holds undefined pixels, so it is filled even when the engine has no background
    // colour.
    image.fill(engine.Color() == clNone ? QColor(Qt::white) : QColor::fromRgba(engine.Color()));
    QPainter painter(&image);
    QPainterBarcodeCanvas canvas(painter);
    DrawBarcode(engine, canvas, TrptRect{margin, margin, margin + width, margin + height}, showText);
    return image;
}

} // namespace barcode
