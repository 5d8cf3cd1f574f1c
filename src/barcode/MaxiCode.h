#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// MaxiCode (ISO/IEC 16023): bytes over the five code sets with shifts, latches and numeric compression,
// a primary message of 10 data and 10 check codewords and a secondary message in two interleaved halves,
// laid out on 33 rows of 30 hexagonal modules around a bull's-eye of three rings.
namespace barcode
{

struct TMaxiPoint {
    double x = 0;
    double y = 0;
};

struct TMaxiEllipse {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// One encoding: codewords and the dark modules of the grid.
class TMaxiCodeImpl
{
  public:
    static constexpr int kRows = 33;
    static constexpr int kColumns = 30;
    static constexpr int kCodewords = 144;
    static constexpr int EllipceCount = 3;

    // Modes 2 and 3: 15 characters, the postal code (9 characters, space padded), the 3-digit country
    // code and the 3-digit class of service.
    const std::string &PrimaryData() const { return FPrimaryData; }
    void SetPrimaryData(std::string value) { FPrimaryData = std::move(value); }

    // Mode 2 or 3 (structured carrier message), 4 (standard), 5 (full error correction) or 6 (reader
    // programming). Raises BarcodeError "Input data too long" or "Invalid Primary String".
    void Encode(std::string_view inputBytes, int mode);

    int Mode() const { return FMode; } // mode 2 turns into 3 for a postal code that is not numeric
    const std::array<int, kCodewords> &Codewords() const { return codewords; }
    bool IsDark(int row, int column) const { return grid[row][column]; }

    int HexagonCount() const { return static_cast<int>(FHexagonCenter.size()); }
    // Centre of the module at row, column in grid units.
    static TMaxiPoint HexagonCenter(int row, int column);
    // Vertex index (0 to 5) of the hexagon around centre.
    static TMaxiPoint HexagonPointByIndex(TMaxiPoint center, int index);
    // Vertex j of dark module i.
    TMaxiPoint GetHexagonPoint(int i, int j) const;
    // The bull's-eye circles, largest first, in grid units.
    static TMaxiEllipse GetEllipseRect(int i);

  private:
    void ProcessText();
    void PrimaryCodewords(std::array<int, 10> &primary) const;

    std::string FPrimaryData;
    int FMode = 4;
    std::vector<TMaxiPoint> FHexagonCenter;
    std::array<int, kCodewords> codewords{};
    std::string_view source;
    int sourcelen = 0;
    std::array<int, kCodewords> Fset{};
    std::array<int, kCodewords> character{};
    std::array<std::array<bool, kColumns>, kRows> grid{};
};

// Modes 2 and 3 carry a postal code, a country code and a class of service in the primary message. A
// label gives them at the start of its text, in the structured carrier message form that readers
// return: an optional header "[)>" RS "01" GS and two digits, then the postal code (up to 9 digits in
// mode 2, up to 6 letters, digits or spaces in mode 3), the 3-digit country code and the 3-digit class
// of service, each followed by GS.
struct TMaxiCarrierMessage {
    std::string primary;   // TMaxiCodeImpl::PrimaryData
    std::string secondary; // the header, if any, and the rest of the text
    int mode = 2;          // 3 when a mode 2 postal code is not all digits
};
// Raises BarcodeError when the text does not start that way.
TMaxiCarrierMessage SplitCarrierMessage(std::string_view bytes, int mode);

// A raster of one bit a pixel: the painted symbol, 2.47 pixels a grid unit.
class TMaxiRaster
{
  public:
    TMaxiRaster() = default;
    TMaxiRaster(int width, int height)
        : width_(width), height_(height), black_(static_cast<size_t>(width * height))
    {
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsBlack(int x, int y) const { return black_[static_cast<size_t>(y * width_ + x)]; }
    void Set(int x, int y, bool black) { black_[static_cast<size_t>(y * width_ + x)] = black; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<bool> black_;
};

// Paints the dark modules as filled hexagons and the bull's-eye as three black rings on white.
TMaxiRaster PaintMaxiCode(const TMaxiCodeImpl &symbol);

} // namespace barcode
