/*
 * Carries a label's text from UTF-8 through Latin-1 bytes and codewords to a one-bit raster, then
 * packs that raster into the byte rows of FImage. The encoder keeps mode, data and raster
 * together; the label object forwards to it and turns a BarcodeError into its error text. FImage
 * is a copy, so each change to the encoder has to be followed by Rebuild.
 */
#include "barcode/MaxiCodeSymbol.h"

#include "barcode/BarcodeError.h"
#include "barcode/TextCodec.h"

#include <algorithm>

namespace barcode
{

namespace
{
constexpr int kLatin1CodePage = 28591;
}

void TMaxicodeEncoder::SetData(const std::string &value)
{
    if (value == FData && FRendered)
        return;
    FData = value;
    Render();
}

void TMaxicodeEncoder::SetMode(int value)
{
    if (value < 2 || value > 6)
        throw BarcodeError("Invalid MaxiCode mode: " + std::to_string(value));
    if (value == FMode && FRendered)
        return;
    FMode = value;
    Render();
}

void TMaxicodeEncoder::Render()
{
    // Cleared before anything can throw: a failure leaves an empty raster, and the same value set
    // again is retried instead of skipped.
    FRendered = false;
    FBitmap = TMaxiRaster();
    std::string bytes;
    // Readers take MaxiCode data without an ECI as Latin-1, so other characters would read as others.
    if (!ConvertFromUtf8(FData, kLatin1CodePage, bytes))
        throw BarcodeError("MaxiCode carries only Latin-1 characters");
    TMaxiCodeImpl symbol;
    int mode = FMode;
    if (mode <= 3) {
        TMaxiCarrierMessage message = SplitCarrierMessage(bytes, mode);
        symbol.SetPrimaryData(message.primary);
        bytes = std::move(message.secondary);
        // Only the local mode follows a switch from 2 to 3; FMode keeps the requested one for the
        // next text.
        mode = message.mode;
    }
    symbol.Encode(bytes, mode);
    FBitmap = PaintMaxiCode(symbol);
    FRendered = true;
}

TrptBarcodeMaxiCode::TrptBarcodeMaxiCode()
{
    FPixelWidth = FPixelHeight = 1;
    EncodeText();
}

void TrptBarcodeMaxiCode::Assign(const TrptBarcode2DBase &source)
{
    TrptBarcode2DBaseWithOutUnion::Assign(source);
    FPixelWidth = FPixelHeight = 1;
    if (const auto *maxiCode = dynamic_cast<const TrptBarcodeMaxiCode *>(&source)) {
        try {
            FMaxiCodeEncoder.SetMode(maxiCode->Mode());
        } catch (const BarcodeError &) {
            // The mode is kept; the copied text is encoded with it below and reports any failure.
        }
    }
    EncodeText();
}

void TrptBarcodeMaxiCode::SetText(const std::string &value)
{
    TrptBarcode2DBaseWithOutUnion::SetText(value);
    EncodeText();
}

void TrptBarcodeMaxiCode::SetMode(int value)
{
    try {
        FMaxiCodeEncoder.SetMode(value);
    } catch (const BarcodeError &error) {
        // An unchanged Mode() means the value was out of range, so the previous symbol and error
        // text stay.
        if (FMaxiCodeEncoder.Mode() == value) { // accepted, but the text does not encode in it
            FErrorText = error.what();
            Rebuild();
        }
        throw;
    }
    FErrorText.clear();
    Rebuild();
}

void TrptBarcodeMaxiCode::EncodeText()
{
    FErrorText.clear();
    try {
        FMaxiCodeEncoder.SetData(FText);
    } catch (const BarcodeError &error) {
        FErrorText = error.what();
    }
    Rebuild();
}

void TrptBarcodeMaxiCode::Rebuild()
{
    const TMaxiRaster &raster = FMaxiCodeEncoder.Bitmap();
    const int size = std::max(raster.Width(), raster.Height());
    FWidth = FHeight = size;
    // Rounds up to whole bytes: 10 pixels take (10 - 1) / 8 + 1 = 2.
    const int rowBytes = size > 0 ? (size - 1) / 8 + 1 : 0;
    FImage.assign(static_cast<size_t>(size * rowBytes), 0);
    // The leftmost pixel is the high bit: x = 10 sets 0x80 >> 2 = 0x20 in the row's second byte.
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x)
            if (raster.IsBlack(x, y))
                FImage[static_cast<size_t>(y * rowBytes + x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
}

} // namespace barcode
