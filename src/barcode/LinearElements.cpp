/*
 * Maps the characters of a pattern string to element widths and kinds. MakeModules turns a module
 * width and a ratio into four widths, and ElementWidth and PatternWidth pick from these through
 * one lookup table built at compile time, so both accept the same alphabet. WidthsToElements
 * produces such patterns from strings of module counts.
 */
#include "barcode/LinearElements.h"

#include "barcode/BarcodeError.h"
#include "barcode/BarcodeMath.h"

#include <algorithm>

namespace barcode
{

namespace
{

bool HasExactModuleWidths(TrptBarcodeType type)
{
    switch (type) {
    case bcCode128:
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
    case bcGS1Code128:
    case bcCode93:
    case bcCode93Extended:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
        return true;
    default:
        return false;
    }
}

} // namespace

// EAN/UPC types are clamped here too, but MakeModules then ignores their ratio. MakeModules does
// no clamping of its own, so for narrow/wide symbologies this has to run first.
double ClampRatio(TrptBarcodeType type, double ratio)
{
    switch (type) {
    case bcCode_2_5_matrix:
        return std::clamp(ratio, 2.25, 3.0);
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode_ITF_14:
    case bcCode39:
    case bcCode39Extended:
    case bcCodeCodabar:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
    case bcDeutsche_Post_Identcode:
    case bcDeutsche_Post_Leitcode:
        return std::clamp(ratio, 2.0, 3.0);
    default:
        return ratio;
    }
}

TModules MakeModules(TrptBarcodeType type, int modul, double ratio)
{
    if (HasExactModuleWidths(type))
        return {modul, 2 * modul, 3 * modul, 4 * modul};
    // With modul 2 and ratio 2.5 the wide element is 5 and the result is {2, 5, 7, 10}: 5 * 3 / 2
    // is an integer division and drops the half.
    const int wide = RoundHalfEven(modul * ratio);
    return {modul, wide, wide * 3 / 2, wide * 2};
}

namespace
{

struct ElementCode {
    int widthClass = -1; // -1: not an element
    ElementKind kind = ElementKind::Space;
};

// Entries not set below keep class -1, which is how the readers recognise a character outside the
// alphabet.
constexpr std::array<ElementCode, 256> MakeElementCodes()
{
    std::array<ElementCode, 256> codes{};
    for (int k = 0; k < 4; ++k) {
        codes['0' + k] = {k, ElementKind::Space};
        codes['5' + k] = {k, ElementKind::Bar};
        codes['A' + k] = {k, ElementKind::HalfBar};
    }
    codes['F'] = {0, ElementKind::Tracker};
    codes['G'] = {0, ElementKind::Ascender};
    codes['H'] = {0, ElementKind::Descender};
    return codes;
}

constexpr std::array<ElementCode, 256> kElementCodes = MakeElementCodes();

} // namespace

Element ElementWidth(char element, const TModules &modules)
{
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    const ElementCode &code = kElementCodes[static_cast<unsigned char>(element)];
    if (code.widthClass < 0)
        throw BarcodeError("TrptBarcode: internal Error");
    return {modules[code.widthClass], code.kind};
}

int PatternWidth(std::string_view pattern, const TModules &modules)
{
    int width = 2;
    for (char element : pattern) {
        const int widthClass = kElementCodes[static_cast<unsigned char>(element)].widthClass;
        if (widthClass < 0)
            throw BarcodeError("TrptBarcode: internal Error");
        width += modules[widthClass];
    }
    return width;
}

// "2112" becomes "6051": even positions count up from '5' (bars), odd ones from '0' (spaces). The
// digits are not checked, so they must be '1' to '4'.
std::string WidthsToElements(std::string_view widths)
{
    std::string elements;
    elements.reserve(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i)
        elements += static_cast<char>((i % 2 == 0 ? '5' : '0') + (widths[i] - '1'));
    return elements;
}

} // namespace barcode
