/*
 * Keeps a QR symbol's settings, module grid and error text in step, and draws the symbol with its
 * extras. Setters that affect the encoding hand a small change to Reencode, which applies it to
 * the generator, regenerates unless a hold is on, and lets RefreshModules pass the result to the
 * 2D base. Drawing goes in layers: the base's modules, then the corner marker, then the logo on
 * top.
 */
#include "barcode/QRSymbol.h"

#include "barcode/BarcodeMath.h"

namespace barcode
{

namespace
{

// A length v scaled as the additions are: Round(v * scale * zoom).
int Scaled(double v, double scale, double zoom)
{
    return RoundHalfEven(v * scale * zoom);
}

} // namespace

void TrptBarcodeLogo::Assign(const TrptBarcodeLogo &source)
{
    FLogo = source.FLogo;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
}

void TrptBarcodeLogo::Draw(const TrptRect &drawRect, double scaleX, double scaleY, TrptBarcodeCanvas &canvas,
                           double zoom) const
{
    if (!FLogo)
        return;
    // Half of the scaled free space goes before the logo; a logo larger than the area makes it
    // negative and overhangs. With Left 10, Right 110, FWidth 32, scaleX 2 and zoom 1, left is 10
    // + 136 / 2 = 78 and the right edge 142, centred on 110.
    const int left = drawRect.Left + Scaled(drawRect.Right - drawRect.Left - FWidth, scaleX, zoom) / 2;
    const int top = drawRect.Top + Scaled(drawRect.Bottom - drawRect.Top - FHeight, scaleY, zoom) / 2;
    canvas.StretchDrawPicture(
        TrptRect{left, top, left + Scaled(FWidth, scaleX, zoom), top + Scaled(FHeight, scaleY, zoom)},
        *FLogo);
}

TrptBarcodeGraphicMarker::TrptBarcodeGraphicMarker(int pixelSize)
    : FWidthLine(2 * pixelSize), FDistance(4 * pixelSize), FPixelSize(pixelSize)
{
}

void TrptBarcodeGraphicMarker::SetWidthLine(int value)
{
    // The limit uses the pixel size stored at this moment; a later SetPixelSize does not check the
    // width again.
    if (value >= 2 * FPixelSize)
        FWidthLine = value;
}

void TrptBarcodeGraphicMarker::SetDistance(int value)
{
    if (value >= 4 * FPixelSize)
        FDistance = value;
}

void TrptBarcodeGraphicMarker::Assign(const TrptBarcodeGraphicMarker &source)
{
    FShowGraphicMarker = source.FShowGraphicMarker;
    FWidthLine = source.FWidthLine;
    FDistance = source.FDistance;
    FPixelSize = source.FPixelSize;
}

void TrptBarcodeGraphicMarker::Draw(const TrptRect &drawRect, double scaleX, double scaleY,
                                    TrptBarcodeCanvas &canvas, double zoom, int footerHeight)
{
    FScaleX = scaleX;
    FScaleY = scaleY;
    const int f = footerHeight;
    // Half the line width in modules: a width of 8 at pixel size 4 gives 1.
    const int c = FPixelSize != 0 ? (FWidthLine / FPixelSize) / 2 : 0;
    const int w = (drawRect.Right - drawRect.Left) - c;
    const int h = (drawRect.Bottom - drawRect.Top) - c + f;
    const int half = FWidthLine / 2;
    // The upright bar of the L. For a 100 x 100 area at 0, 0 with scales and zoom 1, no footer,
    // width 8 and pixel size 4, w = h = 99 and half = 4, so it spans x 95 to 99 and y 49 to 99.
    const int left1 = drawRect.Left + Scaled(w - half, scaleX, zoom);
    const int top1 = drawRect.Top + Scaled(h, scaleY, zoom) / 2 - Scaled(f, scaleY, zoom) / 2;
    const int right1 = left1 + Scaled(half, scaleX, zoom);
    // h - h / 2 is the half rounded up, so an odd h loses no row: 49 + 50 = 99.
    const int bottom1 = top1 + Scaled(h - h / 2, scaleY, zoom) + Scaled(f, scaleY, zoom) / 2;
    TrptBarcode2DBase::FillRect(canvas, TrptRect{left1, top1, right1, bottom1});
    TrptBarcode2DBase::FillRect(canvas,
                                TrptRect{drawRect.Left + Scaled(w, scaleX, zoom) / 2,
                                         drawRect.Top + Scaled(h - half, scaleY, zoom), right1, bottom1});
}

TrptBarcodeQR::TrptBarcodeQR() : FGraphicMarker(FPixelWidth)
{
    FPixelWidth = FPixelHeight = 4;
    Reencode([this] {
        FQRCodeGenerator.SetQuietZone(0);
        FQRCodeGenerator.SetData(FText);
    });
}

template <typename Change> void TrptBarcodeQR::Reencode(Change change)
{
    FQRCodeGenerator.SetDeferred(true);
    change();
    FQRCodeGenerator.SetDeferred(false);
    // Under a hold the generator keeps the new settings while grid and error text stay as they
    // were, until EncodeAfterHold.
    if (!EncodeNow())
        return;
    FErrorText.clear();
    try {
        FQRCodeGenerator.RegenerateIfChanged();
    } catch (const BarcodeError &error) {
        FErrorText = error.what();
    }
    // Runs after a failed encoding too, so the base's grid follows whatever the generator then
    // holds.
    RefreshModules();
}

void TrptBarcodeQR::EncodeAfterHold()
{
    Reencode([] {});
}

void TrptBarcodeQR::Assign(const TrptBarcode2DBase &source)
{
    TrptBarcode2DBase::Assign(source);
    const auto *qr = dynamic_cast<const TrptBarcodeQR *>(&source);
    // Another kind of barcode has no QR settings to give, so just the text is encoded.
    if (qr == nullptr) {
        Reencode([this] { FQRCodeGenerator.SetData(FText); });
        return;
    }
    // Set here because RefreshModules, which also sets it, does not run under a hold.
    FHeight = qr->FHeight;
    Reencode([this, qr] {
        FQRCodeGenerator.SetEncoding(qr->Encoding());
        FQRCodeGenerator.SetQuietZone(qr->QuietZone());
        FQRCodeGenerator.SetErrorLevels(qr->ErrorLevels());
        FQRCodeGenerator.SetCodePage(qr->Codepage());
        FQRCodeGenerator.SetGS1Rule(qr->GS1Rule());
        FQRCodeGenerator.SetData(FText);
    });
}

void TrptBarcodeQR::SetText(const std::string &value)
{
    TrptBarcode2DBase::SetText(value);
    Reencode([this] { FQRCodeGenerator.SetData(FText); });
}

void TrptBarcodeQR::SetEncoding(TQRCodeEncoding value)
{
    Reencode([this, value] { FQRCodeGenerator.SetEncoding(value); });
}

void TrptBarcodeQR::SetQuietZone(int value)
{
    Reencode([this, value] { FQRCodeGenerator.SetQuietZone(value); });
}

void TrptBarcodeQR::SetErrorLevels(TQRErrorLevels value)
{
    Reencode([this, value] { FQRCodeGenerator.SetErrorLevels(value); });
}

void TrptBarcodeQR::SetPixelSize(int value)
{
    // The module size affects drawing and not the matrix, so nothing is encoded again.
    FPixelWidth = FPixelHeight = value;
}

void TrptBarcodeQR::SetCodepage(int value)
{
    Reencode([this, value] { FQRCodeGenerator.SetCodePage(value); });
}

void TrptBarcodeQR::SetGS1Rule(bool value)
{
    Reencode([this, value] { FQRCodeGenerator.SetGS1Rule(value); });
}

void TrptBarcodeQR::RefreshModules()
{
    FHeight = FQRCodeGenerator.Rows();
    FWidth = FQRCodeGenerator.Columns();
    T2DBooleanArrayToVectorPrimitives(FQRCodeGenerator.Elements(), FQRCodeGenerator.Rows(),
                                      FQRCodeGenerator.Columns(), FQRCodeGenerator.QuietZone());
}

int TrptBarcodeQR::MarkerMargin()
{
    FGraphicMarker.SetPixelSize(PixelSize());
    // Zoom scales the line part but not the distance: pixel size 4, width 8 and distance 16 give
    // 48 at zoom 1 and 80 at zoom 2.
    return RoundHalfEven(PixelSize() * FGraphicMarker.WidthLine() * FZoom + FGraphicMarker.Distance());
}

int TrptBarcodeQR::Width()
{
    const int width = TrptBarcode2DBaseWithUnion::Width();
    return FGraphicMarker.ShowGraphicMarker() ? width + MarkerMargin() : width;
}

int TrptBarcodeQR::Height()
{
    const int height = TrptBarcode2DBaseWithUnion::Height();
    return FGraphicMarker.ShowGraphicMarker() ? height + MarkerMargin() : height;
}

void TrptBarcodeQR::Draw2DBarcode(TrptBarcodeCanvas &g, double scalex, double scaley, int x, int y)
{
    TrptBarcode2DBaseWithUnion::Draw2DBarcode(g, scalex, scaley, x, y);
    const int footer = FShowText ? GetFooterHeight() : 0;
    TrptRect area{x, y, x + Width(), y + Height() - footer};
    if (FGraphicMarker.ShowGraphicMarker()) {
        FGraphicMarker.Draw(area, scalex, scaley, g, FZoom, footer);
        const int margin = MarkerMargin();
        // The margin comes off again so that the logo is centred on the symbol alone, not on
        // symbol plus marker.
        area = TrptRect{x, y, x + Width() - margin, y + Height() - margin - footer};
    }
    FLogo.Draw(area, scalex, scaley, g, FZoom);
}

} // namespace barcode
