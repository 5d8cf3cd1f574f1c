#pragma once

#include "barcode/BitArray.h"

#include <cstdint>
#include <string>
#include <vector>

// Layout of a QR Code Model 2 symbol (versions 1 to 40): function patterns, format and version
// information, the code-word bit stream under a data mask, and the four penalty rules by which a mask is
// chosen. X is the column, Y the row, both from the top-left corner; the matrix has 4V + 17 modules a side.
namespace barcode
{

enum class TQRErrorLevels { ecL, ecM, ecQ, ecH };

struct TErrorCorrectionLevel {
    int Bits = 1;    // the two format-information bits of the level
    int Ordinal = 0; // its index in a version's block table (L, M, Q, H)

    static TErrorCorrectionLevel For(TQRErrorLevels level);
    bool operator==(const TErrorCorrectionLevel &) const = default;
};

// Cells hold 0 (light), 1 (dark) or 255 (not yet placed).
class TByteMatrix
{
  public:
    TByteMatrix() = default;
    TByteMatrix(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void Clear(std::uint8_t value);
    // The cell; an empty cell reads -1.
    int Get(int x, int y) const
    {
        const std::uint8_t cell = bytes_[Index(x, y)];
        return cell == 255 ? -1 : cell;
    }
    void SetBoolean(int x, int y, bool value) { bytes_[Index(x, y)] = value ? 1 : 0; }
    void SetInteger(int x, int y, int value) { bytes_[Index(x, y)] = static_cast<std::uint8_t>(value); }
    // Row y, the cells of columns 0 .. Width-1.
    const std::uint8_t *Row(int y) const { return bytes_.data() + Index(0, y); }
    // Diagnostic summary: a capital letter per row, A + (sum of the row's cells) mod 26.
    std::string Hash() const;

    bool operator==(const TByteMatrix &) const = default;

  private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// Fills matrix (already 4V + 17 square) with the complete symbol. The bit stream holds the version's
// code words; missing bits (remainder bits) are 0 before masking. A mask of -1 leaves the data unmasked.
void BuildMatrix(const TBitArray &dataBits, TErrorCorrectionLevel level, int version, int maskPattern,
                 TByteMatrix &matrix);

// True when the mask inverts the data module at (x, y); any mask outside 0 to 7 inverts every module.
bool GetDataMaskBit(int maskPattern, int x, int y);

// The penalty rules over a finished matrix (function patterns included) and their sum.
int MaskPenaltyRule1(const TByteMatrix &matrix); // runs of 5 or more
int MaskPenaltyRule2(const TByteMatrix &matrix); // 2 x 2 blocks
int MaskPenaltyRule3(const TByteMatrix &matrix); // finder-like 1:1:3:1:1 patterns with 4 light modules
int MaskPenaltyRule4(const TByteMatrix &matrix); // dark share away from 50 %
int MaskPenalty(const TByteMatrix &matrix);

// Builds the symbol with each mask into matrix and returns the mask of the lowest penalty (the lowest
// number on a tie); matrix is left holding the symbol with that mask.
int PickMaskPattern(const TBitArray &dataBits, TErrorCorrectionLevel level, int version, TByteMatrix &matrix);

} // namespace barcode
