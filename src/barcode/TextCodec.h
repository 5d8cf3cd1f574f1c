#pragma once

#include <string>
#include <string_view>

// Character sets of barcode data. Texts are UTF-8; symbols carry bytes of a Windows code page number
// (437, 932, 936, 1250-1258, 28591-28606 for ISO-8859-n, 20127 ASCII, 65001 UTF-8, 1200/1201 UTF-16 ...).
namespace barcode
{

// The 8-bit code page of the system the labels are made on (simplified Chinese).
inline constexpr int kSystemAnsiCodePage = 936;

// The code points of a UTF-8 text; a malformed sequence gives U+FFFD for its first byte.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

// The bytes of the text in the code page. False when a character has no form in it (nothing is ever
// replaced by a substitute) or when the code page is unknown.
bool ConvertFromUtf8(std::string_view utf8, int codePage, std::string &bytes);

// The bytes a symbol carries for a text in a code page, and the ECI that names their character set
// (-1: none, the reader assumes the code page). Code page 65001 gives the UTF-8 bytes as they stand; a
// text the code page cannot carry goes as UTF-8 under ECI 26.
struct CodePageBytes {
    std::string bytes;
    int eci = -1;
};
CodePageBytes ToCodePageBytes(const std::string &utf8, int codePage);

} // namespace barcode
