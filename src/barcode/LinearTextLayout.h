#pragma once

#include "barcode/LinearTypes.h"

#include <functional>
#include <string>
#include <vector>

// Where the human-readable line of a linear symbol stands: one or more groups of text, each with the
// stretch of the text band that is cleared under it. Positions are in drawing units of the unturned
// symbol, the bars starting at x = 1; EAN/UPC digits outside the bars stand in margins that the label
// object keeps free.
namespace barcode
{

struct TextGroup {
    std::string text;
    int x = 0;        // left edge of the text
    bool fill = true; // clear the band from fillFrom to fillTo with the background colour
    int fillFrom = 0;
    int fillTo = 0;
};

// Width of a text in drawing units, in the font of the line.
using TextWidthFunction = std::function<int(const std::string &)>;

std::vector<TextGroup> HumanTextGroups(TrptBarcodeType type, const std::string &text, int symbolWidth,
                                       int modul, const TextWidthFunction &textWidth);

} // namespace barcode
