#pragma once

#include "barcode/LinearTypes.h"

#include <string>
#include <string_view>

// USPS Intelligent Mail (4-state customer barcode, USPS-B-3200).
namespace barcode
{

// The 65 bars of a tracking code (20 digits, the second 0 to 4) with an optional routing code of 5, 9
// or 11 digits; blanks, "-" and "." are ignored. One letter per bar from left to right: "A" ascender,
// "D" descender, "F" full bar, "T" tracker. Empty when the input is not valid.
std::string UspsImbBars(std::string_view text);

// The bars as elements: a leading narrow space, then each bar followed by a narrow space. Invalid
// input raises an error like the other symbologies.
LinearSymbol EncodeUspsIntelligentMail(const LinearInput &input);

} // namespace barcode
