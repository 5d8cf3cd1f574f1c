/*
 * Turns a whole number into a string of bar and space widths, one bar for each binary digit of the
 * number plus one after its leading one.
 */
#include "barcode/Pharmacode.h"

#include "barcode/BarcodeError.h"

#include <charconv>

namespace barcode
{

LinearSymbol EncodePharmacode(const LinearInput &input)
{
    const std::string &text = input.text;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > 131070)
        throw BarcodeError("Only integer value from 1 to 131 070 is allowed.");
    // The bits of value + 1 below its leading one, most significant first: 1 = wide bar, 0 = narrow.
    const unsigned long n = static_cast<unsigned long>(value) + 1;
    int top = 0;
    while ((n >> (top + 1)) != 0)
        ++top;
    // Value 5 gives n = 6, binary 110, so top is 2; bits 1 and 0 are read and the pattern becomes
    // "715".
    std::string pattern;
    for (int bit = top - 1; bit >= 0; --bit) {
        pattern += ((n >> bit) & 1) ? '7' : '5';
        pattern += '1';
    }
    pattern.pop_back();
    return {pattern, text, text};
}

} // namespace barcode
