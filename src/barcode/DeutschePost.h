#pragma once

#include "barcode/LinearTypes.h"

// Deutsche Post Identcode (11 digits) and Leitcode (13 digits), each with its check digit (weights 4
// and 9) as Interleaved 2 of 5. Dots and blanks in the text are ignored; a shorter number is
// zero-filled on the left. The human-readable text is grouped the Deutsche Post way.
namespace barcode
{

LinearSymbol EncodeIdentcode(const LinearInput &input);
LinearSymbol EncodeLeitcode(const LinearInput &input);

} // namespace barcode
