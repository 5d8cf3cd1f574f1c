/*
 * Turns text into a Code 39 bar pattern. Both encoders go through Pattern, which frames the
 * characters with the start/stop pattern and adds the check character; the extended form first
 * rewrites each character through kFullAscii.
 */
#include "barcode/Code39.h"

#include "barcode/BarcodeError.h"
#include "barcode/code39_tables.inc"

namespace barcode
{

namespace
{

using namespace code39_tables;

// The start/stop row is the one marked by a negative value. Find skips such rows, so data cannot
// produce that pattern.
const Character &StartStop()
{
    for (const Character &character : kCharacters)
        if (character.value < 0)
            return character;
    throw BarcodeError("TrptBarcode: internal Error");
}

const Character *Find(char c)
{
    for (const Character &character : kCharacters)
        if (character.ch == c && character.value >= 0)
            return &character;
    return nullptr;
}

std::string Pattern(std::string_view text, bool checksum)
{
    const Character &startStop = StartStop();
    std::string pattern = std::string(startStop.elements) + "0";
    int sum = 0;
    for (char c : text) {
        const Character *character = Find(c);
        if (character == nullptr)
            throw BarcodeError(std::string("Code 39 cannot encode the character \"") + c + "\"");
        sum += character->value;
        pattern += character->elements;
        pattern += '0';
    }
    if (checksum) {
        // Looks the check character up by value, not by row position: values 40 and 5 sum to 45,
        // so the row with value 2 is appended.
        for (const Character &character : kCharacters)
            if (character.value == sum % 43)
                pattern += std::string(character.elements) + "0";
    }
    return pattern + startStop.elements;
}

} // namespace

LinearSymbol EncodeCode39(const LinearInput &input)
{
    return {Pattern(input.text, input.checksum), input.text, input.text};
}

LinearSymbol EncodeCode39Extended(const LinearInput &input)
{
    std::string replaced;
    for (char c : input.text) {
        // Without the unsigned cast, a signed char above 127 would be negative, pass the range
        // test and index outside the table.
        const unsigned char code = static_cast<unsigned char>(c);
        if (code >= 128)
            throw BarcodeError("Code 39 Extended cannot encode characters above code 127");
        replaced += kFullAscii[code];
    }
    // The check covers the rewritten characters, while the returned texts stay as entered.
    return {Pattern(replaced, input.checksum), input.text, input.text};
}

} // namespace barcode
