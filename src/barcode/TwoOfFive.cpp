/*
 * Builds the element patterns of the 2 of 5 symbols from one table of five flags per digit. In a
 * pattern "5" and "6" are a narrow and a wide bar, "0" and "1" a narrow and a wide space. The
 * encoders check the text before they look up flags, and ITF-14 reuses the interleaved body.
 */
#include "barcode/TwoOfFive.h"

#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/two_of_five_tables.inc"

namespace barcode
{

namespace
{

using namespace two_of_five_tables;

constexpr const char *kOnlyDigits = "Only numbers are allowed";

// Indexes the table without a range check, so the digit must be "0" to "9".
const char *Flags(char digit)
{
    return kDigitFlags[digit - '0'];
}

} // namespace

std::string Interleaved2of5Body(std::string_view digits)
{
    std::string pattern = kInterleavedStart;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char *bars = Flags(digits[i]);
        const char *spaces = Flags(digits[i + 1]);
        // Bar flags 00110 with space flags 10001 give 5150606051.
        for (int k = 0; k < 5; ++k) {
            pattern += bars[k] == '1' ? '6' : '5';
            pattern += spaces[k] == '1' ? '1' : '0';
        }
    }
    return pattern + kInterleavedStop;
}

LinearSymbol EncodeInterleaved2of5(const LinearInput &input)
{
    RequireDigits(input.text, kOnlyDigits);
    std::string digits = input.text;
    if (input.checksum && input.checkSumMethod == csmModulo10) {
        // The padding makes the count odd here, so that the check digit completes the last pair:
        // 1234 becomes 01234, six digits with its check digit.
        if (digits.size() % 2 == 0)
            digits = "0" + digits;
        digits = Modulo10CheckDigit(digits);
    }
    if (digits.size() % 2 != 0)
        digits = "0" + digits;
    return {Interleaved2of5Body(digits), digits, digits};
}

LinearSymbol EncodeIndustrial2of5(const LinearInput &input)
{
    RequireDigits(input.text, kOnlyDigits);
    std::string pattern = kIndustrialStart;
    for (char digit : input.text)
        for (const char *flag = Flags(digit); *flag; ++flag)
            pattern += *flag == '1' ? "60" : "50";
    return {pattern + kIndustrialStop, input.text, input.text};
}

LinearSymbol EncodeMatrix2of5(const LinearInput &input)
{
    RequireDigits(input.text, kOnlyDigits);
    std::string pattern = kMatrixStart;
    for (char digit : input.text) {
        const char *flags = Flags(digit);
        // Even positions are bars and odd ones spaces: flags 00110 give 50615, and the narrow
        // space added below parts the digit from the next bar.
        for (int k = 0; k < 5; ++k)
            pattern += static_cast<char>((k % 2 == 0 ? '5' : '0') + (flags[k] - '0'));
        pattern += '0';
    }
    return {pattern + kMatrixStop, input.text, input.text};
}

LinearSymbol EncodeItf14(const LinearInput &input)
{
    const std::string &text = input.text;
    // The length comes first so that text[0] exists; 14 digits also fill seven whole pairs, so the
    // body drops none.
    if (text.size() != 14)
        throw BarcodeError("The length should be 14");
    if (text[0] < '1' || text[0] > '8')
        throw BarcodeError("The first character must be 1-8");
    RequireDigits(text, "Only numbers are required");
    RequireModulo10Check(text, "Invalid check digit (ITF-14)");
    return {"33333" + Interleaved2of5Body(text) + "33333", text, text};
}

} // namespace barcode
