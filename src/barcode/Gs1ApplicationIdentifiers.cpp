/*
 * Parses GS1 text with parenthesised application identifiers and rewrites it for symbologies that
 * need FNC1 separators. Gs1FindAi matches the digits after a parenthesis against the table,
 * Gs1ReadElement uses the matched row to delimit one element, and Gs1ParseElements repeats that
 * until the text is used up. The two converters differ only in the separator and the leading FNC1,
 * and give an empty string when parsing fails.
 */
#include "barcode/Gs1ApplicationIdentifiers.h"

#include "barcode/gs1_ai_tables.inc"

#include <algorithm>

namespace barcode
{

namespace
{

using gs1_ai_tables::kAiRanges;

// A separator marks the end of variable-length data, so fixed-length elements and the last element
// get none.
std::string JoinElements(const std::vector<Gs1Element> &elements, std::string_view separator)
{
    std::string result;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        result += elements[i].ai;
        result += elements[i].data;
        if (elements[i].variableLength && i + 1 < elements.size())
            result += separator;
    }
    return result;
}

} // namespace

int Gs1FindAi(std::string_view text, std::size_t pos)
{
    if (pos >= text.size() || text[pos] != '(' || text.size() - pos - 1 <= 2)
        return -1;
    // The number formed by the first 2, 3 and 4 characters after "(", -1 where they are not digits.
    int prefixes[5] = {-1, -1, -1, -1, -1};
    // Each prefix is stored under its length, because the numeric value loses leading zeros. For
    // "(01)" entry 2 holds 1, and the ")" ends the loop with entries 3 and 4 still -1.
    int value = 0;
    for (std::size_t length = 1; length <= 4 && pos + length < text.size(); ++length) {
        const char c = text[pos + length];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        prefixes[length] = value;
    }
    for (int row = 0; row < static_cast<int>(std::size(kAiRanges)); ++row) {
        const auto &range = kAiRanges[row];
        const int candidate = prefixes[range.aiLength];
        if (candidate >= range.first && candidate <= range.last)
            return row;
    }
    return -1;
}

bool Gs1IsKnownAi(std::string_view ai)
{
    if (ai.size() < 2 || ai.size() > 4 ||
        !std::all_of(ai.begin(), ai.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // At most four digits get here, so the conversion cannot throw or overflow.
    const int value = std::stoi(std::string(ai));
    return std::any_of(std::begin(kAiRanges), std::end(kAiRanges), [&](const auto &range) {
        return range.aiLength == static_cast<int>(ai.size()) && value >= range.first && value <= range.last;
    });
}

std::optional<Gs1Element> Gs1ReadElement(std::string_view text, std::size_t &pos)
{
    const int row = Gs1FindAi(text, pos);
    if (row < 0)
        return std::nullopt;
    const auto &range = kAiRanges[row];
    const std::size_t aiStart = pos + 1;
    const std::size_t close = aiStart + range.aiLength;
    // This also rejects an identifier written with more digits than the matched row has.
    if (close >= text.size() || text[close] != ')')
        return std::nullopt;
    const std::size_t dataStart = close + 1;
    std::size_t dataEnd;
    if (!range.variableLength) {
        // A "(" inside fixed-length data is taken as data, since only the length decides where the
        // element ends.
        dataEnd = dataStart + range.maxData;
        if (dataEnd > text.size())
            return std::nullopt;
    } else {
        dataEnd = dataStart;
        // A "(" that starts no known identifier stays in the data: "(10)A(B)1" is one element with
        // the data A(B)1.
        while (dataEnd < text.size() && !(text[dataEnd] == '(' && Gs1FindAi(text, dataEnd) >= 0))
            ++dataEnd;
        const std::size_t length = dataEnd - dataStart;
        if (length < static_cast<std::size_t>(range.minData) ||
            length > static_cast<std::size_t>(range.maxData))
            return std::nullopt;
    }
    // The position moves only on success; a failed read leaves the caller's value untouched.
    pos = dataEnd;
    return Gs1Element{std::string(text.substr(aiStart, range.aiLength)),
                      std::string(text.substr(dataStart, dataEnd - dataStart)), range.variableLength};
}

std::optional<std::vector<Gs1Element>> Gs1ParseElements(std::string_view text)
{
    // Without this test an empty text would skip the loop and count as a valid list of no
    // elements.
    if (text.size() <= 2)
        return std::nullopt;
    std::vector<Gs1Element> elements;
    std::size_t pos = 0;
    // Every character must belong to an element: trailing text is an error, not dropped.
    while (pos < text.size()) {
        std::optional<Gs1Element> element = Gs1ReadElement(text, pos);
        if (!element)
            return std::nullopt;
        elements.push_back(std::move(*element));
    }
    return elements;
}

std::string Gs1ToCode128(std::string_view text)
{
    const auto elements = Gs1ParseElements(text);
    // "(10)AB(21)7" becomes "&1;10AB&1;217".
    return elements ? "&1;" + JoinElements(*elements, "&1;") : std::string();
}

std::string Gs1ElementString(std::string_view text, char separator)
{
    const auto elements = Gs1ParseElements(text);
    return elements ? JoinElements(*elements, std::string_view(&separator, 1)) : std::string();
}

} // namespace barcode
