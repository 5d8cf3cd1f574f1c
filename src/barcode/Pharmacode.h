#pragma once

#include "barcode/LinearTypes.h"

// Pharmacode (one track, Laetus): an integer 1 to 131070 as narrow and wide bars.
namespace barcode
{

LinearSymbol EncodePharmacode(const LinearInput &input);

} // namespace barcode
