/*
 * Connects the Aztec encoder to the label's barcode object. TAztecEncoder converts the UTF-8 text,
 * encodes it and keeps the matrix; TrptBarcodeAztec passes text and settings to it, turns its
 * exceptions into an error text and rebuilds the drawn figures from whatever matrix is left.
 */
#include "barcode/AztecSymbol.h"

#include "barcode/Aztec.h"
#include "barcode/BarcodeError.h"
#include "barcode/TextCodec.h"

namespace barcode
{

namespace
{

constexpr int kLatin1CodePage = 28591;

} // namespace

void TAztecEncoder::SetData(const std::string &value)
{
    if (value == FData && FEncoded)
        return;
    FData = value;
    Encode();
}

void TAztecEncoder::SetMinECCPercent(int value)
{
    if (value < 0)
        throw BarcodeError("MinECCPercent must not be negative");
    if (value == FMinECCPercent && FEncoded)
        return;
    // Stored before encoding, so the value stays when the data no longer fits.
    // TrptBarcodeAztec::SetMinECCPercent tells that failure from a refused value by this.
    FMinECCPercent = value;
    Encode();
}

void TAztecEncoder::Encode()
{
    // Cleared first, so an exception below leaves an empty symbol and the same data is tried again
    // on the next call.
    FEncoded = false;
    FElements = T2DBooleanArray();
    FMatrixSize = 0;
    std::string bytes;
    if (!ConvertFromUtf8(FData, kLatin1CodePage, bytes))
        throw BarcodeError("Aztec data holds characters outside ISO 8859-1");
    const TEncoder encoder = TEncoder::Encode(bytes, FMinECCPercent);
    FElements = encoder.Matrix();
    FMatrixSize = encoder.MatrixSize();
    FEncoded = true;
}

TrptBarcodeAztec::TrptBarcodeAztec()
{
    FPixelWidth = FPixelHeight = 4;
    EncodeText();
}

void TrptBarcodeAztec::Assign(const TrptBarcode2DBase &source)
{
    TrptBarcode2DBaseWithUnion::Assign(source);
    if (const auto *aztec = dynamic_cast<const TrptBarcodeAztec *>(&source)) {
        SetPixelSize(aztec->PixelSize());
        try {
            FAztecEncoder.SetMinECCPercent(aztec->MinECCPercent());
        } catch (const BarcodeError &) {
            // The share is kept; the copied text is encoded with it below and reports any failure.
        }
    }
    // The base class copies the text without encoding it, so this must come last, once the share
    // is set.
    EncodeText();
}

void TrptBarcodeAztec::SetText(const std::string &value)
{
    TrptBarcode2DBaseWithUnion::SetText(value);
    EncodeText();
}

void TrptBarcodeAztec::SetPixelSize(int value)
{
    FPixelWidth = FPixelHeight = value;
}

void TrptBarcodeAztec::SetMinECCPercent(int value)
{
    try {
        FAztecEncoder.SetMinECCPercent(value);
    } catch (const BarcodeError &error) {
        if (FAztecEncoder.MinECCPercent() == value) { // stored, but the data no longer fits
            FErrorText = error.what();
            Rebuild();
        }
        throw;
    }
    FErrorText.clear();
    Rebuild();
}

void TrptBarcodeAztec::EncodeText()
{
    FErrorText.clear();
    try {
        FAztecEncoder.SetData(FText);
    } catch (const BarcodeError &error) {
        FErrorText = error.what();
    }
    Rebuild();
}

// Takes the matrix size in modules. After a failed encoding that size is 0, which clears the old
// figures.
void TrptBarcodeAztec::Rebuild()
{
    FWidth = FHeight = FAztecEncoder.MatrixSize();
    T2DBooleanArrayToVectorPrimitives(FAztecEncoder.Elements(), FWidth, FHeight, 0);
}

} // namespace barcode
