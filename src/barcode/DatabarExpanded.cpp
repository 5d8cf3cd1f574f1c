#include "barcode/DatabarExpanded.h"

#include "barcode/BarcodeError.h"
#include "barcode/Gs1ApplicationIdentifiers.h"

#include <algorithm>
#include <cstdint>

namespace barcode
{

#include "barcode/databar_expanded_tables.inc"

namespace
{

constexpr int kMaxBinaryBits = 252; // 21 data characters of 12 bits

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Value of `count` digits from `pos`, or -1 when one of them is not a digit (or lies past the end).
int DigitsValue(std::string_view s, size_t pos, size_t count)
{
    if (pos + count > s.size())
        return -1;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (!IsDigit(s[i]))
            return -1;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

void AppendBits(std::string &binary, int value, int bitCount)
{
    for (int bit = bitCount - 1; bit >= 0; --bit)
        binary += ((value >> bit) & 1) ? '1' : '0';
}

// --- Text checks ---------------------------------------------------------------------------------

struct ElementString {
    std::string_view ai;
    std::string_view data;
};

enum class AiFinding { None, Length, Invalid };

bool InRange(std::string_view ai, std::string_view low, std::string_view high)
{
    return ai.size() == low.size() && ai >= low && ai <= high;
}

// What the AI table says about one element string. AIs are compared as digit strings, so "001" is a
// three-digit AI and not AI 01.
AiFinding CheckAi(const ElementString &element)
{
    struct Rule {
        std::string_view low, high;
        int dataLength; // 0: the AI is not valid here
    };
    static constexpr Rule kRules[] = {
        {"00", "00", 18},    {"01", "03", 14},    {"04", "04", 16},    {"11", "19", 6},
        {"20", "20", 2},     {"3100", "3699", 6}, {"410", "415", 13},  {"23", "25", 0},
        {"31", "36", 0},     {"39", "42", 0},     {"70", "70", 0},     {"80", "81", 0},
        {"100", "179", 0},   {"200", "229", 0},   {"300", "379", 0},   {"700", "703", 0},
        {"800", "810", 0},   {"900", "999", 0},   {"1000", "1799", 0}, {"2000", "2299", 0},
        {"3000", "3099", 0}, {"3700", "3799", 0}, {"4100", "4199", 0}, {"9000", "9999", 0},
    };
    for (const Rule &rule : kRules) {
        if (!InRange(element.ai, rule.low, rule.high))
            continue;
        if (rule.dataLength == 0)
            return AiFinding::Invalid;
        return element.data.size() == static_cast<size_t>(rule.dataLength) ? AiFinding::None
                                                                           : AiFinding::Length;
    }
    return AiFinding::None;
}

// Element strings of predefined length need no FNC1 after them.
bool IsPredefinedLength(std::string_view ai)
{
    const int prefix = (ai[0] - '0') * 10 + (ai[1] - '0');
    return prefix <= 4 || (prefix >= 11 && prefix <= 20) || prefix == 23 || (prefix >= 31 && prefix <= 36) ||
           prefix == 41;
}

void CheckBrackets(std::string_view s)
{
    int depth = 0;
    int maxDepth = 0;
    bool unbalanced = false;
    bool tooLong = false;
    bool tooShort = false;
    bool nonNumeric = false;
    int aiLength = 0;
    for (char c : s) {
        if (c == '(') {
            maxDepth = std::max(maxDepth, ++depth);
            aiLength = 0;
        } else if (c == ')') {
            if (--depth < 0)
                unbalanced = true;
            tooShort = tooShort || aiLength < 2;
        } else if (depth > 0) {
            tooLong = tooLong || ++aiLength > 4;
            nonNumeric = nonNumeric || !IsDigit(c);
        }
    }
    if (unbalanced || depth != 0)
        throw BarcodeError("Malformed AI in input data (brackets don\\'t match)");
    if (maxDepth > 1)
        throw BarcodeError("Found nested brackets in input data");
    if (tooLong)
        throw BarcodeError("Invalid AI in input data (AI too long)");
    if (tooShort)
        throw BarcodeError("Invalid AI in input data (AI too short)");
    if (nonNumeric)
        throw BarcodeError("Invalid AI in input data (non-numeric characters in AI)");
}

// Splits a text whose brackets have been checked into its element strings.
std::vector<ElementString> SplitElements(std::string_view s)
{
    std::vector<ElementString> elements;
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t close = s.find(')', pos);
        const size_t next = s.find('(', close);
        const size_t end = next == std::string_view::npos ? s.size() : next;
        elements.push_back({s.substr(pos + 1, close - pos - 1), s.substr(close + 1, end - close - 1)});
        pos = end;
    }
    return elements;
}

// --- General-purpose field -----------------------------------------------------------------------

enum class Mode { Numeric, Alpha, Iso };
// Character classes before the rules decide a mode; AnyMode becomes Numeric, AlnumOrIso Alpha.
enum class CharClass { AnyMode, AlnumOrIso, IsoOnly, Numeric, Alpha };

bool IsFnc1(char c)
{
    return c == kDatabarFnc1;
}

const DatabarCode &AlphaCode(char c)
{
    return kDatabarAlphanumeric[static_cast<unsigned char>(c) & 0x7F];
}
const DatabarCode &IsoCode(char c)
{
    return kDatabarIso646[static_cast<unsigned char>(c) & 0x7F];
}

CharClass ClassOf(char c)
{
    if (IsDigit(c) || IsFnc1(c))
        return CharClass::AnyMode;
    if (static_cast<unsigned char>(c) < 128 && AlphaCode(c).value >= 0)
        return CharClass::AlnumOrIso;
    if (static_cast<unsigned char>(c) < 128 && IsoCode(c).value >= 0)
        return CharClass::IsoOnly;
    throw BarcodeError("Error in ParseGS1 02");
}

struct Block {
    CharClass cls;
    size_t size;
};

// Decides the encodation mode of every character of the field; `leftOverDigit` tells whether the
// field ends in a digit that does not make a numeric pair.
std::vector<Mode> ApplyGeneralRules(std::string_view field, bool &leftOverDigit)
{
    std::vector<CharClass> classes;
    for (char c : field)
        classes.push_back(ClassOf(c));
    // An FNC1 mark takes the class of an ISO-only, then of an alphanumeric character before it.
    for (CharClass previous : {CharClass::IsoOnly, CharClass::AlnumOrIso})
        for (size_t i = 1; i < field.size(); ++i)
            if (IsFnc1(field[i]) && classes[i] == CharClass::AnyMode && classes[i - 1] == previous)
                classes[i] = previous;

    std::vector<Block> blocks;
    for (CharClass cls : classes) {
        if (!blocks.empty() && blocks.back().cls == cls)
            ++blocks.back().size;
        else
            blocks.push_back({cls, 1});
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const CharClass visited = blocks[i].cls;
        Block *next = i + 1 < blocks.size() ? &blocks[i + 1] : nullptr;
        const bool nextIsLast = i + 2 == blocks.size();
        if (visited == CharClass::IsoOnly && next) {
            if (next->cls == CharClass::AnyMode)
                next->cls = next->size >= 4 ? CharClass::Numeric : CharClass::IsoOnly;
            else if (next->cls == CharClass::AlnumOrIso)
                next->cls = next->size >= 5 ? CharClass::Alpha : CharClass::IsoOnly;
        }
        if (visited == CharClass::AlnumOrIso)
            blocks[i].cls = CharClass::Alpha;
        if (visited == CharClass::Alpha && next && next->cls == CharClass::AnyMode) {
            const bool numeric = next->size >= 6 || (nextIsLast && next->size >= 4);
            next->cls = numeric ? CharClass::Numeric : CharClass::Alpha;
        }
        if (visited == CharClass::AnyMode)
            blocks[i].cls = CharClass::Numeric;
    }

    std::vector<Block> merged;
    for (const Block &block : blocks) {
        if (!merged.empty() && merged.back().cls == block.cls)
            merged.back().size += block.size;
        else
            merged.push_back(block);
    }
    // A numeric block of odd size hands its last character to the block after it.
    for (size_t i = 0; i + 1 < merged.size(); ++i) {
        if (merged[i].cls == CharClass::Numeric && merged[i].size % 2 == 1) {
            --merged[i].size;
            ++merged[i + 1].size;
        }
    }
    leftOverDigit = !merged.empty() && merged.back().cls == CharClass::Numeric && merged.back().size % 2 == 1;

    std::vector<Mode> modes;
    for (const Block &block : merged) {
        const Mode mode = block.cls == CharClass::Numeric ? Mode::Numeric
                          : block.cls == CharClass::Alpha ? Mode::Alpha
                                                          : Mode::Iso;
        modes.insert(modes.end(), block.size, mode);
    }
    return modes;
}

int NumericDigit(char c)
{
    return IsFnc1(c) ? 10 : c - '0';
}

// Bits to the next whole symbol character; a symbol holds at least three data characters.
size_t BitsToBoundary(size_t length)
{
    return length < 36 ? 36 - length : (12 - length % 12) % 12;
}

void EncodeGeneralField(std::string_view field, std::string &binary)
{
    bool leftOverDigit = false;
    const std::vector<Mode> modes = ApplyGeneralRules(field, leftOverDigit);
    Mode current = Mode::Numeric;
    auto latchTo = [&](Mode mode) {
        if (mode == current)
            return;
        if (current == Mode::Numeric)
            binary += kDatabarNumericToAlpha;
        if (mode == Mode::Numeric)
            binary += current == Mode::Alpha ? kDatabarAlphaToNumeric : kDatabarIsoToNumeric;
        else if (mode == Mode::Iso)
            binary += kDatabarAlphaToIso;
        else if (current == Mode::Iso)
            binary += kDatabarIsoToAlpha;
        current = mode;
    };

    const size_t end = field.size() - (leftOverDigit ? 1 : 0);
    size_t p = 0;
    bool afterFnc1 = false;
    while (p < end) {
        // An FNC1 written in alphanumeric or ISO mode returns to numeric mode. The next element string
        // starts with AI digits, so its first two go as a numeric pair: a latch straight after the FNC1
        // would be shorter in no case, and some readers take the bits there for a stray numeric latch.
        const bool pairAfterFnc1 = afterFnc1 && p + 1 < end && IsDigit(field[p]) && IsDigit(field[p + 1]);
        afterFnc1 = false;
        latchTo(pairAfterFnc1 ? Mode::Numeric : modes[p]);
        if (current == Mode::Numeric) {
            AppendBits(binary, 11 * NumericDigit(field[p]) + NumericDigit(field[p + 1]) + 8, 7);
            p += 2;
            continue;
        }
        const DatabarCode &code = current == Mode::Alpha ? AlphaCode(field[p]) : IsoCode(field[p]);
        AppendBits(binary, code.value, code.bits);
        if (IsFnc1(field[p])) {
            current = Mode::Numeric;
            afterFnc1 = true;
        }
        ++p;
    }

    if (leftOverDigit) {
        const int digit = field.back() - '0';
        const size_t remaining = BitsToBoundary(binary.size());
        if (current != Mode::Numeric)
            AppendBits(binary, AlphaCode(field.back()).value, AlphaCode(field.back()).bits);
        else if (remaining >= 4 && remaining <= 6)
            AppendBits(binary, digit + 1, 4);
        else
            AppendBits(binary, 11 * digit + 10 + 8, 7); // the digit paired with an FNC1
    }
    if (binary.size() > kMaxBinaryBits)
        throw BarcodeError("Error in ParseGS1 03");

    std::string padding = !field.empty() && current == Mode::Numeric ? "0000" : "";
    const size_t remaining = BitsToBoundary(binary.size());
    while (padding.size() < remaining)
        padding += kDatabarPadding;
    binary += padding.substr(0, remaining);
}

// --- Compressed methods --------------------------------------------------------------------------

bool AllDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), IsDigit);
}

// The GTIN of an AI 01 element (14 digits from position 2) ends in its own check digit.
bool GtinCheckDigitValid(std::string_view s)
{
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += (s[2 + i] - '0') * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10 == s[15] - '0';
}

struct Method {
    int number;           // 1 to 14
    size_t generalStart;  // where the general-purpose field begins in the reduced data
    bool hasDate = false; // methods 7 to 14: a date element string follows the weight
};

// The encodation method that the reduced data allows.
Method ChooseMethod(std::string_view s)
{
    const size_t length = s.size();
    // The compressed methods drop the GTIN check digit and readers recompute it, so a GTIN whose check
    // digit is wrong goes through the general-purpose method to come back as written.
    if (length < 16 || s.substr(0, 2) != "01" || (AllDigits(s.substr(2, 14)) && !GtinCheckDigitValid(s)))
        return {2, 0};
    if (length < 20 || s[2] != '9' || s[16] != '3')
        return {1, 16};
    const int weight = DigitsValue(s, 20, 6);
    const int dateAi = length == 34 ? DigitsValue(s, 26, 2) : -1;
    const int month = DigitsValue(s, 30, 2);
    // A date that is no calendar month and day stays in the general-purpose field as written.
    const bool hasDate = (dateAi == 11 || dateAi == 13 || dateAi == 15 || dateAi == 17) &&
                         DigitsValue(s, 28, 2) >= 0 && month >= 1 && month <= 12 &&
                         DigitsValue(s, 32, 2) >= 0 && DigitsValue(s, 32, 2) <= 31;
    const int dateStep = hasDate ? dateAi - 11 : 0; // 0, 2, 4, 6 for AIs 11, 13, 15, 17
    // The weight methods carry no general-purpose field: the data must end after the weight or the date.
    const bool weightOnly = length == 26 || hasDate;
    if (weightOnly && s.substr(17, 2) == "10" && s[20] == '0') {
        if (s[19] == '3' && length == 26 && weight >= 0 && weight <= 32767)
            return {3, 26};
        return {7 + dateStep, length, hasDate};
    }
    if (weightOnly && s.substr(17, 2) == "20" && s[20] == '0') {
        if (length == 26 && weight >= 0 &&
            ((s[19] == '3' && weight <= 22767) || (s[19] == '2' && weight <= 9999)))
            return {4, 26};
        return {8 + dateStep, length, hasDate};
    }
    if (s[17] == '9' && s[19] >= '0' && s[19] <= '3') {
        if (s[18] == '2')
            return {5, 20};
        if (s[18] == '3' && length >= 23)
            return {6, 23};
    }
    return {1, 16};
}

} // namespace

std::array<int, 4> DatabarWidths(int value, int modules, int widest, bool noNarrow)
{
    // Number of ways to choose r of n, with integer multiply and divide kept exact.
    auto combinations = [](int n, int r) {
        const int minDenominator = std::min(r, n - r);
        const int maxDenominator = std::max(r, n - r);
        std::int64_t result = 1;
        int j = 1;
        for (int i = n; i > maxDenominator; --i) {
            result *= i;
            if (j <= minDenominator)
                result /= j++;
        }
        for (; j <= minDenominator; ++j)
            result /= j;
        return static_cast<int>(result);
    };
    constexpr int elements = 4;
    std::array<int, 4> widths{};
    int narrowMask = 0;
    int bar = 0;
    for (; bar < elements - 1; ++bar) {
        int width = 1;
        int subValue = 0;
        for (narrowMask |= 1 << bar;; ++width, narrowMask &= ~(1 << bar)) {
            subValue = combinations(modules - width - 1, elements - bar - 2);
            if (!noNarrow && narrowMask == 0 && modules - width - (elements - bar - 1) >= elements - bar - 1)
                subValue -= combinations(modules - width - (elements - bar), elements - bar - 2);
            if (elements - bar - 1 > 1) {
                int lessValue = 0;
                for (int widestElement = modules - width - (elements - bar - 2); widestElement > widest;
                     --widestElement)
                    lessValue += combinations(modules - width - widestElement - 1, elements - bar - 3);
                subValue -= lessValue * (elements - 1 - bar);
            } else if (modules - width > widest) {
                --subValue;
            }
            value -= subValue;
            if (value < 0)
                break;
        }
        value += subValue;
        modules -= width;
        widths[bar] = width;
    }
    widths[bar] = modules;
    return widths;
}

std::string VerifyGS1Text(std::string_view bytes)
{
    for (unsigned char c : bytes) {
        if (c >= 128)
            throw BarcodeError("Extended ASCII characters are not supported by GS1");
        if (c < 32)
            throw BarcodeError("Control characters are not supported by GS1");
    }
    if (bytes.empty() || bytes.front() != '(')
        throw BarcodeError("Data does not start with an AI");
    CheckBrackets(bytes);

    const std::vector<ElementString> elements = SplitElements(bytes);
    for (const ElementString &element : elements)
        if (element.data.empty())
            throw BarcodeError("Empty data field in input data");
    AiFinding finding = AiFinding::None;
    for (const ElementString &element : elements)
        if (const AiFinding f = CheckAi(element); f != AiFinding::None)
            finding = f;
    if (finding == AiFinding::Length)
        throw BarcodeError("Invalid data _length for AI");
    if (finding == AiFinding::Invalid)
        throw BarcodeError("Invalid AI value");
    // Every AI must be one of the GS1 table and its data within the table's limits: readers refuse the
    // symbol otherwise.
    for (const ElementString &element : elements)
        if (!Gs1IsKnownAi(element.ai))
            throw BarcodeError("Invalid AI value");
    if (!Gs1ParseElements(bytes))
        throw BarcodeError("Invalid data _length for AI");

    std::string reduced;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0 && !IsPredefinedLength(elements[i - 1].ai))
            reduced += kDatabarFnc1;
        reduced.append(elements[i].ai).append(elements[i].data);
    }
    return reduced;
}

void BuildBinaryString(std::string_view s, std::string &binary)
{
    const Method method = ChooseMethod(s);
    binary += kDatabarMethodPrefix[method.number];
    const bool variableLengthBits = method.number <= 2 || method.number == 5 || method.number == 6;
    const size_t variableBitsAt = binary.size();
    if (variableLengthBits)
        binary += "00";

    for (size_t i = 0; i < method.generalStart; ++i)
        if (!IsDigit(s[i]) && !IsFnc1(s[i]))
            throw BarcodeError("Error in ParseGS1 01");
    if (method.number != 2) {
        if (method.number == 1)
            AppendBits(binary, s[2] - '0', 4);
        for (size_t group = 3; group < 15; group += 3)
            AppendBits(binary, DigitsValue(s, group, 3), 10);
    }
    switch (method.number) {
    case 3:
        AppendBits(binary, DigitsValue(s, 20, 6), 15);
        break;
    case 4:
        AppendBits(binary, DigitsValue(s, 20, 6) + (s[19] == '3' ? 10000 : 0), 15);
        break;
    case 5:
        AppendBits(binary, s[19] - '0', 2);
        break;
    case 6:
        AppendBits(binary, s[19] - '0', 2);
        AppendBits(binary, DigitsValue(s, 20, 3), 10);
        break;
    default:
        break;
    }
    if (method.number >= 7) {
        AppendBits(binary, (s[19] - '0') * 100000 + DigitsValue(s, 21, 5), 20);
        const int date = method.hasDate ? DigitsValue(s, 28, 2) * 384 + (DigitsValue(s, 30, 2) - 1) * 32 +
                                              DigitsValue(s, 32, 2)
                                        : 38400;
        AppendBits(binary, date, 16);
    }
    EncodeGeneralField(s.substr(method.generalStart), binary);

    if (variableLengthBits) {
        const size_t dataCharacters = binary.size() / 12;
        // An odd symbol character count, the check character included; the second bit marks long symbols.
        binary[variableBitsAt] = dataCharacters % 2 == 0 ? '1' : '0';
        binary[variableBitsAt + 1] = binary.size() > 156 ? '1' : '0';
    }
}

namespace
{

// The eight element widths of one symbol character value: odd and even widths interleaved.
std::array<int, 8> CharacterWidths(int value)
{
    const DatabarGroup *group = std::find_if(std::begin(kDatabarGroups), std::end(kDatabarGroups),
                                             [&](const DatabarGroup &g) { return value <= g.valueMax; });
    const int oddValue = (value - group->gSum) / group->evenCombinations;
    const int evenValue = (value - group->gSum) % group->evenCombinations;
    const std::array<int, 4> odd = DatabarWidths(oddValue, group->oddModules, group->oddWidest, false);
    const std::array<int, 4> even = DatabarWidths(evenValue, group->evenModules, group->evenWidest, true);
    std::array<int, 8> widths{};
    for (int i = 0; i < 4; ++i) {
        widths[2 * i] = odd[i];
        widths[2 * i + 1] = even[i];
    }
    return widths;
}

} // namespace

TBaseDatabar BuildExpanded(std::string_view bytes)
{
    const std::string reduced = VerifyGS1Text(bytes);
    std::string binary = "0"; // linkage flag: no composite component
    BuildBinaryString(reduced, binary);

    TBaseDatabar result;
    result.data_chars = static_cast<int>(binary.size() / 12);
    std::vector<std::array<int, 8>> characters;
    for (int i = 0; i < result.data_chars; ++i)
        characters.push_back(CharacterWidths(std::stoi(binary.substr(12 * i, 12), nullptr, 2)));

    const int finders = result.FinderCount();
    const int *weightRow = kDatabarWeightRows[finders - 2];
    int checksum = 0;
    for (int i = 0; i < result.data_chars; ++i)
        for (int j = 0; j < 8; ++j)
            checksum += characters[i][j] * kDatabarChecksumWeights[weightRow[i]][j];
    const std::array<int, 8> check = CharacterWidths(211 * (result.data_chars - 3) + checksum % 211);

    std::array<int, TBaseDatabar::kMaxElements> &e = result.elements;
    const int count = result.ElementCount();
    e[0] = e[1] = e[count - 2] = e[count - 1] = 1; // guards
    std::copy(check.begin(), check.end(), e.begin() + 2);
    for (int k = 0; k < finders; ++k) {
        const int *finder = kDatabarFinderPatterns[kDatabarFinderSequences[finders - 2][k]];
        std::copy(finder, finder + 5, e.begin() + 21 * k + 10);
    }
    // Characters on the left of a finder are written mirrored.
    for (int i = 0; i < result.data_chars; ++i) {
        if (i % 2 == 0)
            std::copy(characters[i].rbegin(), characters[i].rend(), e.begin() + 21 * (i / 2) + 15);
        else
            std::copy(characters[i].begin(), characters[i].end(), e.begin() + 21 * (i / 2) + 23);
    }
    return result;
}

TBaseDatabar EncodeDatabar(std::string_view text, bool stacked, int columns)
{
    const std::string_view bytes = text.substr(0, text.find('\0'));
    return stacked ? BuildExpandedStacked(bytes, columns) : BuildExpanded(bytes);
}

} // namespace barcode
