#pragma once

#include "barcode/BarcodeError.h"
#include "barcode/BitArray.h"
#include "barcode/BooleanMatrix.h"
#include "barcode/QRMatrix.h"

#include <cstdint>
#include <string>
#include <vector>

// The QR Code encoder (Model 2, versions 1 to 40, levels L, M, Q, H). A text is encoded in one mode for
// the whole of it (numeric, alphanumeric, byte or Kanji), or as a chain of byte segments each announced
// by an ECI designator. ECI markers in a text, "&ECI" followed by two digits and ";" (e.g. "&ECI26;"),
// switch the character set of the following segment.
namespace barcode
{

enum class TQRCodeEncoding {
    qrAuto = 0,         // the mode follows the text; ECI markers and a code page are honoured
    qrNumeric = 1,      // digits only
    qrAlphanumeric = 2, // 0-9, A-Z, space and $ % * + - . / :
    qrISO88591 = 3,     // byte mode, one byte per character below U+0100
    qrUTF8NoBOM = 4,    // byte mode, UTF-8
    qrUTF8BOM = 5,      // byte mode, EF BB BF and UTF-8
    qrShift_JIS = 6,    // Kanji mode when the whole text is double-byte Shift JIS, else byte mode in it
};

enum class TMode {
    qmTerminator,
    qmNumeric,
    qmAlphanumeric,
    qmStructuredAppend,
    qmByte,
    qmECI,
    qmKanji,
    qmFNC1FirstPosition,
    qmFNC1SecondPosition,
    qmHanzi,
};

struct QREncodeOptions {
    TQRCodeEncoding Encoding = TQRCodeEncoding::qrAuto;
    TQRErrorLevels Level = TQRErrorLevels::ecL;
    int CodePage = 0; // under qrAuto, non-zero starts an ECI chain in this code page
    bool GS1 = false; // the text is GS1 data, AIs in parentheses (FNC1 in first position)
    int Version = 0;  // 0: the smallest version that holds the data
    int Mask = -1;    // -1: the mask of the lowest penalty
};

struct QRSymbol {
    int Version = 0;
    int Mask = 0;
    TMode Mode = TMode::qmByte;
    std::vector<std::uint8_t> DataCodewords;  // after padding, before error correction
    std::vector<std::uint8_t> FinalCodewords; // interleaved data and check words
    TByteMatrix Matrix;
};

// Encodes the UTF-8 text; throws BarcodeError when no symbol can carry it as asked.
QRSymbol EncodeQR(const std::string &text, const QREncodeOptions &options = {});

// The matrix as dark modules, [column][row].
T2DBooleanArray ToBooleanArray(const TByteMatrix &matrix);

// Alphanumeric value of a character, -1 when it has none.
int AlphanumericValue(char32_t c);

// ECI numbers and Windows code pages of the characters sets QR readers know.
int EciToCodePage(int eci);      // the system's 8-bit code page for an ECI not listed
int CodePageToEci(int codePage); // 3 (ISO-8859-1) for a code page not listed

// Holds the QR settings of a label object and the module matrix of the last encoding. Every setter that
// changes the symbol encodes again at once and throws BarcodeError when that fails; after a failure the
// matrix is empty, and setting the same data again encodes (and fails) again.
class TQRCodeGenerator
{
  public:
    const std::string &Data() const { return FData; }
    void SetData(const std::string &value);
    TQRCodeEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TQRCodeEncoding value);
    TQRErrorLevels ErrorLevels() const { return FErrorLevels; }
    void SetErrorLevels(TQRErrorLevels value); // always encodes again
    int QuietZone() const { return FQuietZone; }
    void SetQuietZone(int value); // light modules a side, 0 to 100; other values are ignored
    int CodePage() const { return FCodePage; }
    void SetCodePage(int value);
    bool GS1Rule() const { return FGS1Rule; }
    void SetGS1Rule(bool value);

    // Modules a side including the quiet zone on both sides; 0 when there is no symbol.
    int Rows() const { return FRows; }
    int Columns() const { return FColumns; }
    // The symbol without its quiet zone, [column][row].
    const T2DBooleanArray &Elements() const { return FElements; }
    bool GetIsBlack(int row, int column) const;
    // The message of the last failed encoding, empty after a success.
    const std::string &LastError() const { return FLastError; }

    // Encodes the current settings again.
    void Regenerate();
    // While deferred, the setters only store their value and note the change, for one encoding with all of
    // them by RegenerateIfChanged.
    void SetDeferred(bool deferred) { FDeferred = deferred; }
    void RegenerateIfChanged();

  private:
    std::string FData;
    int FRows = 0;
    int FColumns = 0;
    TQRCodeEncoding FEncoding = TQRCodeEncoding::qrAuto;
    int FQuietZone = 4;
    TQRErrorLevels FErrorLevels = TQRErrorLevels::ecL;
    int FCodePage = 0;
    bool FGS1Rule = false;
    T2DBooleanArray FElements;
    std::string FLastError;
    bool FDeferred = false;
    bool FChanged = false;

    // A setter's value is stored: encodes now, or notes it while deferred.
    void Changed();
};

} // namespace barcode
