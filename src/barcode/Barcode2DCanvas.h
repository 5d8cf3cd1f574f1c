#pragma once

#include "barcode/BarcodeColor.h"
#include "barcode/BarcodeText.h"

#include <span>
#include <string>

// The drawing surface of the 2D barcode objects, in device pixels. The objects decide every position
// themselves; a surface only fills, writes and stretches. draw/QPainterBarcodeCanvas.h puts it on a
// QPainter; tests may record the calls instead.
namespace barcode
{

struct TrptPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TrptPoint &) const = default;
};

struct TrptRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TrptRect &) const = default;
};

// A picture drawn over a symbol (a QR code's logo). The drawing side makes it and draws it
// (draw/LogoPicture.h); a symbol only holds it and places it. It never changes once made, so that every copy
// of a symbol shares it.
class TrptPicture
{
  public:
    virtual ~TrptPicture() = default;
};

class TrptBarcodeCanvas
{
  public:
    virtual ~TrptBarcodeCanvas() = default;

    virtual void SetBrushColor(TColor color) = 0;
    virtual TColor BrushColor() const = 0;
    // Fills the closed polygon with the brush colour, without an outline. The corners may come in any
    // orientation.
    virtual void FillPolygon(std::span<const TrptPoint> corners) = 0;

    // Makes the font current with the given character height in device pixels, its lines written at
    // angle degrees counter-clockwise.
    virtual void SelectFont(const TrptFont &font, int characterHeight, double angle) = 0;
    // Width of the text in the current font, in device pixels, along its line.
    virtual int TextWidth(const std::string &utf8) = 0;
    // Writes the text in the current font and its colour, transparent, with the top-left corner of its
    // first character cell at (x, y); a turned line turns about that point.
    virtual void TextOut(int x, int y, const std::string &utf8) = 0;

    // Vertical resolution of the device, dots per inch.
    virtual int DeviceDpiY() const = 0;
    // The resolution the canvas's own font was made for (the screen's).
    virtual int FontPixelsPerInch() const { return 96; }
    // The report engine's printer canvas sizes text at the device resolution without a further ratio.
    virtual bool IsPrinterCanvas() const { return false; }

    // Stretches the picture into the rectangle; one the canvas cannot decode draws nothing.
    virtual void StretchDrawPicture(const TrptRect &rect, const TrptPicture &picture) = 0;
};

} // namespace barcode
