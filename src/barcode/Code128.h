#pragma once

#include "barcode/LinearTypes.h"

#include <string>
#include <string_view>

// Code 128 (ISO/IEC 15417) for bcCode128, bcCode128A/B/C, bcCodeEAN128, bcCodeEAN128A/B/C and
// bcGS1Code128. Texts may hold control sequences: "&A;", "&B;", "&C;" select a code set, "&S;"
// shifts between A and B for one character, "&1;" to "&4;" are FNC1 to FNC4 ("&FNC1;" is read as
// "&1;"); the middle character is matched without regard to case.
namespace barcode
{

// The text without "&A;", "&B;", "&C;" and "&S;", and with `withFunctions` also without "&1;" to
// "&4;".
std::string StripControls(std::string_view text, bool withFunctions);

// The automatic code set choice: the text with the code set selections and shifts that encode it
// (runs of four or more digits, when five or more characters remain, in code set C).
std::string SplitSubsets(std::string_view text);

// Encodes the text; throws BarcodeError("Invalid Barcode") for a character its code set cannot
// carry, an odd digit left in code set C or a GS1 text that does not parse, and a message naming the
// limit for a text of more than 4 096 characters.
LinearSymbol EncodeCode128(TrptBarcodeType type, const LinearInput &input);

} // namespace barcode
