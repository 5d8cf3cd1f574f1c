#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// GS1 element strings written the human-readable way: each application identifier (AI) in
// parentheses followed by its data, e.g. "(01)04012345678901(10)ABC123". Every AI is checked against
// the GS1 AI table (data/barcode-tables/gs1_application_identifiers.json) and each element's data
// length against its limits. The data characters themselves are not checked.
namespace barcode
{

struct Gs1Element {
    std::string ai; // the AI digits as written
    std::string data;
    bool variableLength; // an FNC1 separator must follow it when another element follows
};

// Row of the AI table for the AI right after the "(" at `pos` (0-based), or -1 when there is none.
int Gs1FindAi(std::string_view text, std::size_t pos);

// Whether the digits are an AI of the table (exactly, not as the start of a longer one).
bool Gs1IsKnownAi(std::string_view ai);

// Reads the element that starts at `pos` and moves `pos` past it. A predefined-length element takes
// exactly its length; a variable-length one runs to the next "(" that starts a known AI or to the
// end of the text. Returns nothing for an unknown AI, a missing ")" or data outside the limits.
std::optional<Gs1Element> Gs1ReadElement(std::string_view text, std::size_t &pos);

// All elements of the text; nothing when any part of the text is not a valid element.
std::optional<std::vector<Gs1Element>> Gs1ParseElements(std::string_view text);

// The Code 128 notation of a GS1 symbol: "&1;" (FNC1), then the AI digits and data of every element,
// with "&1;" after every variable-length element that is not the last. Empty when the text is not
// valid GS1 input.
std::string Gs1ToCode128(std::string_view text);

// The element string for symbologies that carry FNC1 in first position out of band (Data Matrix,
// QR): AI digits and data of every element, `separator` (GS) after every variable-length element
// that is not the last, no leading FNC1. Empty when the text is not valid GS1 input.
std::string Gs1ElementString(std::string_view text, char separator = '\x1D');

} // namespace barcode
