/*
 * Builds a QR symbol from UTF-8 text. EncodeQR has BuildSegments turn the text into mode segments,
 * takes the first version that holds them, writes and pads the bit stream, adds interleaved
 * Reed-Solomon words and has the matrix drawn. A segment's data bits are the same at every version
 * and only its count field changes width, so segments are built once and then measured version by
 * version. TQRCodeGenerator holds the settings and the last symbol, and its setters re-encode at
 * once or, while deferred, leave a mark for RegenerateIfChanged.
 */
#include "barcode/QREncoder.h"

#include "barcode/Gs1ApplicationIdentifiers.h"
#include "barcode/ReedSolomon.h"
#include "barcode/TextCodec.h"
#include "barcode/qr_tables.inc"

#include <algorithm>

namespace barcode
{

namespace
{

// Holds the data bits without mode indicator and count, because the width of the count field is
// unknown until EncodeQR has chosen the version.
struct Segment {
    TMode mode = TMode::qmByte;
    int eci = -1;  // designator written before the segment, -1 for none
    int count = 0; // characters, or bytes in byte mode
    TBitArray data;
};

// The width steps up at versions 10 and 27. In byte mode version 9 has 8 bits, so 256 bytes need
// version 10 or higher whatever the capacity.
int CountWidth(TMode mode, int version)
{
    const int range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    static constexpr int kNumeric[3] = {10, 12, 14};
    static constexpr int kAlphanumeric[3] = {9, 11, 13};
    static constexpr int kByte[3] = {8, 16, 16};
    static constexpr int kKanji[3] = {8, 10, 12};
    switch (mode) {
    case TMode::qmNumeric:
        return kNumeric[range];
    case TMode::qmAlphanumeric:
        return kAlphanumeric[range];
    case TMode::qmByte:
        return kByte[range];
    case TMode::qmKanji:
    case TMode::qmHanzi:
        return kKanji[range];
    default:
        return 0;
    }
}

int ModeIndicator(TMode mode)
{
    switch (mode) {
    case TMode::qmNumeric:
        return 1;
    case TMode::qmAlphanumeric:
        return 2;
    case TMode::qmStructuredAppend:
        return 3;
    case TMode::qmByte:
        return 4;
    case TMode::qmFNC1FirstPosition:
        return 5;
    case TMode::qmECI:
        return 7;
    case TMode::qmKanji:
        return 8;
    case TMode::qmFNC1SecondPosition:
        return 9;
    case TMode::qmHanzi:
        return 13;
    default:
        return 0;
    }
}

// "12345" becomes 123 in 10 bits and 45 in 7 bits. The characters are not checked here; callers
// pass text that has already passed IsDigit.
Segment NumericSegment(std::u32string_view digits)
{
    Segment segment;
    segment.mode = TMode::qmNumeric;
    segment.count = static_cast<int>(digits.size());
    std::size_t i = 0;
    for (; i + 3 <= digits.size(); i += 3)
        segment.data.AppendBits(static_cast<std::uint32_t>((digits[i] - U'0') * 100 +
                                                           (digits[i + 1] - U'0') * 10 +
                                                           (digits[i + 2] - U'0')),
                                10);
    if (digits.size() - i == 2)
        segment.data.AppendBits(static_cast<std::uint32_t>((digits[i] - U'0') * 10 + (digits[i + 1] - U'0')),
                                7);
    else if (digits.size() - i == 1)
        segment.data.AppendBits(static_cast<std::uint32_t>(digits[i] - U'0'), 4);
    return segment;
}

// "AC-42" becomes 10 * 45 + 12 = 462 and 41 * 45 + 4 = 1849 in 11 bits each, then 2 in 6 bits.
// Callers must rule out characters whose value is -1, which would spoil the sum.
Segment AlphanumericSegment(std::u32string_view text)
{
    Segment segment;
    segment.mode = TMode::qmAlphanumeric;
    segment.count = static_cast<int>(text.size());
    std::size_t i = 0;
    for (; i + 2 <= text.size(); i += 2)
        segment.data.AppendBits(
            static_cast<std::uint32_t>(AlphanumericValue(text[i]) * 45 + AlphanumericValue(text[i + 1])), 11);
    if (i < text.size())
        segment.data.AppendBits(static_cast<std::uint32_t>(AlphanumericValue(text[i])), 6);
    return segment;
}

Segment ByteSegment(std::string_view bytes, int eci = -1)
{
    Segment segment;
    segment.mode = TMode::qmByte;
    segment.eci = eci;
    segment.count = static_cast<int>(bytes.size());
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into a huge
    // 32-bit value.
    for (char byte : bytes)
        segment.data.AppendBits(static_cast<unsigned char>(byte), 8);
    return segment;
}

// Double-byte Shift JIS: every pair a Kanji of the two ranges QR Kanji mode covers.
bool IsShiftJISKanjiText(std::string_view bytes)
{
    // An odd length means that at least one character takes a single byte, so the text cannot be
    // all Kanji pairs. Empty input passes and becomes a Kanji segment with count 0.
    if (bytes.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const int w = static_cast<unsigned char>(bytes[i]) * 256 + static_cast<unsigned char>(bytes[i + 1]);
        if (!((w >= 0x8140 && w <= 0x9FFC) || (w >= 0xE040 && w <= 0xEBBF)))
            return false;
    }
    return true;
}

Segment KanjiSegment(std::string_view bytes)
{
    Segment segment;
    segment.mode = TMode::qmKanji;
    segment.count = static_cast<int>(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int w = static_cast<unsigned char>(bytes[i]) * 256 + static_cast<unsigned char>(bytes[i + 1]);
        // The two offsets close the gap between the ranges: 0x9FFC ends up as 5948 and 0xE040 as
        // 5952. The highest pair, 0xEBBF, gives 42 * 192 + 127 = 8191, the largest value 13 bits
        // hold.
        w -= w <= 0x9FFC ? 0x8140 : 0xC140;
        segment.data.AppendBits(static_cast<std::uint32_t>((w >> 8) * 0xC0 + (w & 0xFF)), 13);
    }
    return segment;
}

// Position of the first "&ECI" + two digits + ";" marker, or npos.
std::size_t FindECIMarker(std::u32string_view text, std::size_t from = 0)
{
    // After a false start the search resumes one character on, so in "&ECI&ECI26;" the marker at
    // position 4 is still found. The length test comes first and keeps text[i + 6] inside the
    // text.
    for (std::size_t i = text.find(U"&ECI", from); i != std::u32string_view::npos;
         i = text.find(U"&ECI", i + 1)) {
        if (i + 7 <= text.size() && text[i + 4] >= U'0' && text[i + 4] <= U'9' && text[i + 5] >= U'0' &&
            text[i + 5] <= U'9' && text[i + 6] == U';')
            return i;
    }
    return std::u32string_view::npos;
}

Segment EciSegment(std::u32string_view text, int eci)
{
    // ECI 25 is UTF-16 in big-endian order, whatever the Windows code page says.
    const int codePage = eci == 25 ? 1201 : EciToCodePage(eci);
    std::string bytes;
    // An empty result counts as a failure too. EciSegments never passes an empty part, so this is
    // not reached merely because two markers stand side by side.
    if (!ConvertFromUtf8(EncodeUtf8(text), codePage, bytes) || bytes.empty())
        throw BarcodeError("The text cannot be encoded in the character set of ECI " + std::to_string(eci) +
                           ".");
    return ByteSegment(bytes, eci);
}

struct EciCodePage {
    int eci;
    int codePage;
};

// Read in both directions, by EciToCodePage and CodePageToEci. The first match wins, so a second
// row for the same ECI or code page would have no effect in that direction.
constexpr EciCodePage kEciCodePages[] = {
    {3, 28591},  {4, 28592},  {5, 28593},  {6, 28594}, {7, 28595},  {8, 28596},  {9, 28597},
    {10, 28598}, {11, 28599}, {12, 28600}, {13, 874},  {15, 28603}, {16, 28604}, {17, 28605},
    {18, 28606}, {20, 932},   {21, 1250},  {22, 1251}, {23, 1252},  {24, 1256},  {25, 1200},
    {26, 65001}, {27, 20127}, {28, 950},   {29, 936},  {30, 949},
};

// CodePageToEci answers 3 for a page it does not know, the same as for 28591; this test tells the
// two cases apart.
bool HasEci(int codePage)
{
    return std::any_of(std::begin(kEciCodePages), std::end(kEciCodePages),
                       [codePage](const EciCodePage &entry) { return entry.codePage == codePage; });
}

// A code page with no ECI number (KOI8-R, for one) is written as it stands with no designator: the
// application that reads the symbol knows its character set from the data itself.
Segment CodePageSegment(std::u32string_view text, int codePage)
{
    std::string bytes;
    if (!ConvertFromUtf8(EncodeUtf8(text), codePage, bytes))
        throw BarcodeError("The text cannot be encoded in code page " + std::to_string(codePage) + ".");
    return ByteSegment(bytes);
}

// A marker switches the character set for the text after it and is not itself encoded.
// "AB&ECI26;C" gives "AB" under the ECI of the code page and then "C" under ECI 26. Text made up
// of markers alone gives no segments.
std::vector<Segment> EciSegments(std::u32string_view text, int codePage)
{
    std::vector<Segment> segments;
    int eci = codePage != 0 && !HasEci(codePage) ? -1 : CodePageToEci(codePage); // -1: codePage, no ECI
    // Captures eci by reference, so each part uses the value set by the latest marker. Once a
    // marker has set it, eci is no longer negative, and the rest goes through EciSegment even if
    // codePage has no ECI number.
    const auto segment = [&](std::u32string_view part) {
        return eci < 0 ? CodePageSegment(part, codePage) : EciSegment(part, eci);
    };
    while (!text.empty()) {
        const std::size_t marker = FindECIMarker(text);
        if (marker == std::u32string_view::npos) {
            segments.push_back(segment(text));
            break;
        }
        if (marker == 0) {
            // Two digits give 0 to 99, which fits the 8-bit designator that EncodeQR writes.
            eci = static_cast<int>(text[4] - U'0') * 10 + static_cast<int>(text[5] - U'0');
            text.remove_prefix(7);
        } else {
            segments.push_back(segment(text.substr(0, marker)));
            text.remove_prefix(marker);
        }
    }
    return segments;
}

// Empty text passes, as all_of is true for an empty range; the fixed modes then produce a segment
// with count 0.
void RequireAll(std::u32string_view text, bool (*accepted)(char32_t), const char *modeName)
{
    if (!std::all_of(text.begin(), text.end(), accepted))
        throw BarcodeError(std::string("The text contains characters that QR ") + modeName +
                           " mode cannot encode.");
}

bool IsDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool IsAlphanumeric(char32_t c)
{
    return AlphanumericValue(c) >= 0;
}

bool IsLatin1(char32_t c)
{
    return c < 0x100;
}

std::string Latin1Bytes(std::u32string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    // Code points below 0x100 equal their ISO-8859-1 bytes. Anything higher would be cut to its
    // low byte, so callers test with IsLatin1 first.
    for (char32_t c : text)
        bytes.push_back(static_cast<char>(c));
    return bytes;
}

// GS1 data: the symbol starts with the FNC1-in-first-position indicator, the elements follow with GS
// after each variable-length one that is not the last (in alphanumeric mode "%" stands for GS and "%%"
// for a percent sign).
std::vector<Segment> GS1Segments(const std::string &text)
{
    const std::string elements = Gs1ElementString(text);
    if (elements.empty())
        throw BarcodeError("The text is not valid GS1 data: write each application identifier in parentheses "
                           "followed by its data.");
    const std::u32string chars = DecodeUtf8(elements);
    RequireAll(chars, IsLatin1, "GS1");
    // Numeric mode has no way to write a GS separator, so it applies only when the element string
    // holds nothing but digits.
    if (std::all_of(chars.begin(), chars.end(), IsDigit))
        return {NumericSegment(chars)};
    std::u32string alphanumeric;
    for (char32_t c : chars) {
        if (c == U'\x1D')
            alphanumeric += U'%';
        else if (c == U'%')
            alphanumeric += U"%%";
        else
            alphanumeric += c;
    }
    if (std::all_of(alphanumeric.begin(), alphanumeric.end(), IsAlphanumeric))
        return {AlphanumericSegment(alphanumeric)};
    // Takes chars, not the escaped copy: in byte mode GS stands as the byte 0x1D and a percent
    // sign stays single.
    return {ByteSegment(Latin1Bytes(chars))};
}

// GS1 comes first and overrides both Encoding and CodePage; a fixed encoding comes next and
// ignores CodePage; only qrAuto picks a mode by content. The mode parameter reports the choice to
// the caller, and for ECI text it is qmECI although the segments themselves are in byte mode.
std::vector<Segment> BuildSegments(const std::string &utf8, const QREncodeOptions &options, TMode &mode)
{
    if (options.GS1) {
        std::vector<Segment> segments = GS1Segments(utf8);
        mode = segments.front().mode;
        return segments;
    }
    const std::u32string text = DecodeUtf8(utf8);
    switch (options.Encoding) {
    case TQRCodeEncoding::qrShift_JIS: {
        std::string bytes;
        if (!ConvertFromUtf8(utf8, 932, bytes))
            throw BarcodeError("The text contains characters that Shift JIS cannot encode.");
        mode = IsShiftJISKanjiText(bytes) ? TMode::qmKanji : TMode::qmByte;
        return {mode == TMode::qmKanji ? KanjiSegment(bytes) : ByteSegment(bytes)};
    }
    case TQRCodeEncoding::qrNumeric:
        RequireAll(text, IsDigit, "numeric");
        mode = TMode::qmNumeric;
        return {NumericSegment(text)};
    case TQRCodeEncoding::qrAlphanumeric:
        RequireAll(text, IsAlphanumeric, "alphanumeric");
        mode = TMode::qmAlphanumeric;
        return {AlphanumericSegment(text)};
    case TQRCodeEncoding::qrISO88591:
        RequireAll(text, IsLatin1, "ISO-8859-1 byte");
        mode = TMode::qmByte;
        return {ByteSegment(Latin1Bytes(text))};
    case TQRCodeEncoding::qrUTF8NoBOM:
        mode = TMode::qmByte;
        return {ByteSegment(utf8)};
    case TQRCodeEncoding::qrUTF8BOM:
        mode = TMode::qmByte;
        return {ByteSegment("\xEF\xBB\xBF" + utf8)};
    case TQRCodeEncoding::qrAuto:
        break;
    }
    // A code page or a marker rules out the compact modes: with CodePage set, even "123" is
    // written as bytes.
    if (options.CodePage != 0 || FindECIMarker(text) != std::u32string::npos) {
        mode = TMode::qmECI;
        return EciSegments(text, options.CodePage);
    }
    // The modes are tried from fewest bits per character upwards. The empty test is needed because
    // all_of accepts an empty range; empty text falls through to a byte segment with count 0.
    if (!text.empty() && std::all_of(text.begin(), text.end(), IsDigit)) {
        mode = TMode::qmNumeric;
        return {NumericSegment(text)};
    }
    if (!text.empty() && std::all_of(text.begin(), text.end(), IsAlphanumeric)) {
        mode = TMode::qmAlphanumeric;
        return {AlphanumericSegment(text)};
    }
    mode = TMode::qmByte;
    if (!text.empty() && std::all_of(text.begin(), text.end(), IsLatin1))
        return {ByteSegment(Latin1Bytes(text))};
    return {ByteSegment(utf8)};
}

// Counts data code words only, without the error-correction words. The version must be 1 to 40, as
// it indexes the table directly.
int DataCapacity(int version, TErrorCorrectionLevel level)
{
    const qrtables::LevelBlocks &blocks = qrtables::kVersions[version - 1].levels[level.Ordinal];
    return blocks.groups[0].count * blocks.groups[0].dataCodewords +
           blocks.groups[1].count * blocks.groups[1].dataCodewords;
}

// Bits of the whole stream at a version; -1 when a count does not fit its field.
int StreamBits(const std::vector<Segment> &segments, bool gs1, int version)
{
    int bits = gs1 ? 4 : 0;
    for (const Segment &segment : segments) {
        const int width = CountWidth(segment.mode, version);
        // 300 bytes do not fit the 8-bit count of version 9, so the result is -1 and EncodeQR
        // moves on to the next version.
        if (segment.count >= (1 << width))
            return -1;
        // The 12 bits are the ECI mode indicator (4) and the designator (8). This sum must match
        // what EncodeQR appends, or the chosen version could be too small for the stream.
        bits += (segment.eci >= 0 ? 12 : 0) + 4 + width + segment.data.GetSize();
    }
    return bits;
}

// The data lies block after block; the result takes the first word of each block, then the second,
// and so on, followed by the check words in the same fashion. Blocks of 2 and 3 words, d0 d1 and
// d2 d3 d4, come out as d0 d2 d1 d3 d4.
std::vector<std::uint8_t> InterleaveBlocks(const std::vector<std::uint8_t> &data, int version,
                                           TErrorCorrectionLevel level)
{
    const qrtables::Version &info = qrtables::kVersions[version - 1];
    const qrtables::LevelBlocks &blocks = info.levels[level.Ordinal];
    const std::size_t ecPerBlock = static_cast<std::size_t>(blocks.ecCodewordsPerBlock);
    std::vector<std::pair<std::size_t, std::size_t>> dataRanges; // start, length
    std::size_t start = 0;
    for (const qrtables::BlockGroup &group : blocks.groups)
        for (int b = 0; b < group.count; ++b) {
            dataRanges.emplace_back(start, static_cast<std::size_t>(group.dataCodewords));
            start += static_cast<std::size_t>(group.dataCodewords);
        }
    std::vector<std::vector<std::uint8_t>> checks(dataRanges.size(), std::vector<std::uint8_t>(ecPerBlock));
    // One encoder a thread keeps its generator polynomials from one symbol to the next.
    thread_local TReedSolomonEncoder encoder(TGenericGF::CreateQRCodeField256());
    std::size_t longest = 0;
    for (std::size_t b = 0; b < dataRanges.size(); ++b) {
        encoder.Encode(std::span<const std::uint8_t>(data.data() + dataRanges[b].first, dataRanges[b].second),
                       checks[b]);
        longest = std::max(longest, dataRanges[b].second);
    }
    std::vector<std::uint8_t> result;
    result.reserve(static_cast<std::size_t>(info.totalCodewords));
    for (std::size_t i = 0; i < longest; ++i)
        for (const auto &[first, length] : dataRanges)
            if (i < length)
                result.push_back(data[first + i]);
    for (std::size_t i = 0; i < ecPerBlock; ++i)
        for (const std::vector<std::uint8_t> &check : checks)
            result.push_back(check[i]);
    // Checks the block table against itself: the words of all blocks must add up to the total
    // stored for the version.
    if (result.size() != static_cast<std::size_t>(info.totalCodewords))
        throw std::logic_error("QR block structure does not give the total code words");
    return result;
}

} // namespace

// The -1 doubles as the membership test behind IsAlphanumeric. Lower-case letters are not in the
// set, so a single one moves automatic text to byte mode.
int AlphanumericValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'Z')
        return static_cast<int>(c - U'A') + 10;
    switch (c) {
    case U' ':
        return 36;
    case U'$':
        return 37;
    case U'%':
        return 38;
    case U'*':
        return 39;
    case U'+':
        return 40;
    case U'-':
        return 41;
    case U'.':
        return 42;
    case U'/':
        return 43;
    case U':':
        return 44;
    default:
        return -1;
    }
}

namespace
{

} // namespace

// A number the table lacks, such as 14, falls back to the system's code page instead of failing.
int EciToCodePage(int eci)
{
    for (const EciCodePage &entry : kEciCodePages)
        if (entry.eci == eci)
            return entry.codePage;
    return kSystemAnsiCodePage;
}

// Code page 0 is not in the table either, so text with markers but no code page set starts under
// ECI 3.
int CodePageToEci(int codePage)
{
    for (const EciCodePage &entry : kEciCodePages)
        if (entry.codePage == codePage)
            return entry.eci;
    return 3;
}

QRSymbol EncodeQR(const std::string &text, const QREncodeOptions &options)
{
    QRSymbol symbol;
    const std::vector<Segment> segments = BuildSegments(text, options, symbol.Mode);
    const TErrorCorrectionLevel level = TErrorCorrectionLevel::For(options.Level);

    // A version above 0 narrows the search to that one; otherwise all 40 are tried.
    const int firstVersion = options.Version > 0 ? options.Version : 1;
    const int lastVersion = options.Version > 0 ? options.Version : 40;
    // Must precede the loop, which would otherwise index the version table past its end.
    if (firstVersion > 40)
        throw BarcodeError("QR versions run from 1 to 40.");
    // Versions are tried in rising order, so the first fit is the smallest symbol. The length is
    // measured anew each time because count fields widen with the version.
    for (int version = firstVersion; version <= lastVersion; ++version) {
        const int needed = StreamBits(segments, options.GS1, version);
        if (needed >= 0 && needed <= 8 * DataCapacity(version, level)) {
            symbol.Version = version;
            break;
        }
    }
    if (symbol.Version == 0)
        throw BarcodeError(options.Version > 0
                               ? "The text does not fit QR version " + std::to_string(options.Version) +
                                     " at this error-correction level."
                               : "The text is too long for a QR code at this error-correction level.");

    TBitArray stream;
    if (options.GS1)
        stream.AppendBits(static_cast<std::uint32_t>(ModeIndicator(TMode::qmFNC1FirstPosition)), 4);
    for (const Segment &segment : segments) {
        if (segment.eci >= 0) {
            stream.AppendBits(static_cast<std::uint32_t>(ModeIndicator(TMode::qmECI)), 4);
            // Eight bits are enough for a designator below 128; markers reach 99 at most and the
            // table stops at 30.
            stream.AppendBits(static_cast<std::uint32_t>(segment.eci), 8);
        }
        stream.AppendBits(static_cast<std::uint32_t>(ModeIndicator(segment.mode)), 4);
        stream.AppendBits(static_cast<std::uint32_t>(segment.count),
                          CountWidth(segment.mode, symbol.Version));
        stream.AppendBitArray(segment.data);
    }

    // Terminator, byte boundary, then the pad code words.
    const int dataCodewords = DataCapacity(symbol.Version, level);
    const int capacity = 8 * dataCodewords;
    // The terminator is four zero bits, or fewer when the data leaves less room.
    for (int i = 0; i < 4 && stream.GetSize() < capacity; ++i)
        stream.AppendBit(false);
    // The capacity is a multiple of 8, so filling up the last byte cannot go beyond it.
    while (stream.GetSize() % 8 != 0)
        stream.AppendBit(false);
    // Starts on a byte boundary and adds whole bytes, so it ends exactly at the capacity. Three
    // free bytes become 0xEC, 0x11, 0xEC.
    for (bool first = true; stream.GetSize() < capacity; first = !first)
        stream.AppendBits(first ? 0xEC : 0x11, 8);
    symbol.DataCodewords.resize(static_cast<std::size_t>(dataCodewords));
    stream.ToBytes(0, symbol.DataCodewords, 0, dataCodewords);

    symbol.FinalCodewords = InterleaveBlocks(symbol.DataCodewords, symbol.Version, level);
    TBitArray finalBits;
    for (std::uint8_t word : symbol.FinalCodewords)
        finalBits.AppendBits(word, 8);

    // Version 1 has 21 modules a side and version 40 has 177.
    const int n = 4 * symbol.Version + 17;
    symbol.Matrix = TByteMatrix(n, n);
    // Only 0 to 7 forces a mask; any other value leaves the choice to PickMaskPattern, whose
    // result is recorded in the symbol.
    if (options.Mask >= 0 && options.Mask <= 7) {
        symbol.Mask = options.Mask;
        BuildMatrix(finalBits, level, symbol.Version, symbol.Mask, symbol.Matrix);
    } else {
        symbol.Mask = PickMaskPattern(finalBits, level, symbol.Version, symbol.Matrix);
    }
    return symbol;
}

T2DBooleanArray ToBooleanArray(const TByteMatrix &matrix)
{
    T2DBooleanArray result(matrix.Width(), matrix.Height());
    for (int y = 0; y < matrix.Height(); ++y) {
        const std::uint8_t *row = matrix.Row(y);
        // Only the value 1 counts as dark; whatever else a cell holds becomes light.
        for (int x = 0; x < matrix.Width(); ++x)
            result.Set(x, y, row[x] == 1);
    }
    return result;
}

// An unchanged value is skipped only if the last encoding worked; after a failure, setting the
// same value tries again. The new value is stored before encoding, so it stays even when Changed
// throws.
void TQRCodeGenerator::SetData(const std::string &value)
{
    if (value == FData && FLastError.empty())
        return;
    FData = value;
    Changed();
}

void TQRCodeGenerator::SetEncoding(TQRCodeEncoding value)
{
    if (value == FEncoding && FLastError.empty())
        return;
    FEncoding = value;
    Changed();
}

// Has no test for an equal value, so each call re-encodes or marks the change.
void TQRCodeGenerator::SetErrorLevels(TQRErrorLevels value)
{
    FErrorLevels = value;
    Changed();
}

// Values outside 0 to 100 are ignored without an error, and the old margin stays.
void TQRCodeGenerator::SetQuietZone(int value)
{
    if (value < 0 || value > 100 || (value == FQuietZone && FLastError.empty()))
        return;
    FQuietZone = value;
    Changed();
}

void TQRCodeGenerator::SetCodePage(int value)
{
    if (value == FCodePage && FLastError.empty())
        return;
    FCodePage = value;
    Changed();
}

void TQRCodeGenerator::SetGS1Rule(bool value)
{
    if (value == FGS1Rule && FLastError.empty())
        return;
    FGS1Rule = value;
    Changed();
}

// While deferred, several settings can change at the cost of one encoding, and no error is raised
// until RegenerateIfChanged runs.
void TQRCodeGenerator::Changed()
{
    if (FDeferred)
        FChanged = true;
    else
        Regenerate();
}

void TQRCodeGenerator::RegenerateIfChanged()
{
    if (FChanged)
        Regenerate();
}

// Row and column count from the outer edge of the quiet zone: with a margin of 4, (4, 4) is the
// symbol's first module. The margin and everything beyond it read as light. Get takes the column
// first.
bool TQRCodeGenerator::GetIsBlack(int row, int column) const
{
    const int r = row - FQuietZone;
    const int c = column - FQuietZone;
    if (r < 0 || c < 0 || r >= FElements.Rows() || c >= FElements.Columns())
        return false;
    return FElements.Get(c, r);
}

void TQRCodeGenerator::Regenerate()
{
    // Cleared before the attempt, so RegenerateIfChanged does not repeat a failed encoding until a
    // setter marks a new change.
    FChanged = false;
    try {
        QREncodeOptions options;
        options.Encoding = FEncoding;
        options.Level = FErrorLevels;
        options.CodePage = FCodePage;
        options.GS1 = FGS1Rule;
        FElements = ToBooleanArray(EncodeQR(FData, options).Matrix);
        // The symbol is square, so one count serves both directions; the quiet zone is added on
        // each side.
        FRows = FColumns = FElements.Columns() + 2 * FQuietZone;
        FLastError.clear();
    } catch (const BarcodeError &error) {
        // A failed encoding leaves no symbol: a label never shows the previous data's code.
        FElements = T2DBooleanArray();
        FRows = FColumns = 0;
        // The kept message is also what lets the setters accept an unchanged value for another
        // try. The error is then passed on, so a setter that encodes at once throws it to its
        // caller.
        FLastError = error.what();
        throw;
    }
}

} // namespace barcode
