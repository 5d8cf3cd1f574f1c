/*
 * Writes hexadecimal text as a Plessey pattern: start, four bits a digit, optional check bits,
 * stop. The pass that adds a digit's bars also collects its bits, which CheckBits needs once the
 * text is complete.
 */
#include "barcode/Plessey.h"

#include "barcode/BarcodeError.h"
#include "barcode/msi_plessey_tables.inc"

#include <string_view>
#include <vector>

namespace barcode
{

namespace
{

using namespace msi_plessey_tables;

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::vector<int> CheckBits(const std::vector<int> &dataBits)
{
    // Division modulo 2: the eight added zeros make room for the remainder, and each set data bit
    // has the generator XORed in from its position on.
    std::vector<int> bits = dataBits;
    bits.resize(dataBits.size() + 8, 0);
    for (std::size_t i = 0; i < dataBits.size(); ++i)
        if (bits[i])
            for (std::size_t k = 0; k < std::size(kPlesseyGenerator); ++k)
                bits[i + k] ^= kPlesseyGenerator[k];
    return {bits.end() - 8, bits.end()};
}

} // namespace

LinearSymbol EncodePlessey(const LinearInput &input)
{
    std::string pattern = kPlesseyStart;
    std::vector<int> dataBits;
    for (char c : input.text) {
        const std::size_t value = kHexDigits.find(c);
        if (value == std::string_view::npos)
            throw BarcodeError("Only 0-9 and A-F.");
        pattern += kPlesseyDigits[value];
        // 'A' is 10, so it adds 0, 1, 0, 1.
        for (int bit = 0; bit < 4; ++bit)
            dataBits.push_back(static_cast<int>((value >> bit) & 1));
    }
    if (input.checksum)
        for (int bit : CheckBits(dataBits))
            pattern += bit ? kPlesseyBit1 : kPlesseyBit0;
    return {pattern + kPlesseyStop, input.text, input.text};
}

} // namespace barcode
