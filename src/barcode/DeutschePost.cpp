/*
 * Turns an Identcode or Leitcode number into an Interleaved 2 of 5 symbol. Both encoders first
 * complete or verify the check digit, then use that one digit string for the bars and for the
 * grouped readable text.
 */
#include "barcode/DeutschePost.h"

#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/TwoOfFive.h"

#include <initializer_list>
#include <string>

namespace barcode
{

namespace
{

// Weights run 4, 9, 4, ... from the left. 12345678901 sums to 284, so the digit is 6; the outer %
// 10 turns a 10 into 0 when the sum ends in 0.
char CheckDigit(std::string_view digits)
{
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 4 : 9);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The number with its check digit: computed for `length` digits, recomputed with checksum for one
// more, otherwise the caller's, which must be right.
std::string WithCheckDigit(const LinearInput &input, std::size_t length, const char *lengthError,
                           const char *checkError)
{
    const std::string digits = RemoveCharacters(input.text, ". ");
    RequireDigits(digits, "Only numbers are allowed");
    if (digits.size() > length + 1)
        throw BarcodeError(lengthError);
    if (digits.size() == length + 1 && !input.checksum) {
        if (CheckDigit(std::string_view(digits).substr(0, length)) != digits.back())
            throw BarcodeError(checkError);
        return digits;
    }
    // Reached with a missing check digit or with checksum set; in the second case substr cuts the
    // caller's check digit off before a new one is computed.
    const std::string number = PadDigits(digits.substr(0, length), static_cast<int>(length), false);
    return number + CheckDigit(number);
}

// Inserts each (position, character) in turn; positions count from 1 in the text as it stands.
std::string Grouped(std::string text, std::initializer_list<std::pair<std::size_t, char>> inserts)
{
    for (const auto &[position, character] : inserts)
        text.insert(position - 1, 1, character);
    return text;
}

} // namespace

LinearSymbol EncodeIdentcode(const LinearInput &input)
{
    const std::string digits = WithCheckDigit(input, 11, "Identcode: 11 digits and the check digit at most",
                                              "Invalid check digit (Identcode)");
    // Each position allows for the characters inserted before it: 123456789016 becomes 12.345
    // 678.901 6. The 12 digits are an even count, which Interleaved 2 of 5 needs because it
    // encodes pairs.
    return {Interleaved2of5Body(digits), digits, Grouped(digits, {{3, '.'}, {7, ' '}, {11, '.'}, {15, ' '}})};
}

LinearSymbol EncodeLeitcode(const LinearInput &input)
{
    const std::string digits = WithCheckDigit(input, 13, "Leitcode: 13 digits and the check digit at most",
                                              "Invalid check digit (Leitcode)");
    return {Interleaved2of5Body(digits), digits,
            Grouped(digits, {{6, '.'}, {7, ' '}, {11, '.'}, {12, ' '}, {16, '.'}, {17, ' '}, {20, ' '}})};
}

} // namespace barcode
