/*
 * Packs a tracking and a routing code into one large number and spreads it over 65 four-state
 * bars. UspsImbBars computes a check sequence over the number, splits it into ten codewords, turns
 * these into 13-bit characters and reads each bar from two character bits.
 * EncodeUspsIntelligentMail then maps the bar letters to drawing elements and turns an empty
 * result into an error.
 */
#include "barcode/UspsIntelligentMail.h"

#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/usps_imb_tables.inc"

#include <array>

namespace barcode
{

namespace
{

using namespace usps_imb_tables;
using Value = unsigned __int128; // the binary data has 102 bits

// USPS-B-3200 frame check sequence over the 13 bytes of the value; the first byte counts with its low
// six bits only.
int FrameCheckSequence(Value value)
{
    int fcs = kCrcInitial;
    for (int byte = 12; byte >= 0; --byte) {
        // The shift by 3 puts the byte's top bit at 0x400, the top of the 11-bit register, where
        // the loop compares them.
        int data = static_cast<int>((value >> (8 * byte)) & 0xFF) << 3;
        int bits = 8;
        if (byte == 12) { // skip the two high bits of the first byte
            // Two more places bring bit 5 of the first byte to 0x400; 6 + 12 * 8 makes the 102
            // bits.
            data <<= 2;
            bits = 6;
        }
        for (int bit = 0; bit < bits; ++bit) {
            if (((fcs ^ data) & 0x400) != 0)
                fcs = (fcs << 1) ^ kCrcGenerator;
            else
                fcs <<= 1;
            fcs &= 0x7FF;
            data <<= 1;
        }
    }
    return fcs;
}

Value Number(std::string_view digits)
{
    Value value = 0;
    for (char digit : digits)
        value = value * 10 + static_cast<unsigned>(digit - '0');
    return value;
}

} // namespace

std::string UspsImbBars(std::string_view text)
{
    const std::string digits = RemoveCharacters(text, " -.");
    const std::size_t length = digits.size();
    // The length is tested before digits[1] is read, so a short text never gets that far.
    if (!IsDigits(digits) || (length != 20 && length != 25 && length != 29 && length != 31) ||
        digits[1] > '4')
        return {};

    const std::string_view tracking = std::string_view(digits).substr(0, 20);
    const std::string_view routing = std::string_view(digits).substr(20);
    // The offsets keep routing codes of different lengths apart: none is 0, five digits give 1 to
    // 100000, nine digits start at 100001 and eleven at 1000100001.
    Value value = 0;
    if (routing.size() == 5)
        value = Number(routing) + 1;
    else if (routing.size() == 9)
        value = Number(routing) + 100001;
    else if (routing.size() == 11)
        value = Number(routing) + 1000100001;
    value = value * 10 + static_cast<unsigned>(tracking[0] - '0');
    // The second digit is at most 4, so a factor of 5 is enough.
    value = value * 5 + static_cast<unsigned>(tracking[1] - '0');
    for (char digit : tracking.substr(2))
        value = value * 10 + static_cast<unsigned>(digit - '0');

    // Must come before the divisions below, which use up the value.
    const int fcs = FrameCheckSequence(value);
    std::array<int, 10> codewords{};
    // The number is taken apart from its low end, so codeword 9 comes first and codeword 0 keeps
    // what is left.
    codewords[9] = static_cast<int>(value % kRadixLast);
    value /= kRadixLast;
    for (int i = 8; i >= 1; --i) {
        codewords[i] = static_cast<int>(value % kRadixMiddle);
        value /= kRadixMiddle;
    }
    codewords[0] = static_cast<int>(value);
    codewords[9] *= 2;
    // The check sequence has 11 bits: the top one is carried by codeword 0, the other ten each
    // decide whether one character is inverted.
    if ((fcs & 0x400) != 0)
        codewords[0] += kRadixFirst;

    std::array<int, 10> characters{};
    for (int i = 0; i < 10; ++i) {
        const int codeword = codewords[i];
        characters[i] = codeword < static_cast<int>(std::size(kTable5Of13))
                            ? kTable5Of13[codeword]
                            : kTable2Of13[codeword - static_cast<int>(std::size(kTable5Of13))];
        // Inverting within 13 bits turns 0x001F into 0x1FE0.
        if ((fcs >> i) & 1)
            characters[i] = ~characters[i] & 0x1FFF;
    }

    std::string bars;
    bars.reserve(65);
    for (const BarSource &bar : kBars) {
        const bool descender = (characters[bar.descenderCharacter] >> bar.descenderBit) & 1;
        const bool ascender = (characters[bar.ascenderCharacter] >> bar.ascenderBit) & 1;
        bars += descender && ascender ? 'F' : ascender ? 'A' : descender ? 'D' : 'T';
    }
    return bars;
}

LinearSymbol EncodeUspsIntelligentMail(const LinearInput &input)
{
    const std::string bars = UspsImbBars(input.text);
    if (bars.empty())
        throw BarcodeError("USPS Intelligent Mail needs a 20-digit tracking code (second digit 0-4) and an "
                           "optional routing code of 5, 9 or 11 digits");
    // The bars "AT" give 0G0F0; 65 bars make 131 elements.
    std::string pattern = "0";
    for (char bar : bars)
        pattern += bar == 'A' ? "G0" : bar == 'D' ? "H0" : bar == 'F' ? "50" : "F0";
    return {pattern, input.text, input.text};
}

} // namespace barcode
