#pragma once

#include "barcode/LinearTypes.h"

namespace barcode
{

// Encodes the input with the encoder of the type (one file per symbology).
LinearSymbol EncodeLinear(TrptBarcodeType type, const LinearInput &input);

} // namespace barcode
