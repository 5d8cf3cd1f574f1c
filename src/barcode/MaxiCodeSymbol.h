#pragma once

#include "barcode/Barcode2DBase.h"
#include "barcode/MaxiCode.h"

#include <string>

// The MaxiCode object of a label. The symbol is painted into a raster of one bit a pixel (hexagons
// and rings), which the bit-image base draws one module a pixel.
namespace barcode
{

class TMaxicodeEncoder
{
  public:
    static constexpr int kDefaultMode = 4;

    // UTF-8; the symbol carries it as Latin-1 (what readers assume). Renders when the value changes (or the
    // last rendering failed). Raises BarcodeError when it cannot be encoded; the raster is then empty.
    const std::string &Data() const { return FData; }
    void SetData(const std::string &value);
    // 2 to 6. Raises BarcodeError "Invalid MaxiCode mode: <value>" for others and keeps the mode; an
    // accepted mode stays even when rendering with it fails (raising as SetData).
    int Mode() const { return FMode; }
    void SetMode(int value);

    const TMaxiRaster &Bitmap() const { return FBitmap; }
    int Width() const { return FBitmap.Width(); }
    int Height() const { return FBitmap.Height(); }
    // The pixel at x = row, y = column.
    bool GetIsBlack(int row, int column) const { return FBitmap.IsBlack(row, column); }

  private:
    void Render();

    std::string FData;
    int FMode = kDefaultMode;
    TMaxiRaster FBitmap;
    bool FRendered = false;
};

class TrptBarcodeMaxiCode : public TrptBarcode2DBaseWithOutUnion
{
  public:
    TrptBarcodeMaxiCode();

    // Copies the settings and encodes the copied text.
    void Assign(const TrptBarcode2DBase &source) override;
    // A failed encoding leaves an empty symbol and its message in ErrorText.
    void SetText(const std::string &value) override;

    int Mode() const { return FMaxiCodeEncoder.Mode(); }
    // Re-renders; a failure also reaches the caller.
    void SetMode(int value);
    const TMaxicodeEncoder &Encoder() const { return FMaxiCodeEncoder; }

  private:
    void EncodeText();
    void Rebuild();

    TMaxicodeEncoder FMaxiCodeEncoder;
};

} // namespace barcode
