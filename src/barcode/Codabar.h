#pragma once

#include "barcode/LinearTypes.h"

// Codabar (EN 798): digits and "-$:/.+" between a start and a stop character. "&A;" to "&D;" at the
// beginning or end of the text choose them (default A and B); A to D inside the data are an error.
namespace barcode
{

LinearSymbol EncodeCodabar(const LinearInput &input);

} // namespace barcode
