#pragma once

#include "barcode/LinearTypes.h"

// USPS POSTNET: digits as full and half bars between two frame bars. With a check the digit that
// makes the digit sum a multiple of 10 is appended.
namespace barcode
{

LinearSymbol EncodePostNet(const LinearInput &input);

} // namespace barcode
