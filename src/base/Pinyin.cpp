/*
 * Derives pinyin initials by working on code page 936 bytes, where the position of a GB2312
 * character tells its letter. GetPinyinInitials encodes the text, walks the bytes, replaces level
 * 1 characters through a range table and level 2 characters through PinyinLevel2Rows, and decodes
 * the result. Both conversions go through per-thread iconv converters, and what cannot be
 * converted becomes '?'.
 */
#include "base/Pinyin.h"

#include "base/PinyinLevel2Table.h"

#include <QList>

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace
{

// One iconv conversion, opened once per thread (an iconv descriptor keeps state and is not shared).
class Converter
{
  public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    // A copy would close the same descriptor a second time.
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts the whole input; false when it holds something the target cannot represent or that is
    // not valid in the source.
    bool Convert(const char *in, size_t inSize, std::string &out)
    {
        // Puts the descriptor back to its initial state, so that a conversion that failed earlier
        // cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[32];
        char *inPtr = const_cast<char *>(in);
        size_t inLeft = inSize;
        while (inLeft > 0) {
            char *outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            // E2BIG only means that the buffer is full; its bytes are already appended, so the
            // loop goes on with the rest.
            if (result == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

  private:
    iconv_t cd_;
};

Converter &ToCp936()
{
    thread_local Converter converter("CP936", "UTF-32LE");
    return converter;
}

Converter &FromCp936()
{
    thread_local Converter converter("UTF-32LE", "CP936");
    return converter;
}

std::string EncodeCp936(const QString &text)
{
    std::string bytes;
    // Converting one code point at a time confines a failure to a single '?' instead of losing the
    // whole text.
    for (char32_t codePoint : text.toUcs4()) {
        const char in[4] = {static_cast<char>(codePoint & 0xFF), static_cast<char>((codePoint >> 8) & 0xFF),
                            static_cast<char>((codePoint >> 16) & 0xFF), static_cast<char>(codePoint >> 24)};
        std::string encoded;
        bytes += ToCp936().Convert(in, sizeof in, encoded) && !encoded.empty() ? encoded : std::string("?");
    }
    return bytes;
}

// Decodes code page 936 bytes; a byte that starts no valid character becomes '?'.
QString DecodeCp936(const std::string &bytes)
{
    QString text;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
        const size_t length = (lead >= 0x81 && lead <= 0xFE && pos + 1 < bytes.size()) ? 2 : 1;
        std::string utf32;
        // Four bytes are exactly one UTF-32 code point. Otherwise only one byte is skipped, so the
        // next byte gets its own chance to start a character.
        if (FromCp936().Convert(bytes.data() + pos, length, utf32) && utf32.size() == 4) {
            const auto *u = reinterpret_cast<const unsigned char *>(utf32.data());
            const char32_t codePoint =
                u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<char32_t>(u[3]) << 24);
            text += QString::fromUcs4(&codePoint, 1);
            pos += length;
        } else {
            text += QLatin1Char('?');
            pos += 1;
        }
    }
    return text;
}

// Level 1 of GB2312 is in pinyin order: each letter covers a range of row-column codes.
struct Level1Range {
    int firstCode;
    char letter;
};
// Must stay in ascending order, since Level1Letter stops at the first range that starts above the
// code. I, U and V are absent because no pinyin syllable begins with them.
constexpr std::array<Level1Range, 23> level1Ranges{{
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'}, {2594, 'H'},
    {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'},
    {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
}};

// The last range starting at or below the code gives the letter: 1700 lies between 1637 and 1833,
// so it yields 'B'.
char Level1Letter(int rowColumnCode)
{
    char letter = level1Ranges.front().letter;
    for (const Level1Range &range : level1Ranges) {
        if (rowColumnCode < range.firstCode)
            break;
        letter = range.letter;
    }
    return letter;
}

} // namespace

QString GetPinyinInitials(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const std::string bytes = EncodeCp936(text);
    std::string out;
    out.reserve(bytes.size());
    size_t p = 0;
    while (p < bytes.size()) {
        const int c1 = static_cast<unsigned char>(bytes[p]);
        const int c2 = p + 1 < bytes.size() ? static_cast<unsigned char>(bytes[p + 1]) : 0;
        // A last byte without a partner has c2 = 0 and is copied alone here, as ASCII is.
        if (c1 <= 0xA0 || c2 <= 0xA0) {
            out += static_cast<char>(c1);
            p += 1;
            continue;
        }
        p += 2;
        // Level 1 ends at 0xD7F9. Bytes 0xB0 0xA1 give 16 * 100 + 1 = 1601, the first code of 'A'.
        if ((c1 >= 0xB0 && c1 <= 0xD6) || (c1 == 0xD7 && c2 <= 0xF9)) {
            out += Level1Letter((c1 - 0xA0) * 100 + (c2 - 0xA0));
            continue;
        }
        // Level 2 fills 32 rows of 94 from 0xD8A1: 0xD9A2 gives 94 + 1 = 95, row 1, column 1. Lead
        // bytes below 0xD8 give a negative index, among them 0xD7FA to 0xD7FE (-5 to -1), and the
        // range check lets those pairs through unchanged.
        const int index = (c1 - 0xD8) * 94 + (c2 - 0xA1);
        if (index >= 0 && index < 32 * 94) {
            out += PinyinLevel2Rows[index / 94][index % 94];
            continue;
        }
        out += static_cast<char>(c1);
        out += static_cast<char>(c2);
    }
    return DecodeCp936(out);
}
