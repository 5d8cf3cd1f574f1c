#pragma once

#include "barcode/Barcode2DBase.h"
#include "barcode/Barcode2DCanvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

// Puts the barcode drawing surface on a QPainter (screen, image, printer or PDF). The painter's state is
// saved on construction and restored on destruction. Fills of one colour are gathered into one path and
// painted together (before any text or picture, and at the end), so that a symbol of a thousand modules
// is one shape in a PDF rather than a thousand. Upright rectangles of an opaque colour are gathered apart
// and painted as rectangles, which images fill and PDFs write several times faster than a general path
// (unless the painter is turned).
namespace barcode
{

class QPainterBarcodeCanvas : public TrptBarcodeCanvas
{
  public:
    // printerCanvas: text is sized at the device resolution with no further ratio (printer and PDF
    // output of the report engine).
    explicit QPainterBarcodeCanvas(QPainter &painter, bool printerCanvas = false);
    ~QPainterBarcodeCanvas() override;
    QPainterBarcodeCanvas(const QPainterBarcodeCanvas &) = delete;
    QPainterBarcodeCanvas &operator=(const QPainterBarcodeCanvas &) = delete;

    void SetBrushColor(TColor color) override { brush_ = color; }
    // Paints the fills gathered so far.
    void Flush();
    TColor BrushColor() const override { return brush_; }
    void FillPolygon(std::span<const TrptPoint> corners) override;
    void SelectFont(const TrptFont &font, int characterHeight, double angle) override;
    int TextWidth(const std::string &utf8) override;
    void TextOut(int x, int y, const std::string &utf8) override;
    int DeviceDpiY() const override;
    bool IsPrinterCanvas() const override { return printerCanvas_; }
    // Draws a logo of the report engine (draw/LogoPicture.h); any other picture draws nothing.
    void StretchDrawPicture(const TrptRect &rect, const TrptPicture &picture) override;

  private:
    QPainter &painter_;
    QPainterPath pending_;
    QList<QRect> pendingRects_;
    TColor pendingColor_ = clNone;
    bool printerCanvas_;
    TColor brush_ = clBlack;
    QFont font_;
    TColor fontColor_ = clBlack;
    double angle_ = 0.0;
};

// Draws the symbol onto an image of its own size (rotation, text and zoom included) at scale times the
// report size, with margin light pixels around it, on the symbol's background colour. For previews, and
// for tests that read the symbol back.
QImage RenderBarcode2D(TrptBarcode2DBase &symbol, double scale = 1.0, int margin = 0);

} // namespace barcode
