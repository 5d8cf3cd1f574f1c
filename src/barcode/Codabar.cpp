#include "barcode/Codabar.h"

#include "barcode/BarcodeError.h"
#include "barcode/codabar_tables.inc"

#include <string_view>

namespace barcode
{

namespace
{

using namespace codabar_tables;

bool IsStartStop(char c)
{
    return c >= 'A' && c <= 'D';
}

const char *Elements(char c)
{
    for (const Character &character : kCharacters)
        if (character.ch == c)
            return character.elements;
    return nullptr;
}

// "&", any character and ";" at either end of the text are taken off; only "&A;" to "&D;" choose the
// start or stop character, any other such group is dropped.
bool IsSelector(std::string_view text, std::size_t pos)
{
    return pos + 3 <= text.size() && text[pos] == '&' && text[pos + 2] == ';';
}

} // namespace

LinearSymbol EncodeCodabar(const LinearInput &input)
{
    std::string_view data = input.text;
    char start = 'A';
    char stop = 'B';
    if (IsSelector(data, 0)) {
        if (IsStartStop(data[1]))
            start = data[1];
        data.remove_prefix(3);
    }
    if (data.size() >= 3 && IsSelector(data, data.size() - 3)) {
        if (IsStartStop(data[data.size() - 2]))
            stop = data[data.size() - 2];
        data.remove_suffix(3);
    }
    std::string pattern = std::string(Elements(start)) + "0";
    for (char c : data) {
        const char *elements = IsStartStop(c) ? nullptr : Elements(c);
        if (elements == nullptr)
            throw BarcodeError(std::string("Codabar cannot encode the character \"") + c + "\"");
        pattern += elements;
        pattern += '0';
    }
    pattern += Elements(stop);
    // The line shows the data the bars carry, without the selectors.
    return {pattern, input.text, std::string(data)};
}

} // namespace barcode
