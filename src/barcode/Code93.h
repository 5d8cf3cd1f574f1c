#pragma once

#include "barcode/LinearTypes.h"

// Code 93 (ANSI/AIM BC5) and its Full ASCII form, always with both check characters C and K.
namespace barcode
{

// Digits, upper-case letters, space and "-.$/+%"; anything else raises
// "TrptBarcode:Code93 bad Data <text>".
LinearSymbol EncodeCode93(const LinearInput &input);
// Codes 0 to 127, each written with the shift characters of Full ASCII where needed.
LinearSymbol EncodeCode93Extended(const LinearInput &input);

} // namespace barcode
