/*
 * Maps each character to its index in a character table, appends two check values, and joins the
 * width strings those indexes select between start and stop. The extended form first rewrites each
 * byte into table characters, then takes the same path.
 */
#include "barcode/Code93.h"

#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/LinearElements.h"
#include "barcode/code93_tables.inc"

#include <string_view>
#include <vector>

namespace barcode
{

namespace
{

using namespace code93_tables;

constexpr int kDataValues = 43; // values 43 to 46 are the shift characters
constexpr int kModulus = 47;    // of both check characters

// The original text serves only the error message, so extended input is reported as the caller
// wrote it, not as rewritten.
std::string Pattern(std::string_view text, bool shiftsAllowed, std::string_view original)
{
    const std::string_view characters(kCharacters, shiftsAllowed ? 47 : kDataValues);
    std::vector<int> values;
    values.reserve(text.size() + 2);
    for (char c : text) {
        const std::size_t value = characters.find(c);
        if (value == std::string_view::npos)
            throw BarcodeError("TrptBarcode:Code93 bad Data <" + std::string(original) + ">");
        values.push_back(static_cast<int>(value));
    }
    values.push_back(WrappingWeightCheck(values, kMaxWeightC, kModulus));
    // The first check value is already in the list, so this one covers it too; the order matters.
    values.push_back(WrappingWeightCheck(values, kMaxWeightK, kModulus));
    std::string widths = kStart;
    for (int value : values)
        widths += kWidths[value];
    widths += kStop;
    return WidthsToElements(widths);
}

} // namespace

LinearSymbol EncodeCode93(const LinearInput &input)
{
    return {Pattern(input.text, false, input.text), input.text, input.text};
}

LinearSymbol EncodeCode93Extended(const LinearInput &input)
{
    std::string replaced;
    for (char c : input.text) {
        // Where char is signed, byte 200 would be -56, pass the range test and index before the
        // table.
        const unsigned char code = static_cast<unsigned char>(c);
        if (code >= 128)
            throw BarcodeError("TrptBarcode:Code93 bad Data <" + input.text + ">");
        replaced += kFullAscii[code];
    }
    return {Pattern(replaced, true, input.text), input.text, input.text};
}

} // namespace barcode
