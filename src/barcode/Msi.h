#pragma once

#include "barcode/LinearTypes.h"

// MSI (modified Plessey): digits, each as four bits; the optional check digit is the modulo 10
// (Luhn) digit, doubling from the rightmost digit.
namespace barcode
{

LinearSymbol EncodeMsi(const LinearInput &input);

} // namespace barcode
