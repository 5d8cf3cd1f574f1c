#include "barcode/PostNet.h"

#include "barcode/CheckDigits.h"
#include "barcode/postnet_tables.inc"

namespace barcode
{

LinearSymbol EncodePostNet(const LinearInput &input)
{
    RequireDigits(input.text, "Only numbers are allowed");
    // The check digit is the operator's to type: the checksum setting adds nothing here.
    std::string pattern = "51";
    for (char digit : input.text)
        pattern += postnet_tables::kDigits[digit - '0'];
    return {pattern + "5", input.text, input.text};
}

} // namespace barcode
