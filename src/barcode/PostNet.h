#pragma once

#include "barcode/LinearTypes.h"

// USPS POSTNET: digits as full and half bars between two frame bars. The text carries its own check
// digit (the one that makes the digit sum a multiple of 10); none is ever appended.
namespace barcode
{

LinearSymbol EncodePostNet(const LinearInput &input);

} // namespace barcode
