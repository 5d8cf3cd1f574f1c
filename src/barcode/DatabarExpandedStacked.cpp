#include "barcode/BarcodeError.h"
#include "barcode/DatabarExpanded.h"

#include <algorithm>
#include <cstdint>

// GS1 DataBar Expanded Stacked: the one-row symbol cut into rows of blocks (a character, a finder
// pattern and a mirrored character, 49 modules), with three separator rows between data rows.
namespace barcode
{

namespace
{

constexpr int kBlockElements = 21;
constexpr int kHalfBlockElements = 13; // the last block of an odd symbol character count

struct StackedRow {
    std::vector<int> elements;
    std::vector<int> finderStarts; // first module of each finder pattern, left to right
    bool leftToRight = true;
};

// The elements of block `index` in reading order; a half block is padded with empty elements where
// its second character would stand.
std::vector<int> BlockElements(const TBaseDatabar &symbol, int index)
{
    const int blocks = symbol.FinderCount();
    const bool half = index == blocks - 1 && (symbol.data_chars + 1) % 2 == 1;
    const auto first = symbol.elements.begin() + 2 + kBlockElements * index;
    std::vector<int> elements(first, first + (half ? kHalfBlockElements : kBlockElements));
    elements.resize(kBlockElements, 0);
    return elements;
}

// Module rows of a data row: colours alternate from the first element.
std::vector<bool> Modules(const std::vector<int> &elements, bool startDark, size_t width)
{
    std::vector<bool> modules;
    bool dark = startDark;
    for (int w : elements) {
        modules.insert(modules.end(), w, dark);
        dark = !dark;
    }
    modules.resize(std::max(modules.size(), width), false);
    return modules;
}

// The separator next to a data row: the inverse of the data row between the guards, with light and
// dark modules alternating where the finder patterns have wide spaces.
std::vector<bool> Separator(const std::vector<bool> &data, int rowLength, const StackedRow &row)
{
    std::vector<bool> separator(data.size(), false);
    for (int m = 4; m < rowLength - 4; ++m)
        separator[m] = !data[m];
    // Over a finder pattern, each light module that follows a light one in reading direction turns
    // the separator module above or below it light when its predecessor there is dark.
    for (int finderStart : row.finderStarts) {
        if (row.leftToRight) {
            for (int m = finderStart; m < finderStart + 15; ++m)
                if (!data[m - 1] && !data[m] && separator[m - 1])
                    separator[m] = false;
        } else {
            for (int m = finderStart + 14; m >= finderStart; --m)
                if (!data[m + 1] && !data[m] && separator[m + 1])
                    separator[m] = false;
        }
    }
    return separator;
}

} // namespace

TBaseDatabar BuildExpandedStacked(std::string_view bytes, int columns)
{
    if (columns < 1)
        throw BarcodeError("Columns must be at least 1");
    TBaseDatabar result = BuildExpanded(bytes);
    const std::int64_t c = columns;
    const int blocks = result.FinderCount();
    const int dataRows = static_cast<int>((blocks + c - 1) / c);
    const size_t matrixWidth = 102 * static_cast<size_t>(std::min<std::int64_t>(c, blocks));
    result.rows = 4 * dataRows - 3;
    result.row_height.assign(result.rows, 0);
    result.symbol.assign(result.rows, std::vector<bool>(matrixWidth, false));
    result.width = 0;

    int nextBlock = 0;
    for (int r = 1; r <= dataRows; ++r) {
        const bool lastRow = r == dataRows;
        const bool partial = lastRow && r * c != blocks;
        const int rowBlocks = static_cast<int>(std::min<std::int64_t>(c, blocks - nextBlock));
        StackedRow row;
        row.leftToRight = c % 2 == 1 || r % 2 == 1 || (partial && (r * c - blocks) % 2 == 1);
        // An even last row with an odd block count runs left to right behind a wider first space.
        const bool specialRow = lastRow && r % 2 == 0 && c % 2 == 0 && partial && rowBlocks % 2 == 1;

        row.elements = {specialRow ? 2 : 1, 1};
        for (int n = 0; n < rowBlocks; ++n) {
            const int block = row.leftToRight ? nextBlock + n : nextBlock + rowBlocks - n - 1;
            std::vector<int> elements = BlockElements(result, block);
            if (!row.leftToRight)
                std::reverse(elements.begin(), elements.end());
            // The finder follows the character that comes first in the row (empty in a reversed half block).
            int moduleStart = 0;
            for (int w : row.elements)
                moduleStart += w;
            for (int i = 0; i < 8; ++i)
                moduleStart += elements[i];
            row.finderStarts.push_back(moduleStart);
            row.elements.insert(row.elements.end(), elements.begin(), elements.end());
        }
        nextBlock += rowBlocks;
        row.elements.push_back(1);
        row.elements.push_back(1);

        int rowLength = 0;
        for (int w : row.elements)
            rowLength += w;
        result.width = std::max(result.width, rowLength);
        const bool startDark = r % 2 == 0 && !specialRow;
        const std::vector<bool> data = Modules(row.elements, startDark, matrixWidth);
        const int dataRow = 4 * (r - 1);
        result.symbol[dataRow] = data;

        if (r > 1) {
            std::vector<bool> &alternating = result.symbol[dataRow - 2];
            for (std::int64_t m = 5; m < 49 * c && m < static_cast<std::int64_t>(matrixWidth); m += 2)
                alternating[m] = true;
            result.symbol[dataRow - 1] = Separator(data, rowLength, row);
            result.row_height[dataRow - 2] = result.row_height[dataRow - 1] = 1;
        }
        if (r < dataRows) {
            result.symbol[dataRow + 1] = Separator(data, rowLength, row);
            result.row_height[dataRow + 1] = 1;
        }
    }
    return result;
}

} // namespace barcode
