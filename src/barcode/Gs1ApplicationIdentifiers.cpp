#include "barcode/Gs1ApplicationIdentifiers.h"

#include "barcode/gs1_ai_tables.inc"

#include <charconv>

namespace barcode {

namespace {

using gs1_ai_tables::kAiRanges;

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

}  // namespace

int Gs1FindAi(std::string_view text, std::size_t pos)
{
    if (pos >= text.size() || text[pos] != '(' || text.size() - pos - 1 <= 2)
        return -1;
    const std::string_view rest = text.substr(pos + 1);
    for (int row = 0; row < static_cast<int>(std::size(kAiRanges)); ++row) {
        const auto &range = kAiRanges[row];
        if (rest.size() < static_cast<std::size_t>(range.aiLength))
            continue;
        const std::string_view digits = rest.substr(0, range.aiLength);
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size())
            continue;
        if (value >= range.first && value <= range.last)
            return row;
    }
    return -1;
}

std::optional<Gs1Element> Gs1ReadElement(std::string_view text, std::size_t &pos)
{
    const int row = Gs1FindAi(text, pos);
    if (row < 0)
        return std::nullopt;
    const auto &range = kAiRanges[row];
    const std::size_t aiStart = pos + 1;
    const std::size_t close = aiStart + range.aiLength;
    if (close >= text.size() || text[close] != ')')
        return std::nullopt;
    const std::size_t dataStart = close + 1;
    std::size_t dataEnd;
    if (!range.variableLength) {
        dataEnd = dataStart + range.maxData;
        if (dataEnd > text.size())
            return std::nullopt;
    } else {
        dataEnd = dataStart;
        while (dataEnd < text.size() && !(text[dataEnd] == '(' && Gs1FindAi(text, dataEnd) >= 0))
            ++dataEnd;
        const std::size_t length = dataEnd - dataStart;
        if (length < static_cast<std::size_t>(range.minData) || length > static_cast<std::size_t>(range.maxData))
            return std::nullopt;
    }
    pos = dataEnd;
    return Gs1Element{std::string(text.substr(aiStart, range.aiLength)),
                      std::string(text.substr(dataStart, dataEnd - dataStart)), range.variableLength};
}

std::optional<std::vector<Gs1Element>> Gs1ParseElements(std::string_view text)
{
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
    return elements ? "&1;" + JoinElements(*elements, "&1;") : std::string();
}

std::string Gs1ElementString(std::string_view text, char separator)
{
    const auto elements = Gs1ParseElements(text);
    return elements ? JoinElements(*elements, std::string_view(&separator, 1)) : std::string();
}

}  // namespace barcode
