#pragma once

#include "barcode/LinearTypes.h"

#include <string>
#include <string_view>

// The 2 of 5 family (ISO/IEC 16390 and the industrial and matrix variants) and ITF-14.
namespace barcode
{

// Interleaved 2 of 5: digits in pairs, the first in the bars, the second in the spaces. With a check
// digit the text is padded to an even length with a leading "0" first; without, an odd text gets one.
LinearSymbol EncodeInterleaved2of5(const LinearInput &input);
// Industrial 2 of 5: every digit in five bars.
LinearSymbol EncodeIndustrial2of5(const LinearInput &input);
// Matrix 2 of 5: every digit in three bars and two spaces.
LinearSymbol EncodeMatrix2of5(const LinearInput &input);
// ITF-14 (GS1): 14 digits, the first 1 to 8, as Interleaved 2 of 5 between wide quiet zones. The
// 14th digit is the caller's check digit.
LinearSymbol EncodeItf14(const LinearInput &input);

// Start, the whole digit pairs of the text and stop of Interleaved 2 of 5 (an odd last digit is left
// out).
std::string Interleaved2of5Body(std::string_view digits);

} // namespace barcode
