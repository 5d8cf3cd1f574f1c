#include "barcode/PostNet.h"

#include "barcode/CheckDigits.h"
#include "barcode/postnet_tables.inc"

namespace barcode
{

LinearSymbol EncodePostNet(const LinearInput &input)
{
    RequireDigits(input.text, "Only numbers are allowed");
    std::string digits = input.text;
    if (input.checksum) {
        int sum = 0;
        for (char digit : digits)
            sum += digit - '0';
        digits += static_cast<char>('0' + (10 - sum % 10) % 10);
    }
    std::string pattern = "51";
    for (char digit : digits)
        pattern += postnet_tables::kDigits[digit - '0'];
    return {pattern + "5", digits, digits};
}

} // namespace barcode
