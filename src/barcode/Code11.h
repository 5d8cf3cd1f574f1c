#pragma once

#include "barcode/LinearTypes.h"

// Code 11 (USD-8): digits and "-". With a check: C (weights 1 to 10 from the right, modulo 11) and,
// for texts longer than 8 characters, K (over the text and C, weights 1 to 9, modulo 11).
namespace barcode
{

LinearSymbol EncodeCode11(const LinearInput &input);

} // namespace barcode
