#pragma once

#include "barcode/Barcode2DBase.h"
#include "barcode/QREncoder.h"

#include <memory>
#include <string>

// The QR Code object of a label: the QR settings over a TQRCodeGenerator, the module matrix handed to
// the 2D base, and two additions drawn over the symbol: a logo picture in the centre and the L-shaped
// graphic marker at the lower right corner (used by payment slips).
namespace barcode
{

// A picture drawn centred over the symbol; it covers the modules beneath it.
class TrptBarcodeLogo
{
  public:
    // The picture; null for none. Copies of the logo (Assign) share it.
    const std::shared_ptr<const TrptPicture> &Logo() const { return FLogo; }
    void SetLogo(std::shared_ptr<const TrptPicture> picture) { FLogo = std::move(picture); }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    void Assign(const TrptBarcodeLogo &source);

    // drawRect: left and top in device pixels, width and height in report pixels at zoom 1.
    void Draw(const TrptRect &drawRect, double scaleX, double scaleY, TrptBarcodeCanvas &canvas,
              double zoom) const;

  private:
    std::shared_ptr<const TrptPicture> FLogo;
    int FWidth = 32;
    int FHeight = 32;
};

// An L-shaped mark beside the lower right corner of the symbol.
class TrptBarcodeGraphicMarker
{
  public:
    explicit TrptBarcodeGraphicMarker(int pixelSize);

    bool ShowGraphicMarker() const { return FShowGraphicMarker; }
    void SetShowGraphicMarker(bool value) { FShowGraphicMarker = value; }
    int WidthLine() const { return FWidthLine; }
    void SetWidthLine(int value); // at least 2 module sizes; smaller values are ignored
    int Distance() const { return FDistance; }
    void SetDistance(int value); // at least 4 module sizes; smaller values are ignored
    int PixelSize() const { return FPixelSize; }
    void SetPixelSize(int value) { FPixelSize = value; }
    void Assign(const TrptBarcodeGraphicMarker &source);

    // Fills the mark with the canvas's current brush.
    void Draw(const TrptRect &drawRect, double scaleX, double scaleY, TrptBarcodeCanvas &canvas, double zoom,
              int footerHeight);

  private:
    bool FShowGraphicMarker = false;
    int FWidthLine;
    int FDistance;
    int FPixelSize;
    double FScaleX = 1.0;
    double FScaleY = 1.0;
};

class TrptBarcodeQR : public TrptBarcode2DBaseWithUnion
{
  public:
    TrptBarcodeQR();

    void Assign(const TrptBarcode2DBase &source) override;
    void SetText(const std::string &value) override;

    TQRCodeEncoding Encoding() const { return FQRCodeGenerator.Encoding(); }
    void SetEncoding(TQRCodeEncoding value);
    // The QR quiet zone in modules (0 to 100), drawn inside the module grid; it hides the base's pixel
    // quiet zone, which the report object reaches through the base class.
    int QuietZone() const { return FQRCodeGenerator.QuietZone(); }
    void SetQuietZone(int value);
    TQRErrorLevels ErrorLevels() const { return FQRCodeGenerator.ErrorLevels(); }
    void SetErrorLevels(TQRErrorLevels value);
    int PixelSize() const { return FPixelWidth; }
    void SetPixelSize(int value);
    int Codepage() const { return FQRCodeGenerator.CodePage(); }
    void SetCodepage(int value);
    bool GS1Rule() const { return FQRCodeGenerator.GS1Rule(); }
    void SetGS1Rule(bool value);
    TrptBarcodeLogo &Logo() { return FLogo; }
    const TrptBarcodeLogo &Logo() const { return FLogo; }
    TrptBarcodeGraphicMarker &GraphicMarker() { return FGraphicMarker; }
    const TrptBarcodeGraphicMarker &GraphicMarker() const { return FGraphicMarker; }
    const TQRCodeGenerator &Generator() const { return FQRCodeGenerator; }

    int Width() override;
    int Height() override;
    void Draw2DBarcode(TrptBarcodeCanvas &g, double scalex, double scaley, int x, int y) override;

    // Hands the generator's matrix, with its quiet zone, to the base.
    void RefreshModules();

  protected:
    void EncodeAfterHold() override;

  private:
    // Applies a change of the generator's settings, encodes once if it changed the symbol and hands over the
    // matrix; under a hold the change is only stored.
    template <typename Change> void Reencode(Change change);
    int MarkerMargin();

    TQRCodeGenerator FQRCodeGenerator;
    TrptBarcodeLogo FLogo;
    TrptBarcodeGraphicMarker FGraphicMarker;
};

} // namespace barcode
