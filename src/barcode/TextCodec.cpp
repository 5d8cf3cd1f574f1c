/*
 * Turns UTF-8 text into code points and back, and into the bytes a symbol carries under a numbered
 * code page. ToCodePageBytes tries ConvertFromUtf8, which runs iconv under the name IconvName
 * gives, and falls back to UTF-8 when that fails. DecodeUtf8 and EncodeUtf8 do their work by hand,
 * without iconv. Nothing here keeps state between calls.
 */
#include "barcode/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace barcode
{

// Each pass moves on by at least one byte, so bad input cannot stall it: E2 82 at the end of a
// text gives two U+FFFD, one for the cut sequence and one for the stray 82.
std::u32string DecodeUtf8(std::string_view utf8)
{
    std::u32string text;
    text.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        }
        // Length 0 marks a byte that cannot lead a sequence; the end is tested before any
        // continuation byte is read.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC grows from 0x02 to 0x82 to 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // Indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it
        // is refused.
        if (valid && (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
            valid = false;
        if (!valid) {
            text.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        text.push_back(value);
        i += static_cast<std::size_t>(length);
    }
    return text;
}

// The byte count follows from the size of the code point alone, so the caller must pass valid
// ones; U+20AC becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (c >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

namespace
{

std::string IconvName(int codePage)
{
    // 28605 becomes ISO-8859-15, while 28601 and 28602 take the default form, such as CP28601.
    if (codePage >= 28591 && codePage <= 28606 && codePage != 28601 && codePage != 28602)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    switch (codePage) {
    case 20127:
        return "ASCII";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 949:
        return "UHC";
    case 936:
        return "GBK";
    case 54936:
        return "GB18030";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    default:
        return "CP" + std::to_string(codePage);
    }
}

// Code pages that write every ASCII character as itself, so that ASCII text needs no conversion.
bool AsciiCompatible(int codePage)
{
    return codePage != 1200 && codePage != 1201;
}

struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};

} // namespace

bool ConvertFromUtf8(std::string_view utf8, int codePage, std::string &bytes)
{
    if (codePage == 65001) {
        bytes.assign(utf8);
        return true;
    }
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii && AsciiCompatible(codePage)) {
        bytes.assign(utf8);
        return true;
    }
    const iconv_t raw = iconv_open(IconvName(codePage).c_str(), "UTF-8");
    // iconv_open reports failure as -1, not null, so this is tested before the handle gets an
    // owner that would close it.
    if (raw == reinterpret_cast<iconv_t>(-1))
        return false;
    std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser> handle(raw);
    std::string input(utf8);
    char *in = input.data();
    std::size_t inLeft = input.size();
    std::string output(input.size() * 4 + 16, '\0');
    char *out = output.data();
    std::size_t outLeft = output.size();
    // The output is sized so that no character set here needs more; any stop means an unmappable or
    // malformed character, and an irreversible conversion would write a substitute.
    if (iconv(handle.get(), &in, &inLeft, &out, &outLeft) != 0 || inLeft != 0)
        return false;
    // outLeft counts the unused bytes at the end. The caller's string is written only after
    // success, so a failed call leaves it as it was.
    output.resize(output.size() - outLeft);
    bytes = std::move(output);
    return true;
}

CodePageBytes ToCodePageBytes(const std::string &utf8, int codePage)
{
    CodePageBytes result;
    // Code page 65001 skips the conversion and keeps eci at -1.
    if (codePage != 65001 && ConvertFromUtf8(utf8, codePage, result.bytes))
        return result;
    result.bytes = utf8;
    if (codePage != 65001)
        result.eci = 26;
    return result;
}

} // namespace barcode
