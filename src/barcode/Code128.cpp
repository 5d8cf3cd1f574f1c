#include "barcode/Code128.h"

#include "barcode/BarcodeError.h"
#include "barcode/CheckDigits.h"
#include "barcode/Gs1ApplicationIdentifiers.h"
#include "barcode/code128_tables.inc"

#include <algorithm>
#include <array>
#include <vector>

namespace barcode
{

namespace
{

enum class Subset { None, A, B, C };

constexpr int kCodeC = 99;
constexpr int kCodeB = 100; // FNC4 in code set B
constexpr int kCodeA = 101; // FNC4 in code set A
constexpr int kShift = 98;
constexpr int kFnc1 = 102;
constexpr int kFnc2 = 97;
constexpr int kFnc3 = 96;
constexpr int kStartA = 103;
constexpr int kStop = 106;
// Far beyond any label: some 45 000 modules, over four metres at the narrowest printable bar.
constexpr std::size_t kMaxTextLength = 4096;
constexpr const char *kTooLongMessage = "Text too long for Code 128: at most 4 096 characters";

// Value of each character code 0..127 in code sets A and B, -1 where the set has none.
struct CharacterValues {
    std::array<int, 128> a{};
    std::array<int, 128> b{};
};

constexpr CharacterValues MakeCharacterValues()
{
    CharacterValues values;
    values.a.fill(-1);
    values.b.fill(-1);
    for (int value = 95; value >= 0; --value) { // the first row holding a character wins
        if (code128_tables::kSetA[value] >= 0)
            values.a[code128_tables::kSetA[value]] = value;
        if (code128_tables::kSetB[value] >= 0)
            values.b[code128_tables::kSetB[value]] = value;
    }
    return values;
}

constexpr CharacterValues kValues = MakeCharacterValues();

bool InSetA(unsigned char c)
{
    return c < 128 && kValues.a[c] >= 0;
}
bool InSetB(unsigned char c)
{
    return c < 128 && kValues.b[c] >= 0;
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char ControlLetter(std::string_view text, std::size_t pos)
{
    if (pos + 2 >= text.size() || text[pos] != '&' || text[pos + 2] != ';')
        return 0;
    char letter = text[pos + 1];
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    switch (letter) {
    case 'A':
    case 'B':
    case 'C':
    case 'S':
    case '1':
    case '2':
    case '3':
    case '4':
        return letter;
    default:
        return 0;
    }
}

// The control sequence of a letter as the tokeniser returns it (upper case).
std::string_view ControlToken(char letter)
{
    static constexpr std::string_view kLetters = "ABCS1234";
    static constexpr std::string_view kTokens[] = {"&A;", "&B;", "&C;", "&S;", "&1;", "&2;", "&3;", "&4;"};
    return kTokens[kLetters.find(letter)];
}

// One token at pos: a control sequence (upper case), two digits in code set C, or one character. The
// view lives as long as the text.
std::string_view NextToken(std::string_view text, std::size_t pos, Subset state)
{
    if (pos >= text.size())
        return {};
    if (char letter = ControlLetter(text, pos))
        return ControlToken(letter);
    if (state == Subset::C && pos + 1 < text.size())
        return text.substr(pos, 2);
    return text.substr(pos, 1);
}

bool IsSelection(std::string_view token)
{
    return token == "&A;" || token == "&B;" || token == "&C;";
}

Subset SelectionSubset(std::string_view token)
{
    return token == "&A;" ? Subset::A : token == "&B;" ? Subset::B : Subset::C;
}

int LookUp(std::string_view token, Subset state)
{
    if (state == Subset::C) {
        if (token.size() == 2 && IsDigit(token[0]) && IsDigit(token[1]))
            return (token[0] - '0') * 10 + (token[1] - '0');
        return -1;
    }
    if (token.size() != 1)
        return -1;
    const unsigned char c = static_cast<unsigned char>(token[0]);
    if (c >= 128)
        return -1;
    return state == Subset::A ? kValues.a[c] : kValues.b[c];
}

[[noreturn]] void Invalid()
{
    throw BarcodeError("Invalid Barcode");
}

std::vector<int> SymbolValues(std::string_view text)
{
    std::size_t pos = 0;
    const std::string_view first = NextToken(text, pos, Subset::None);
    if (!IsSelection(first))
        Invalid();
    Subset state = SelectionSubset(first);
    std::vector<int> values;
    values.reserve(text.size() + 2);
    values.push_back(kStartA + (first[1] - 'A'));
    pos += first.size();

    while (pos < text.size()) {
        const std::string_view token = NextToken(text, pos, state);
        pos += token.size();
        const char control = token.size() == 3 ? ControlLetter(token, 0) : 0;
        if (control == 0) {
            const int value = LookUp(token, state);
            if (value < 0)
                Invalid();
            values.push_back(value);
            continue;
        }
        // FNC2 to FNC4 and the shift do not exist in code set C: go to code set B first.
        if (state == Subset::C && (control == '2' || control == '3' || control == '4' || control == 'S')) {
            values.push_back(kCodeB);
            state = Subset::B;
        }
        switch (control) {
        case 'A':
        case 'B':
        case 'C': {
            const Subset target = SelectionSubset(token);
            if (target != state) // a selection of the current code set would write a function
                values.push_back(target == Subset::A ? kCodeA : target == Subset::B ? kCodeB : kCodeC);
            state = target;
            break;
        }
        case 'S': {
            const std::string_view shifted = NextToken(text, pos, Subset::None);
            pos += shifted.size();
            const int value =
                shifted.size() == 1 ? LookUp(shifted, state == Subset::A ? Subset::B : Subset::A) : -1;
            if (value < 0)
                Invalid();
            values.push_back(kShift);
            values.push_back(value);
            break;
        }
        case '1':
            values.push_back(kFnc1);
            break;
        case '2':
            values.push_back(kFnc2);
            break;
        case '3':
            values.push_back(kFnc3);
            break;
        default:
            values.push_back(state == Subset::A ? kCodeA : kCodeB);
            break; // FNC4
        }
    }
    return values;
}

std::string ToPattern(const std::vector<int> &values)
{
    std::string pattern;
    pattern.reserve(values.size() * 6 + 13);
    // Reduced at every step: the weighted sum of a long text would overflow.
    std::size_t sum = static_cast<std::size_t>(values.front());
    for (std::size_t i = 0; i < values.size(); ++i) {
        pattern += code128_tables::kElements[values[i]];
        sum = (sum + i % 103 * static_cast<std::size_t>(values[i])) % 103;
    }
    pattern += code128_tables::kElements[sum];
    pattern += code128_tables::kElements[kStop];
    return pattern;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, pos)) {
        result.append(text, pos, found - pos).append(to);
        pos = found + from.size();
    }
    return result.append(text, pos);
}

bool IsEan128(TrptBarcodeType type)
{
    return type == bcCodeEAN128 || type == bcCodeEAN128A || type == bcCodeEAN128B || type == bcCodeEAN128C;
}

// Segment classes of the automatic code set choice.
enum class CharClass { A, B, Both };

CharClass ClassOf(unsigned char c)
{
    if (InSetB(c) && !InSetA(c))
        return CharClass::B;
    if (InSetA(c) && InSetB(c))
        return CharClass::Both;
    return CharClass::A;
}

// Length of the digit run that may go to code set C at pos, or 0.
std::size_t DigitRunAt(std::string_view text, std::size_t pos)
{
    if (pos >= text.size() || !IsDigit(text[pos]) || text.size() - pos < 5)
        return 0;
    std::size_t end = pos;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - pos >= 4 ? end - pos : 0;
}

} // namespace

std::string StripControls(std::string_view text, bool withFunctions)
{
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t ampersand = std::min(text.find('&', pos), text.size());
        result.append(text, pos, ampersand - pos);
        if (ampersand == text.size())
            break;
        const char letter = ControlLetter(text, ampersand);
        if (letter == 0) {
            result += '&';
            pos = ampersand + 1;
            continue;
        }
        if (letter >= '1' && letter <= '4' && !withFunctions)
            result += ControlToken(letter);
        pos = ampersand + 3;
    }
    return result;
}

std::string SplitSubsets(std::string_view source)
{
    const std::string text = StripControls(source, false);
    std::string result;
    result.reserve(text.size() + 12);
    Subset state = Subset::None;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string_view prefix;
        if (ControlLetter(text, pos)) {
            prefix = NextToken(text, pos, Subset::None);
            pos += prefix.size();
        }
        if (const std::size_t run = DigitRunAt(text, pos)) {
            const std::size_t even = run - run % 2;
            if (state != Subset::C)
                result += "&C;";
            result += prefix;
            result.append(text, pos, even);
            pos += even;
            state = Subset::C;
            continue;
        }
        // A segment of characters of one code set; characters of both sets join any segment. It ends
        // at a control sequence, at a digit run or at a character of the other set.
        std::size_t end = pos;
        CharClass segmentClass = CharClass::Both;
        while (end < text.size() && !ControlLetter(text, end) && (end == pos || !DigitRunAt(text, end))) {
            const CharClass c = ClassOf(static_cast<unsigned char>(text[end]));
            if (segmentClass == CharClass::Both)
                segmentClass = c;
            else if (c != CharClass::Both && c != segmentClass)
                break;
            ++end;
        }
        if (end == pos) {
            // Only a function character (two control sequences in a row, or one at the end): it
            // stays in the current code set; at the start it opens code set A.
            if (state == Subset::None) {
                result += "&A;";
                state = Subset::A;
            }
            result += prefix;
            continue;
        }
        const Subset segmentSubset = segmentClass == CharClass::A ? Subset::A : Subset::B;
        const std::string_view characters = std::string_view(text).substr(pos, end - pos);
        pos = end;
        if (characters.size() == 1 && (state == Subset::A || state == Subset::B) && state != segmentSubset) {
            // The shift applies to the next token, so an FNC prefix goes before it.
            result += prefix;
            result += "&S;";
            result += characters;
            continue;
        }
        if (segmentSubset != state)
            result += segmentSubset == Subset::A ? "&A;" : "&B;";
        state = segmentSubset;
        result += prefix;
        result += characters;
    }
    return result;
}

LinearSymbol EncodeCode128(TrptBarcodeType type, const LinearInput &input)
{
    if (input.text.size() > kMaxTextLength)
        throw BarcodeError(kTooLongMessage);
    const std::string source = ReplaceAll(input.text, "&FNC1;", "&1;");
    std::string checkDigit;
    if (IsEan128(type) && input.checksum) {
        const std::string digits =
            StripControls(type == bcCodeEAN128C ? RemoveCharacters(source, "()") : source, true);
        RequireDigits(digits, "Only digits can carry an EAN-128 check digit");
        checkDigit = AppendCheckDigit(digits, input.checkSumMethod).substr(digits.size());
    }

    std::string t;
    switch (type) {
    case bcCode128A:
    case bcCodeEAN128A:
        t = "&A;" + source;
        break;
    case bcCode128B:
    case bcCodeEAN128B:
        t = "&B;" + source;
        break;
    case bcCode128C:
    case bcCodeEAN128C:
        t = "&C;" + RemoveCharacters(ReplaceAll(source, "(", "&1;"), ")");
        break;
    case bcGS1Code128:
        t = SplitSubsets(Gs1ToCode128(source));
        break;
    case bcCodeEAN128:
        t = SplitSubsets(source + checkDigit);
        break; // the check digit takes part in the split
    default:
        t = SplitSubsets(source);
        break;
    }
    if (IsEan128(type)) {
        if (t.size() < 3 || t.compare(3, 3, "&1;") != 0)
            t.insert(std::min<std::size_t>(3, t.size()), "&1;");
        if (type != bcCodeEAN128)
            t += checkDigit;
    }
    std::string shown = StripControls(input.text, true) + checkDigit;
    return {ToPattern(SymbolValues(t)), input.text + checkDigit, std::move(shown)};
}

} // namespace barcode
