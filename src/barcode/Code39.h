#pragma once

#include "barcode/LinearTypes.h"

// Code 39 (ISO/IEC 16388) and its Full ASCII form. The optional check character is the modulo 43
// sum of the character values.
namespace barcode
{

// Digits, upper-case letters, space and "-.$/+%"; anything else is an error.
LinearSymbol EncodeCode39(const LinearInput &input);
// Codes 0 to 127, each written as its Full ASCII pair of Code 39 characters.
LinearSymbol EncodeCode39Extended(const LinearInput &input);

} // namespace barcode
