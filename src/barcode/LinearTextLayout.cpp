/*
 * Splits the human-readable line into groups and places each one. EAN/UPC groups sit at fixed
 * module positions, ITF-14 is spread around its centre with gaps, and the other types get one
 * centred group. Text is measured only through the callback, so the layout needs no font or
 * canvas.
 */
#include "barcode/LinearTextLayout.h"

namespace barcode
{

namespace
{

// Text wider than the symbol gets a negative x and sticks out on both sides: width 100 with a text
// of 110 gives -5.
TextGroup Centred(const std::string &text, int symbolWidth, int fillTo, const TextWidthFunction &textWidth)
{
    return {text, (symbolWidth - textWidth(text)) / 2, true, 0, fillTo};
}

// "12345678912343" is cut into 1, 23, 45678, 91234 and 3. For a full width of 140 the gap is 7,
// and in a symbol of 300 the first group starts at (300 - 140 - 4 * 7) / 2 = 66. Nothing is
// cleared under these groups.
std::vector<TextGroup> Itf14Groups(const std::string &text, int symbolWidth,
                                   const TextWidthFunction &textWidth)
{
    static constexpr std::size_t kBreaks[] = {0, 1, 3, 8, 13, 14};
    const int fullWidth = textWidth(text);
    const int gap = static_cast<int>(fullWidth * 0.05 + 0.5);
    std::vector<TextGroup> groups;
    int x = (symbolWidth - fullWidth - 4 * gap) / 2;
    for (std::size_t i = 0; i + 1 < std::size(kBreaks) && kBreaks[i] < text.size(); ++i) {
        std::string part = text.substr(kBreaks[i], kBreaks[i + 1] - kBreaks[i]);
        // Measured before part is moved into the group.
        const int width = textWidth(part);
        groups.push_back({std::move(part), x, false, 0, 0});
        x += width + gap;
    }
    return groups;
}

} // namespace

std::vector<TextGroup> HumanTextGroups(TrptBarcodeType type, const std::string &text, int symbolWidth,
                                       int modul, const TextWidthFunction &textWidth)
{
    // Positions in modules from where the bars start.
    const auto at = [modul](int modules) { return 1 + modules * modul; };
    // substr throws std::out_of_range when first lies beyond the end, so the EAN/UPC cases need
    // the full text with its check digit.
    const auto digits = [&text](std::size_t first, std::size_t count) { return text.substr(first, count); };
    const auto group = [](std::string part, int x, int fillTo) {
        return TextGroup{std::move(part), x, true, x, fillTo};
    };

    switch (type) {
    case bcCode_ITF_14:
        return Itf14Groups(text, symbolWidth, textWidth);
    case bcCodeEAN8:
        return {group(digits(0, 4), at(3), at(31)), group(digits(4, 4), at(35), at(64))};
    case bcCodeEAN13:
        return {group(digits(0, 1), at(-8), at(-3)), group(digits(1, 6), at(3), at(45)),
                group(digits(7, 6), at(49), at(92))};
    // The first and last digits stand outside the bars. Clearing starts at module 10 and ends at
    // 84, which leaves the bars of those two digits at full length.
    case bcCodeUPC_A:
        return {group(digits(0, 1), at(-8), at(-3)), group(digits(1, 5), at(10), at(45)),
                group(digits(6, 5), at(49), at(84)), group(digits(11, 1), at(97), at(104))};
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
        return {group(digits(0, 6), at(3), at(45)), group(digits(6, 1), at(53), at(60))};
    case bcCodeCodabar:
    case bcCode128:
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
    case bcGS1Code128:
        return {Centred(text, symbolWidth, symbolWidth - 1, textWidth)};
    default:
        return {Centred(text, symbolWidth, symbolWidth - 2, textWidth)};
    }
}

} // namespace barcode
