#pragma once

#include "barcode/Barcode2DBase.h"
#include "barcode/BooleanMatrix.h"

#include <string>
#include <string_view>
#include <vector>

// PDF417 (ISO/IEC 15438): the text's bytes are split into text, numeric and byte segments, compacted
// into codewords, sized into rows and columns at an error-correction level, protected by Reed-Solomon
// codewords over GF(929), and drawn row by row with the start and stop patterns and row indicators.
// An optional Macro PDF417 control block marks the symbol as one segment of a larger file.
namespace barcode
{

enum class PDF417CompactionMode { AutoCompaction = 0, TextComp = 1, Numeric = 2, Binary = 3 };

// LevelN asks for 2^(N+1) error-correction codewords.
enum class PDF417ErrorCorrection {
    AutoCorr = 0,
    Level0 = 1,
    Level1 = 2,
    Level2 = 3,
    Level3 = 4,
    Level4 = 5,
    Level5 = 6,
    Level6 = 7,
    Level7 = 8,
    Level8 = 9,
};

struct PDF417Macro {
    bool MacroPDF = false;
    int SegmentIndex = 0; // 1 .. 99999
    std::string FileID;   // 1 to 30 digits, read in triplets below 900
    bool LastSegment = false;
    std::string FileName; // optional fields: empty or 0 for none
    int SegmentCount = 0;
    std::string Sender;
    std::string Addressee;
};

struct PDF417Options {
    PDF417CompactionMode CompactionMode = PDF417CompactionMode::AutoCompaction;
    PDF417ErrorCorrection ErrorCorrection = PDF417ErrorCorrection::AutoCorr;
    int Columns = 0; // data columns; with Rows both non-zero they fix the shape
    int Rows = 0;
    double AspectRatio = 0.5; // otherwise the shape follows this ratio (clamped to 0.001 .. 1000)
    int PixelWidth = 2;       // module size, for the row height in the aspect ratio
    int PixelHeight = 8;
    int Eci = -1; // an ECI designator written before the data, -1 for none
    PDF417Macro Macro;
};

struct PDF417Symbol {
    int Columns = 0; // data columns
    int Rows = 0;
    int ErrorLevel = 0;
    std::vector<int> Codewords; // length descriptor, data, pads, then the error-correction codewords
    double AspectRatio = 0.5;   // the ratio as clamped
    T2DBooleanArray Matrix;     // 17 x columns + 69 modules a row
};

// Encodes the bytes; throws BarcodeError with the system's messages.
PDF417Symbol EncodePDF417(std::string_view bytes, const PDF417Options &options = {});

class TrptBarcodePDF417;

class TrptMacroRequiredFields
{
  public:
    int SegmentIndex() const;
    void SetSegmentIndex(int value);
    const std::string &FileID() const;
    void SetFileID(const std::string &value);
    bool LastSegment() const;
    void SetLastSegment(bool value);
    void Assign(const TrptMacroRequiredFields &source);

  private:
    friend class TrptMacroInfo;
    explicit TrptMacroRequiredFields(class TrptMacroInfo *macroInfo) : FMacroInfo(macroInfo) {}
    TrptMacroInfo *FMacroInfo;
};

class TrptMacroOptionalFields
{
  public:
    const std::string &FileName() const;
    void SetFileName(const std::string &value);
    int SegmentCount() const;
    void SetSegmentCount(int value);
    const std::string &Sender() const;
    void SetSender(const std::string &value);
    const std::string &Addressee() const;
    void SetAddressee(const std::string &value);
    void Assign(const TrptMacroOptionalFields &source);

  private:
    friend class TrptMacroInfo;
    explicit TrptMacroOptionalFields(class TrptMacroInfo *macroInfo) : FMacroInfo(macroInfo) {}
    TrptMacroInfo *FMacroInfo;
};

// The Macro PDF417 settings of a symbol; every change re-encodes the symbol.
class TrptMacroInfo
{
  public:
    explicit TrptMacroInfo(TrptBarcodePDF417 *owner)
        : FBarcodePDF417(owner), FRequiredFields(this), FOptionalFields(this)
    {
    }
    TrptMacroInfo(const TrptMacroInfo &) = delete;
    TrptMacroInfo &operator=(const TrptMacroInfo &) = delete;

    bool MacroPDF() const { return FValues.MacroPDF; }
    void SetMacroPDF(bool value);
    TrptMacroRequiredFields &RequiredFields() { return FRequiredFields; }
    TrptMacroOptionalFields &OptionalFields() { return FOptionalFields; }
    const PDF417Macro &Values() const { return FValues; }
    void Assign(const TrptMacroInfo &source);
    void UpdateBarcode();

  private:
    friend class TrptMacroRequiredFields;
    friend class TrptMacroOptionalFields;
    template <typename T> void Change(T &field, const T &value);

    TrptBarcodePDF417 *FBarcodePDF417;
    PDF417Macro FValues;
    TrptMacroRequiredFields FRequiredFields;
    TrptMacroOptionalFields FOptionalFields;
};

// The PDF417 object of a label. Text is converted to CodePage (65001 UTF-8, 0 the system's code page);
// text the code page cannot carry goes as UTF-8 under ECI 26.
class TrptBarcodePDF417 : public TrptBarcode2DBaseWithUnion
{
  public:
    TrptBarcodePDF417();

    void Assign(const TrptBarcode2DBase &source) override;
    void SetText(const std::string &value) override;

    double AspectRatio() const { return FAspectRatio; }
    void SetAspectRatio(double value);
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    int Rows() const { return FRows; }
    void SetRows(int value);
    PDF417ErrorCorrection ErrorCorrection() const { return FErrorCorrection; }
    void SetErrorCorrection(PDF417ErrorCorrection value);
    int CodePage() const { return FCodePage; }
    void SetCodePage(int value);
    PDF417CompactionMode CompactionMode() const { return FCompactionMode; }
    void SetCompactionMode(PDF417CompactionMode value);
    TrptMacroInfo &MacroInfo() { return FMacroInfo; }

    // The last encoding: codewords and error level (empty after a failure).
    const std::vector<int> &Codewords() const { return FCodewords; }
    int ErrorLevel() const { return FErrorLevel; }

    // Encodes the text with the current settings.
    void UpdateSymbol();

  protected:
    void EncodeAfterHold() override;

  private:
    int FRows = 0;
    int FColumns = 0;
    PDF417ErrorCorrection FErrorCorrection = PDF417ErrorCorrection::AutoCorr;
    PDF417CompactionMode FCompactionMode = PDF417CompactionMode::AutoCompaction;
    double FAspectRatio = 0.5;
    int FCodePage = 437;
    TrptMacroInfo FMacroInfo{this};
    std::vector<int> FCodewords;
    int FErrorLevel = 0;
};

} // namespace barcode
