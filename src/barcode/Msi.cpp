/*
 * Builds an MSI bar pattern by joining the start pattern, one table entry a digit and the stop
 * pattern, with an optional Luhn digit.
 */
#include "barcode/Msi.h"

#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/msi_plessey_tables.inc"

namespace barcode
{

namespace
{

char LuhnCheckDigit(std::string_view digits)
{
    // For "1234" the sum is 8 + 3 + 4 + 1 = 16, so the check digit is 4.
    int sum = 0;
    bool doubled = true; // the rightmost digit is doubled
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int value = *it - '0';
        if (doubled)
            value = value * 2 > 9 ? value * 2 - 9 : value * 2;
        sum += value;
        doubled = !doubled;
    }
    // The outer % 10 turns 10 into 0 when the sum ends in 0.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

} // namespace

LinearSymbol EncodeMsi(const LinearInput &input)
{
    // Each character indexes kMsiDigits below, so non-digits must be refused first.
    RequireDigits(input.text, "Only numbers are allowed");
    if (input.text.empty())
        throw BarcodeError("MSI needs at least one digit");
    std::string digits = input.text;
    if (input.checksum)
        digits += LuhnCheckDigit(digits);
    std::string pattern = msi_plessey_tables::kMsiStart;
    for (char digit : digits)
        pattern += msi_plessey_tables::kMsiDigits[digit - '0'];
    return {pattern + msi_plessey_tables::kMsiStop, digits, digits};
}

} // namespace barcode
