/*
 * Encodes the EAN and UPC family as strings of element characters, one character for each bar or
 * space. Numbers are first checked, zero-filled and given or tested for their check digit; the
 * full-size symbols share FullNumber and EanPattern for this. UPC-E takes its check digit from the
 * expanded UPC-A number, and the add-ons use a checksum only to pick a parity row. A parity row
 * says which digit table encodes each digit, so it carries information that has no bars of its
 * own.
 */
#include "barcode/EanUpc.h"

#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/ean_upc_tables.inc"

namespace barcode
{

namespace
{

using namespace ean_upc_tables;

constexpr const char *kGuard = "505";
constexpr const char *kCentre = "05050";

// The full number (data digits and check digit) of a symbology with `length` digits.
std::string FullNumber(const LinearInput &input, std::size_t length, const char *lengthError,
                       const char *checkError)
{
    RequireDigits(input.text, "Only numbers are allowed");
    const std::size_t dataLength = length - 1;
    if (input.checksum) {
        // Cutting to the data length drops a check digit the caller supplied, so it is recomputed
        // instead of verified.
        const std::string data =
            PadDigits(input.text.substr(0, dataLength), static_cast<int>(dataLength), false);
        return Modulo10CheckDigit(data);
    }
    if (input.text.size() > length)
        throw BarcodeError(lengthError);
    // For EAN-8, 1234567 is taken as seven data digits and becomes 12345670. Without the flag the
    // same text is filled to 01234567 and its last digit is tested as the check digit, which
    // fails.
    if (input.text.size() < length && input.addChecksumWhenEmpty)
        return Modulo10CheckDigit(PadDigits(input.text, static_cast<int>(dataLength), false));
    std::string digits = PadDigits(input.text, static_cast<int>(length), false);
    RequireModulo10Check(digits, checkError);
    return digits;
}

// Only 'G' selects set B; every other letter falls to set A. The digit must already be known to be
// '0' to '9', since it indexes the table directly.
std::string_view DigitIn(char set, char digit)
{
    return (set == 'G' ? kSetB : kSetA)[digit - '0'];
}

// Guard, the left digits (in the sets the parity row names, all set A without one), centre, the right
// digits in set C, guard: written straight into one buffer, labels encode thousands of these.
std::string EanPattern(std::string_view left, const char *parity, std::string_view right)
{
    std::string pattern;
    // The two guards and the centre take 3 + 3 + 5 = 11 characters, and each digit takes 4
    // elements.
    pattern.reserve(11 + 4 * (left.size() + right.size()));
    pattern += kGuard;
    for (std::size_t i = 0; i < left.size(); ++i)
        pattern += parity ? DigitIn(parity[i], left[i]) : kSetA[left[i] - '0'];
    pattern += kCentre;
    for (char digit : right)
        pattern += kSetC[digit - '0'];
    pattern += kGuard;
    return pattern;
}

} // namespace

LinearSymbol EncodeEan8(const LinearInput &input)
{
    std::string digits = FullNumber(input, 8, "Invalid Text len (EAN8)", "Invalid check digit (EAN8)");
    std::string pattern =
        EanPattern(std::string_view(digits).substr(0, 4), nullptr, std::string_view(digits).substr(4));
    return {std::move(pattern), digits, digits};
}

LinearSymbol EncodeEan13(const LinearInput &input)
{
    std::string digits = FullNumber(input, 13, "Invalid Text len (EAN13)", "Invalid check digit (EAN13)");
    // The first digit gets no bars: it only chooses the parity row for the next six. The last six,
    // check digit included, go to the right half.
    std::string pattern = EanPattern(std::string_view(digits).substr(1, 6), kEan13FirstDigit[digits[0] - '0'],
                                     std::string_view(digits).substr(7));
    return {std::move(pattern), digits, digits};
}

LinearSymbol EncodeUpcA(const LinearInput &input)
{
    std::string digits = FullNumber(input, 12, "Invalid Text len (UPC-A)", "Invalid check digit (UPC-A)");
    std::string pattern =
        EanPattern(std::string_view(digits).substr(0, 6), nullptr, std::string_view(digits).substr(6));
    return {std::move(pattern), digits, digits};
}

// Undoes the zero suppression of UPC-E; the sixth digit tells where the zeros were removed. Each
// branch yields 11 digits, the length the check digit calculation expects.
std::string ExpandUpcE(char numberSystem, std::string_view d)
{
    std::string upcA(1, numberSystem);
    switch (d[5]) {
    case '0':
    case '1':
    case '2':
        // With number system 0, 123450 gives 0 12 0 0000 345: the sixth digit itself returns as
        // the third digit of the manufacturer part.
        upcA += std::string(d.substr(0, 2)) + d[5] + "0000" + std::string(d.substr(2, 3));
        break;
    case '3':
        // 123453 gives 0 123 00000 45; the 3 is only a marker and is not part of the result.
        upcA += std::string(d.substr(0, 3)) + "00000" + std::string(d.substr(3, 2));
        break;
    case '4':
        // 123454 gives 0 1234 00000 5, again without the marker.
        upcA += std::string(d.substr(0, 4)) + "00000" + d[4];
        break;
    default:
        // For 5 to 9 the sixth digit is data as well: 123457 gives 0 12345 0000 7.
        upcA += std::string(d.substr(0, 5)) + "0000" + d[5];
        break;
    }
    return upcA;
}

LinearSymbol EncodeUpcE(TrptBarcodeType type, const LinearInput &input)
{
    RequireDigits(input.text, "Only numbers are allowed");
    // Six digits and a check digit are the most that fit; with checksum set a longer text is cut
    // to six digits below.
    if (input.text.size() > 7 && !input.checksum)
        throw BarcodeError("Invalid Text len (UPC-E)");
    const char numberSystem = type == bcCodeUPC_E1 ? '1' : '0';
    const auto checkOf = [numberSystem](std::string_view six) {
        return static_cast<char>('0' + Modulo10Digit(ExpandUpcE(numberSystem, six)));
    };
    std::string digits;
    char check;
    if (input.checksum || (input.text.size() < 7 && input.addChecksumWhenEmpty)) {
        const std::string six = PadDigits(input.text.substr(0, 6), 6, false);
        check = checkOf(six);
        digits = six + check;
    } else { // the seventh digit is the caller's, and the bars carry it
        digits = PadDigits(input.text, 7, false);
        check = checkOf(std::string_view(digits).substr(0, 6));
        if (digits[6] != check)
            throw BarcodeError("Invalid check digit (UPC-E)");
    }
    // The parity row follows the computed check digit; number system 1 swaps the sets.
    const char *parity = (type == bcCodeUPC_E1 ? kUpcENumberSystem1 : kUpcENumberSystem0)[check - '0'];
    std::string pattern = kGuard;
    for (int i = 0; i < 6; ++i)
        pattern += DigitIn(parity[i], digits[i]);
    // UPC-E has no centre guard and no right half, and closes with its own six-element end guard.
    return {pattern + "050505", digits, digits};
}

LinearSymbol EncodeUpcSupplement(TrptBarcodeType type, const LinearInput &input)
{
    RequireDigits(input.text, "Only numbers are allowed");
    const std::size_t length = type == bcCodeUPC_Supp2 ? 2 : 5;
    if (input.text.size() > length)
        throw BarcodeError(length == 2 ? "Invalid Text len (UPC Supp2)" : "Invalid Text len (UPC Supp5)");
    // An add-on has no check digit place: it is always filled on the left.
    const std::string digits = PadDigits(input.text, static_cast<int>(length), false);
    const char *parity;
    if (length == 2) {
        // The value modulo 4 selects the parity row: 53 uses row 1.
        parity = kEan2[((digits[0] - '0') * 10 + (digits[1] - '0')) % 4];
    } else {
        int sum = 0;
        // Weights 3 and 9 alternate from the left. 12345 gives 3 + 18 + 9 + 36 + 15 = 81, so row 1
        // is used; the sum appears nowhere in the text.
        for (std::size_t i = 0; i < digits.size(); ++i)
            sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 9);
        parity = kEan5[sum % 10];
    }
    // An add-on has its own start guard, a two-element separator between digits and no end guard.
    std::string pattern = "506";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0)
            pattern += "05";
        pattern += DigitIn(parity[i], digits[i]);
    }
    return {pattern, digits, digits};
}

} // namespace barcode
