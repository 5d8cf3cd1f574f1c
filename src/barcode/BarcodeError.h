#pragma once

#include <stdexcept>

namespace barcode
{

// Raised by an encoder for input it cannot encode. what() is the English message that the barcode
// object shows in red in place of the symbol.
class BarcodeError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

} // namespace barcode
