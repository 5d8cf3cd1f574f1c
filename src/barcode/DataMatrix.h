#pragma once

#include "barcode/Barcode2DBase.h"
#include "barcode/BooleanMatrix.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Data Matrix ECC 200 (ISO/IEC 16022): the bytes are encoded with one of the six encodations (ASCII,
// C40, Text, Base 256, X12, EDIFACT), chosen or the shortest, fitted into one of the 30 sizes, padded,
// protected by interleaved Reed-Solomon blocks and placed into the data regions.
namespace barcode
{

enum class DatamatrixEncoding { Auto = 0, Ascii = 1, C40 = 2, Txt = 3, Base256 = 4, X12 = 5, Edifact = 6 };

// Rows x columns; AutoSize takes the smallest size that holds the data (also 120, 132 and 144 square,
// which have no value of their own).
enum class DatamatrixSymbolSize {
    AutoSize = 0,
    Size10x10,
    Size12x12,
    Size8x18,
    Size14x14,
    Size8x32,
    Size16x16,
    Size12x26,
    Size18x18,
    Size20x20,
    Size12x36,
    Size22x22,
    Size16x36,
    Size24x24,
    Size26x26,
    Size16x48,
    Size32x32,
    Size36x36,
    Size40x40,
    Size44x44,
    Size48x48,
    Size52x52,
    Size64x64,
    Size72x72,
    Size80x80,
    Size88x88,
    Size96x96,
    Size104x104,
};

struct DataMatrixOptions {
    DatamatrixEncoding Encoding = DatamatrixEncoding::Auto;
    DatamatrixSymbolSize SymbolSize = DatamatrixSymbolSize::AutoSize;
    bool Fnc1 = false; // FNC1 in first position (GS1); the data bytes themselves never stand for it
    int Eci = -1;      // an ECI designator written before the data, -1 for none
};

struct DataMatrixSymbol {
    int Rows = 0;
    int Columns = 0;
    std::vector<std::uint8_t> DataCodewords; // encoded data and pads
    std::vector<std::uint8_t> Codewords;     // data, then the interleaved check words, as placed
    T2DBooleanArray Matrix;                  // [column][row]
};

// Encodes the bytes; throws BarcodeError ("The text is too big." when no size holds them, " The text is
// too big." when the fixed size does not).
DataMatrixSymbol EncodeDataMatrix(std::string_view bytes, const DataMatrixOptions &options = {});

// The Data Matrix object of a label. The text is converted to CodePage (65001 UTF-8, 0 code page 1252);
// text the code page cannot carry goes as UTF-8 under ECI 26. "&1;" at the start of the text is FNC1,
// elsewhere GS. With GS1Rule the text is GS1 data with application identifiers in parentheses.
class TrptBarcodeDataMatrix : public TrptBarcode2DBaseWithUnion
{
  public:
    TrptBarcodeDataMatrix();

    void Assign(const TrptBarcode2DBase &source) override;
    void SetText(const std::string &value) override;

    DatamatrixSymbolSize SymbolSize() const { return FSymbolSize; }
    void SetSymbolSize(DatamatrixSymbolSize value);
    DatamatrixEncoding Encoding() const { return FEncoding; }
    void SetEncoding(DatamatrixEncoding value);
    int CodePage() const { return FCodePage; }
    void SetCodePage(int value);
    int PixelSize() const { return FPixelWidth; }
    void SetPixelSize(int value) { FPixelWidth = FPixelHeight = value; }
    bool GS1Rule() const { return FGS1Rule; }
    void SetGS1Rule(bool value);

    // The last encoding's codewords as placed (empty after a failure).
    const std::vector<std::uint8_t> &Codewords() const { return FCodewords; }

    // Encodes the text with the current settings.
    void UpdateSymbol();

  protected:
    void EncodeAfterHold() override;

  private:
    DatamatrixSymbolSize FSymbolSize = DatamatrixSymbolSize::AutoSize;
    DatamatrixEncoding FEncoding = DatamatrixEncoding::Auto;
    int FCodePage = 437;
    bool FGS1Rule = false;
    std::vector<std::uint8_t> FCodewords;
};

} // namespace barcode
