#pragma once

#include "barcode/BitArray.h"
#include "barcode/BooleanMatrix.h"

#include <string_view>
#include <vector>

// Aztec Code (ISO/IEC 24778): bytes to the bit stream of the five character modes, to codewords with
// Reed-Solomon check words, to the square module matrix of the smallest compact or full-range symbol
// that keeps the requested share of error correction.
namespace barcode
{

// The shortest bit stream of the bytes over the Upper, Lower, Digit, Mixed and Punct modes with their
// shifts and latches and binary shift for the bytes no mode holds.
class THighLevelEncoder
{
  public:
    explicit THighLevelEncoder(std::string_view text) : FText(text) {}
    TBitArray Encode() const;

  private:
    std::string_view FText;
};

// The bits in words of wordSize bits, with no word all ones or all zeros: such a word takes wordSize - 1
// bits and a complementing last bit. Bits past the end count as ones.
std::vector<int> StuffBits(const TBitArray &bits, int wordSize);

// One Aztec encoding.
class TEncoder
{
  public:
    // The symbol of the bytes with at least minEccPercent of the data bits (and 11 more) as error
    // correction. Raises BarcodeError "Data too large for an Aztec code" when 32 full-range layers do not
    // hold them, and for a negative percentage.
    static TEncoder Encode(std::string_view data, int minEccPercent);

    int MatrixSize() const { return FMatrixSize; }
    bool Compact() const { return FCompact; }
    int Layers() const { return FLayers; }
    int CodeWords() const { return FCodeWords; } // data words in the symbol
    bool GetMatrix(int x, int y) const { return FMatrix.Get(x, y); }
    // Indexed [x][y]: x the column, y the row; true for a dark module.
    const T2DBooleanArray &Matrix() const { return FMatrix; }

  private:
    TEncoder() = default;

    int FMatrixSize = 0;
    T2DBooleanArray FMatrix;
    bool FCompact = false;
    int FLayers = 0;
    int FCodeWords = 0;
};

} // namespace barcode
