#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// GS1 DataBar Expanded (ISO/IEC 24724): element strings written as "(AI)data(AI)data" become the
// element widths of the one-row symbol, or the module rows of the stacked symbol.
namespace barcode
{

// The mark that stands for FNC1 in the reduced data string.
inline constexpr char kDatabarFnc1 = '\x1D';

// Result of one encoding.
struct TBaseDatabar {
    static constexpr int kMaxElements = 235;

    // Widths in modules of the one-row symbol: space, bar, space, ... from element 0; unused entries 0.
    std::array<int, kMaxElements> elements{};
    int data_chars = 0; // data symbol characters, the check character not counted

    // Stacked symbol only: module rows, widest row, per row 1 for a separator row and 0 for a data row,
    // and the modules [row][column] (true = dark).
    int rows = 0;
    int width = 0;
    std::vector<int> row_height;
    std::vector<std::vector<bool>> symbol;

    // Finder patterns (blocks) of the symbol: (data_chars + 1) / 2 rounded up.
    int FinderCount() const { return (data_chars + 2) / 2; }
    // Elements in use: guards, the check character, the data characters and the finders.
    int ElementCount() const { return 5 * FinderCount() + 8 * (data_chars + 1) + 4; }
};

// Encodes the text (UTF-8) as a one-row symbol, or when stacked as a stacked symbol of `columns`
// blocks a row. Raises BarcodeError with the reason when the text cannot be encoded.
TBaseDatabar EncodeDatabar(std::string_view text, bool stacked, int columns);

// The one-row symbol of the GS1 text bytes.
TBaseDatabar BuildExpanded(std::string_view bytes);

// Cuts the one-row symbol of the bytes into rows of `columns` blocks, with separator rows between.
TBaseDatabar BuildExpandedStacked(std::string_view bytes, int columns);

// Checks the GS1 text and returns the reduced data: AI digits and data of every element string,
// with kDatabarFnc1 where a separator is needed.
std::string VerifyGS1Text(std::string_view bytes);

// Appends the encodation method field and the data bits of the reduced data to `binary` (which holds
// the linkage bit), padded to whole 12-bit symbol characters.
void BuildBinaryString(std::string_view reduced, std::string &binary);

// Widths of the four odd or four even elements of one symbol character half (value within its group).
std::array<int, 4> DatabarWidths(int value, int modules, int widest, bool noNarrow);

} // namespace barcode
