#pragma once

#include "barcode/BarcodeColor.h"
#include "barcode/BarcodeText.h"
#include "barcode/LinearElements.h"
#include "barcode/LinearTypes.h"

#include <string>

// The linear barcode engine: the settings of one linear symbol (the properties a label object copies
// into it before drawing) and the symbol built from them. Drawing is in LinearBarcodeDrawing.h.
namespace barcode
{

class TrptBarcode
{
  public:
    // Copies every setting except AddChecksumWhenEmpty.
    void Assign(const TrptBarcode &source);

    TrptBarcodeText &BarcodeText() { return FBarcodeText; }
    const TrptBarcodeText &BarcodeText() const { return FBarcodeText; }

    double Angle() const { return FAngle; } // degrees, counter-clockwise
    void SetAngle(double value) { FAngle = value; }
    TColor Color() const { return FColor; } // spaces and text bands; clNone paints none
    void SetColor(TColor value) { FColor = value; }
    TColor ColorBar() const { return FColorBar; }
    void SetColorBar(TColor value) { FColorBar = value; }
    bool Checksum() const { return FCheckSum; }
    void SetChecksum(bool value) { FCheckSum = value; }
    TrptCheckSumMethod CheckSumMethod() const { return FCheckSumMethod; }
    void SetCheckSumMethod(TrptCheckSumMethod value) { FCheckSumMethod = value; }
    int Height() const { return FHeight; } // bar height, set by drawing
    void SetHeight(int value) { FHeight = value; }
    int Modul() const { return FModul; } // width of the narrowest element in drawing units
    void SetModul(int value) { FModul = value; }
    double Ratio() const { return FRatio; } // wide-to-narrow ratio
    void SetRatio(double value) { FRatio = value; }
    const std::string &Text() const { return FText; }
    void SetText(const std::string &value) { FText = value; }
    const std::string &TextSup() const { return FTextSup; }
    void SetTextSup(const std::string &value) { FTextSup = value; }
    TrptBarcodeType Typ() const { return FTyp; }
    // Also sets Modul: 3 for USPS Intelligent Mail, 1 for every other symbology.
    void SetTyp(TrptBarcodeType value);
    bool AddChecksumWhenEmpty() const { return FAddChecksumWhenEmpty; }
    void SetAddChecksumWhenEmpty(bool value) { FAddChecksumWhenEmpty = value; }

    // Clamps Ratio for the symbology, derives the width classes, checks numeric input and encodes
    // Text. Throws BarcodeError with the encoder's message. Text itself is kept as set, so building
    // again gives the same symbol; the text the encoder made is in the result.
    const LinearSymbol &BuildPattern();
    // The last symbol built.
    const LinearSymbol &Symbol() const { return FSymbol; }
    const TModules &Modules() const { return FModules; }
    // Width of the symbol in drawing units (2 + the element widths); builds it.
    int Width();
    // The text carries no data: it is empty, or only blanks for a numeric symbology (which trims them).
    // Such a text gets no symbol: a zero-filled or start-and-stop-only symbol would scan as a wrong code.
    bool HasNoData() const;

  private:
    TrptBarcodeText FBarcodeText;
    double FAngle = 0.0;
    TColor FColor = clWhite;
    TColor FColorBar = clBlack;
    bool FCheckSum = false;
    TrptCheckSumMethod FCheckSumMethod = csmModulo10;
    int FHeight = 0;
    int FModul = 1;
    double FRatio = 2.0;
    std::string FText;
    std::string FTextSup;
    TrptBarcodeType FTyp = bcCodeEAN13;
    TModules FModules{1, 2, 3, 4};
    bool FAddChecksumWhenEmpty = false;
    LinearSymbol FSymbol;
};

} // namespace barcode
