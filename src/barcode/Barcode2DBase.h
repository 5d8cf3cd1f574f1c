#pragma once

#include "barcode/Barcode2DCanvas.h"
#include "barcode/BarcodeColor.h"
#include "barcode/BarcodeText.h"
#include "barcode/BooleanMatrix.h"

#include <cstdint>
#include <string>
#include <vector>

// The base of every two-dimensional (and scaled stacked) barcode of a label: it holds the data text,
// the module geometry, the human-readable lines, colours, rotation and zoom, and draws the symbol onto a
// TrptBarcodeCanvas. A symbology only turns the text into modules (see the encoder contract below).
//
// Lengths are report pixels (device pixels at zoom 1 and scale 1) unless said otherwise. Rotation is laid
// out for exactly 0, 90, 180 and 270 degrees counter-clockwise.
//
// Contract of a symbology class:
//  1. derive from TrptBarcode2DBaseWithUnion (module matrix) or TrptBarcode2DBaseWithOutUnion (bit
//     image); set its defaults in the constructor and copy its settings in Assign (inherited first);
//  2. a matrix symbology overrides SetText: call the base setter, clear the error text, encode; on
//     failure put the message into the error text and clear the symbol; finally set FWidth and FHeight to
//     the symbol's columns and rows and call T2DBooleanArrayToVectorPrimitives (or fill FImage);
//  3. a scaled symbology (bars whose height follows the object) returns true from IsScaled, overrides
//     RebuildSymbol and adds its bars with FVectorPrimitivesAdd using FHeight rows;
//  4. it may override the Width and Height getters and Draw2DBarcode (drawing the base first).
namespace barcode
{

class TrptBarcode2DBase
{
  public:
    TrptBarcode2DBase();
    virtual ~TrptBarcode2DBase() = default;
    TrptBarcode2DBase(const TrptBarcode2DBase &) = delete;
    TrptBarcode2DBase &operator=(const TrptBarcode2DBase &) = delete;

    // Copies the shared settings field by field (no re-encoding); not the symbol size.
    virtual void Assign(const TrptBarcode2DBase &source);

    // Scaled symbologies rebuild their drawing here: reencode true encodes text again, false only
    // rebuilds the rectangles for the current FHeight.
    virtual void RebuildSymbol(const std::string &text, bool reencode);

    // While a hold stands, a setting that changes the symbol is only stored; the release of the last hold
    // encodes the text once with every setting. Reading a template sets a dozen settings one by one, and
    // encoding after each would cost a dozen encodings an object. The symbol, its size and the error text
    // are those of the last encoding until the release.
    void HoldEncoding();
    void ReleaseEncoding();

    bool ShowText() const { return FShowText; }
    virtual void SetShowText(bool value);
    int Rotation() const { return FRotation; }
    virtual void SetRotation(int value);
    const std::string &Text() const { return FText; } // UTF-8
    virtual void SetText(const std::string &value);
    const std::string &TextSup() const { return FTextSup; }
    void SetTextSup(const std::string &value) { FTextSup = value; }
    double Zoom() const { return FZoom; }
    virtual void SetZoom(double value);
    bool FontScaled() const { return FFontScaled; }
    virtual void SetFontScaled(bool value);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor value);
    TColor ColorBar() const { return FColorBar; }
    virtual void SetColorBar(TColor value);
    const std::string &ErrorText() const { return FErrorText; }
    virtual void SetErrorText(const std::string &value);
    int PixelWidth() const { return FPixelWidth; }
    void SetPixelWidth(int value) { FPixelWidth = value; }
    int PixelHeight() const { return FPixelHeight; }
    void SetPixelHeight(int value) { FPixelHeight = value; }
    int QuietZone() const { return FQuietZone; } // pixels on every side
    void SetQuietZone(int value) { FQuietZone = value; }

    TrptBarcodeText &BarcodeText() { return FBarcodeText; }
    const TrptBarcodeText &BarcodeText() const { return FBarcodeText; }
    TrptFont &Font() { return FBarcodeText.TextSettings.Font; }

    // Symbol columns and rows (modules).
    int SymbolColumns() const { return FWidth; }
    int SymbolRows() const { return FHeight; }

    // Size in pixels at zoom 1, text lines included in the height.
    virtual int Width();
    virtual int Height();
    // Scaled symbologies only: the object height from which the rows are derived.
    virtual void SetHeight(int value);
    int GetRotatedWidth();
    int GetRotatedHeigh();

    // Height of the main text line band: 0 with ShowText off.
    virtual int GetFooterHeight() const;
    // Draws the text lines and the modules with the symbol's top-left corner (before rotation) at (x, y)
    // in device pixels; scalex, scaley convert report pixels to device pixels.
    virtual void Draw2DBarcode(TrptBarcodeCanvas &g, double scalex, double scaley, int x, int y);
    virtual bool IsScaled() const { return false; }

    // Fills the rectangle as a polygon with the canvas's brush.
    static void FillRect(TrptBarcodeCanvas &canvas, const TrptRect &rect);

  protected:
    // For a symbology's setters, in place of encoding: true when the symbol is to be encoded now; under a
    // hold it notes that the symbol is out of date and returns false.
    bool EncodeNow();
    // Encodes the text with the current settings, as the symbology's setters do; run by the release of a
    // hold. Scaled symbologies rebuild their symbol; a matrix symbology overrides it.
    virtual void EncodeAfterHold();

    virtual void InternalDraw(TrptBarcodeCanvas &canvas, double scalex, double scaley, int x, int y,
                              int footerHeight, int dx, int dy, int paddingX, int paddingY, double kx,
                              double ky);
    // The device rectangle of a block of w x h modules at column c, row r, as InternalDraw places it.
    TrptRect ModuleRect(int c, int r, int w, int h, int x, int y, int footerHeight, int dx, int dy,
                        int paddingX, int paddingY, double kx, double ky) const;

    TrptBarcodeText FBarcodeText;
    int FHeight = 0; // rows (modules)
    int FWidth = 0;  // columns (modules); bits per row for the bit image
    int FPixelWidth = 2;
    int FPixelHeight = 2;
    bool FShowText = true;
    int FRotation = 0;
    std::string FText = "12345678";
    std::string FTextSup;
    double FZoom = 1.0;
    bool FFontScaled = true;
    TColor FColor = clWhite;
    TColor FColorBar = clBlack;
    std::string FErrorText;
    int FQuietZone = 0;
    int FOriginalHeight = 0;

  private:
    int FEncodingHolds = 0;
    bool FEncodingPending = false;
    // An error text set under a hold after the last change of a setting stands over the encoding's, as it
    // would had each change been encoded at once.
    bool FErrorTextSetLast = false;

    struct TextLine {
        const std::string *text;
        const TrptFont *font;
    };
    void DrawTextLine(TrptBarcodeCanvas &g, const TextLine &line, int xoff, int yoff, double scaley,
                      int symbolWidth, int symbolHeight, int qx, int qy, int &footer);
};

// A module of the union list: a rectangle of modules (columns and rows include the module quiet zone).
struct TrptModuleRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TrptModuleRect &) const = default;
};

// Symbologies that hand over a module matrix: dark modules are merged into rectangles, the rest are
// single dots.
class TrptBarcode2DBaseWithUnion : public TrptBarcode2DBase
{
  public:
    const std::vector<TrptModuleRect> &VectorPrimitives() const { return FVectorPrimitives; }
    // Single dark modules: column DotsR[i], row DotsL[i].
    const std::vector<int> &GetDotsR() const { return DotsR; }
    const std::vector<int> &GetDotsL() const { return DotsL; }

    void FVectorPrimitivesAdd(int left, int top, int width, int height);
    void ClearFigures();
    // Places the matrix in a work grid of columns x rows modules with quietZone light modules on every
    // side, then covers its dark modules greedily with the largest all-dark rectangles (area 2 or more;
    // on equal areas the leftmost, then topmost, then narrowest) and keeps the rest as dots.
    void T2DBooleanArrayToVectorPrimitives(const T2DBooleanArray &matrix, int columns, int rows,
                                           int quietZone);

  protected:
    void InternalDraw(TrptBarcodeCanvas &canvas, double scalex, double scaley, int x, int y, int footerHeight,
                      int dx, int dy, int paddingX, int paddingY, double kx, double ky) override;

    std::vector<TrptModuleRect> FVectorPrimitives;
    std::vector<int> DotsR;
    std::vector<int> DotsL;
};

// Symbologies that fill a packed bit image: FHeight rows of (FWidth + 7) / 8 bytes, bit 7 of a row's
// first byte is column 0, a set bit is a dark module.
class TrptBarcode2DBaseWithOutUnion : public TrptBarcode2DBase
{
  public:
    const std::vector<std::uint8_t> &Image() const { return FImage; }

  protected:
    void InternalDraw(TrptBarcodeCanvas &canvas, double scalex, double scaley, int x, int y, int footerHeight,
                      int dx, int dy, int paddingX, int paddingY, double kx, double ky) override;

    std::vector<std::uint8_t> FImage;
};

} // namespace barcode
