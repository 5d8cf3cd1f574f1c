/*
 * Builds the Code 11 bar pattern in one pass over the text, collecting the character values on the
 * way for the optional check characters. A "0" element separates neighbouring characters; the
 * closing start/stop pattern has none after it.
 */
#include "barcode/Code11.h"

#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/code11_tables.inc"

#include <vector>

namespace barcode
{

namespace
{

using namespace code11_tables;

const Character &Find(char c)
{
    for (const Character &character : kCharacters)
        if (character.ch == c)
            return character;
    throw BarcodeError("only \"0-9\" and \"-\" characters are possible");
}

} // namespace

LinearSymbol EncodeCode11(const LinearInput &input)
{
    std::vector<int> values;
    std::string pattern = std::string(kStartStop) + "0";
    for (char c : input.text) {
        const Character &character = Find(c);
        values.push_back(character.value);
        pattern += character.elements;
        pattern += '0';
    }
    if (input.checksum) {
        std::vector<int> checks{WrappingWeightCheck(values, kMaxWeightC, kModulus)};
        // C joins the values before K is computed, so K counts it with weight 1. Eight characters
        // get C alone, nine get both.
        if (input.text.size() > 8) {
            values.push_back(checks.front());
            checks.push_back(WrappingWeightCheck(values, kMaxWeightK, kModulus));
        }
        for (int check : checks) {
            // The check value serves as a row index, so row n of the table must hold value n.
            pattern += kCharacters[check].elements;
            pattern += '0';
        }
    }
    return {pattern + kStartStop, input.text, input.text};
}

} // namespace barcode
