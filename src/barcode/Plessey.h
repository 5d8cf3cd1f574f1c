#pragma once

#include "barcode/LinearTypes.h"

// Plessey: hexadecimal digits "0123456789ABCDEF", four bits each, least significant first. With a
// check the eight bits of the cyclic check (generator x^8+x^7+x^6+x^5+x^3+1) follow the data.
namespace barcode
{

LinearSymbol EncodePlessey(const LinearInput &input);

} // namespace barcode
