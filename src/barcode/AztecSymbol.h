#pragma once

#include "barcode/Barcode2DBase.h"
#include "barcode/BooleanMatrix.h"

#include <string>

// The Aztec Code object of a label.
namespace barcode
{

// Keeps the data and the error-correction share and the matrix of their last encoding.
class TAztecEncoder
{
  public:
    // UTF-8; the symbol carries it as ISO 8859-1. Encodes when the value changes (or the last encoding
    // failed). Raises BarcodeError for a character outside ISO 8859-1 or data too large; the matrix is
    // then empty.
    const std::string &Data() const { return FData; }
    void SetData(const std::string &value);
    // At least this share of the data bits (and 11 bits more) is error correction. Raises BarcodeError
    // for a negative value (which is not stored) and as SetData for the data.
    int MinECCPercent() const { return FMinECCPercent; }
    void SetMinECCPercent(int value);

    int MatrixSize() const { return FMatrixSize; }
    const T2DBooleanArray &Elements() const { return FElements; } // [x][y]
    bool GetIsBlack(int row, int column) const { return FElements.Get(row, column); }

  private:
    void Encode();

    std::string FData;
    int FMatrixSize = 0;
    int FMinECCPercent = 33;
    T2DBooleanArray FElements;
    bool FEncoded = false;
};

class TrptBarcodeAztec : public TrptBarcode2DBaseWithUnion
{
  public:
    TrptBarcodeAztec();

    // Copies the settings and encodes the copied text.
    void Assign(const TrptBarcode2DBase &source) override;
    // A failed encoding leaves an empty symbol and its message in ErrorText.
    void SetText(const std::string &value) override;

    int PixelSize() const { return FPixelWidth; }
    void SetPixelSize(int value);
    int MinECCPercent() const { return FAztecEncoder.MinECCPercent(); }
    // Re-encodes; a failure also reaches the caller.
    void SetMinECCPercent(int value);
    const TAztecEncoder &Encoder() const { return FAztecEncoder; }

  private:
    void EncodeText();
    void Rebuild();

    TAztecEncoder FAztecEncoder;
};

} // namespace barcode
