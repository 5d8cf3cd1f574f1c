/*
 * Turns bytes into a PDF417 symbol and keeps a label object's figure in step with its settings.
 * EncodePDF417 splits the input into text, numeric and byte segments, appends their codewords to
 * one vector, picks the shape and error level, then pads, adds check codewords and draws the rows.
 * That order matters: the shape depends on the data count, and the check codewords cover the final
 * length descriptor and pads. Changed properties and macro fields lead to UpdateSymbol, which
 * encodes afresh from the current fields and turns a BarcodeError from the encoding into an empty
 * symbol with a message.
 */
#include "barcode/PDF417.h"

#include "barcode/BarcodeError.h"
#include "barcode/ReedSolomon.h"
#include "barcode/TextCodec.h"
#include "barcode/pdf417_tables.inc"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace barcode
{

namespace
{

// Counts the length descriptor, data, pads and check codewords together; both shapes in
// LargestShape hold exactly this many.
constexpr int kMaxCodewords = 928;
// Data codewords (length descriptor included) leave room for the two codewords of level 0.
constexpr int kMaxDataCodewords = 926;
// A coarse limit tested before compaction; shorter input can still fail the codeword count.
constexpr int kMaxBytes = 5420;

// Function codewords start at 900, just above the largest value compaction produces (30 * 29 + 29
// = 899), so the two cannot be confused.
constexpr int kTextLatch = 900;
constexpr int kByteLatch = 901;
constexpr int kNumericLatch = 902;
constexpr int kByteShift = 913;
constexpr int kByteLatch6 = 924;
constexpr int kEciCharacterSet = 927;
constexpr int kEciGeneralPurpose = 926;
constexpr int kEciUserDefined = 925;
constexpr int kMacroControlBlock = 928;
constexpr int kMacroOptionalField = 923;
constexpr int kMacroTerminator = 922;

[[noreturn]] void TooBig()
{
    throw BarcodeError("The text is too big.");
}

// A half-open range [start, end) of the input. Segments in a list stay in input order and touch
// each other, which lets a merge simply widen one of them.
struct Segment {
    char type; // 'T' text, 'N' numeric, 'B' byte
    std::size_t start;
    std::size_t end;
    std::size_t Length() const { return end - start; }
};

bool IsDigit(std::uint8_t b)
{
    return b >= '0' && b <= '9';
}

// Printable ASCII, tab, line feed and carriage return: the bytes text compaction can write without
// a byte shift.
bool IsTextByte(std::uint8_t b)
{
    return (b >= 32 && b <= 126) || b == 9 || b == 10 || b == 13;
}

// Cuts the range into the longest possible runs of one kind. An empty range adds nothing, so two
// adjoining numeric runs or input that starts with one need no special case.
void AddTextAndByteRuns(std::string_view bytes, std::size_t from, std::size_t to,
                        std::vector<Segment> &segments)
{
    std::size_t start = from;
    while (start < to) {
        const bool text = IsTextByte(static_cast<std::uint8_t>(bytes[start]));
        std::size_t end = start + 1;
        while (end < to && IsTextByte(static_cast<std::uint8_t>(bytes[end])) == text)
            ++end;
        segments.push_back(Segment{text ? 'T' : 'B', start, end});
        start = end;
    }
}

// Runs one merge rule until a walk over the list changes nothing; after every change the walk starts
// again from the first segment.
template <typename Rule> void MergePass(std::vector<Segment> &segments, Rule rule)
{
    // The loop ends because each rule that returns true has removed a segment; a rule that reports
    // a change without shortening the list could run forever. The walk stops at the first change
    // since the erase shifts the indexes.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < segments.size() && !changed; ++i)
            changed = rule(segments, i);
    }
}

// A forced mode gives one segment over the whole input without looking at the bytes; EncodePDF417
// checks the digits of a numeric one later. Automatic mode first cuts out long digit runs, splits
// the rest into text and byte runs, and then merges small segments whose latches would cost more
// than they save. The result covers the input without gaps.
std::vector<Segment> SplitSegments(std::string_view bytes, PDF417CompactionMode mode)
{
    std::vector<Segment> segments;
    switch (mode) {
    case PDF417CompactionMode::TextComp:
        return {Segment{'T', 0, bytes.size()}};
    case PDF417CompactionMode::Numeric:
        return {Segment{'N', 0, bytes.size()}};
    case PDF417CompactionMode::Binary:
        return {Segment{'B', 0, bytes.size()}};
    case PDF417CompactionMode::AutoCompaction:
        break;
    }
    std::size_t previousEnd = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!IsDigit(static_cast<std::uint8_t>(bytes[i]))) {
            ++i;
            continue;
        }
        const std::size_t runStart = i;
        while (i < bytes.size() && IsDigit(static_cast<std::uint8_t>(bytes[i])))
            ++i;
        // A shorter digit run leaves previousEnd alone, so it is picked up as text with its
        // surroundings: "AB123" becomes one text segment.
        if (i - runStart >= 13) {
            AddTextAndByteRuns(bytes, previousEnd, runStart, segments);
            segments.push_back(Segment{'N', runStart, i});
            previousEnd = i;
        }
    }
    AddTextAndByteRuns(bytes, previousEnd, bytes.size(), segments);

    // Erasing a segment in front of keep moves keep down by one, so callers return right after
    // this and do not use their index again.
    const auto mergeInto = [](std::vector<Segment> &list, std::size_t keep, std::size_t absorbed) {
        list[keep].start = std::min(list[keep].start, list[absorbed].start);
        list[keep].end = std::max(list[keep].end, list[absorbed].end);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(absorbed));
    };
    // A single byte between two text segments of 3 or more together joins them.
    MergePass(segments, [&](std::vector<Segment> &list, std::size_t i) {
        // "ab", 0xE9, "c" has 2 + 1 = 3 text bytes and becomes one text segment of 4. CompactText
        // then writes the byte as a shift and a value, two codewords, instead of a byte latch, the
        // value and a latch back to text.
        if (i == 0 || i + 1 >= list.size() || list[i].type != 'B' || list[i].Length() != 1 ||
            list[i - 1].type != 'T' || list[i + 1].type != 'T' ||
            list[i - 1].Length() + list[i + 1].Length() < 3)
            return false;
        list[i - 1].end = list[i + 1].end;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i),
                   list.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return true;
    });
    // A text segment of 5 or more takes in a text neighbour or a single byte.
    MergePass(segments, [&](std::vector<Segment> &list, std::size_t i) {
        // Growth repeats through MergePass, so one long text can swallow a chain of short
        // neighbours. Numeric segments are not absorbable and remain boundaries.
        if (list[i].type != 'T' || list[i].Length() < 5)
            return false;
        const auto absorbable = [&](std::size_t j) {
            return list[j].type == 'T' || (list[j].type == 'B' && list[j].Length() == 1);
        };
        if (i > 0 && absorbable(i - 1)) {
            mergeInto(list, i, i - 1);
            return true;
        }
        if (i + 1 < list.size() && absorbable(i + 1)) {
            mergeInto(list, i, i + 1);
            return true;
        }
        return false;
    });
    // A byte segment takes in a byte neighbour or a text neighbour shorter than 5.
    MergePass(segments, [&](std::vector<Segment> &list, std::size_t i) {
        // Runs after the text rule, so that long texts claim their single bytes first. Two high
        // bytes, "abc" and two more high bytes end as one byte segment of 7, which avoids latching
        // to text and back for three characters.
        if (list[i].type != 'B')
            return false;
        const auto absorbable = [&](std::size_t j) {
            return list[j].type == 'B' || (list[j].type == 'T' && list[j].Length() < 5);
        };
        if (i > 0 && absorbable(i - 1)) {
            mergeInto(list, i, i - 1);
            return true;
        }
        if (i + 1 < list.size() && absorbable(i + 1)) {
            mergeInto(list, i, i + 1);
            return true;
        }
        return false;
    });
    // Input of 8 to 12 digits alone is below the run limit of 13 but still shorter as numeric: 8
    // digits take a latch and 8 / 3 + 1 = 3 codewords, against 5 as text (a sub-mode latch and 8
    // values, padded to 10 and paired).
    if (segments.size() == 1 && segments[0].type == 'T' && segments[0].Length() >= 8 &&
        std::all_of(bytes.begin(), bytes.end(), [](char b) { return IsDigit(static_cast<std::uint8_t>(b)); }))
        segments[0].type = 'N';
    return segments;
}

// The values are the row indexes of kTextValues, so their order must match that table.
enum SubMode { kAlpha = 0, kLower = 1, kMixed = 2, kPunctuation = 3 };

// Returns -1 when the sub-mode lacks the byte. Bytes from 128 up and the -1 that stands for "past
// the end" also give -1, which lets CompactText look ahead without bounds checks.
int TextValue(int subMode, int byte)
{
    return byte >= 0 && byte < 128 ? pdf417tables::kTextValues[subMode][byte] : -1;
}

// Works in two stages: first a list of values 0 to 29, with sub-mode switches in it, then two
// values to a codeword. A byte shift sits in the same list as the raw pair 913 and byte. Each call
// starts in alpha, the sub-mode a reader is in at the symbol's start, after a text latch and at
// the start of a macro text field.
void CompactText(std::string_view bytes, std::vector<int> &codewords)
{
    std::vector<int> values;
    values.reserve(bytes.size() * 2);
    int byteShifts = 0;
    int subMode = kAlpha;
    const auto at = [&](std::size_t i) {
        return i < bytes.size() ? static_cast<int>(static_cast<std::uint8_t>(bytes[i])) : -1;
    };
    const auto has = [&](std::size_t i, int mode) { return TextValue(mode, at(i)) >= 0; };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const int byte = at(i);
        if (has(i, subMode)) {
            values.push_back(TextValue(subMode, byte));
            ++i;
            continue;
        }
        const bool isByte = !has(i, kAlpha) && !has(i, kLower) && !has(i, kMixed) && !has(i, kPunctuation);
        if (isByte) {
            // The shift is a whole codeword, so it has to begin at an even position; 29 fills the
            // odd one. In punctuation 29 is also the latch to alpha, so subMode must follow it,
            // while in the other sub-modes it leaves the sub-mode as it was.
            if (values.size() % 2 != 0) {
                values.push_back(29);
                if (subMode == kPunctuation)
                    subMode = kAlpha;
            }
            values.push_back(kByteShift);
            values.push_back(byte);
            ++byteShifts;
            ++i;
            continue;
        }
        // Latching to punctuation pays only when the next two bytes are punctuation as well;
        // otherwise a single-character shift (29) is used.
        const bool punctuationFollows = has(i + 1, kPunctuation) && has(i + 2, kPunctuation);
        switch (subMode) {
        case kAlpha:
        case kLower:
            if (subMode == kAlpha && has(i, kLower)) {
                values.insert(values.end(), {27, TextValue(kLower, byte)});
                subMode = kLower;
            } else if (subMode == kLower && has(i, kAlpha)) {
                // From lower, 27 is a shift for one character, so subMode stays lower. With three
                // alpha characters in a row it latches instead: the first 28 goes to mixed, the
                // second from there to alpha.
                if (has(i + 1, kAlpha) && has(i + 2, kAlpha)) {
                    values.insert(values.end(), {28, 28, TextValue(kAlpha, byte)});
                    subMode = kAlpha;
                } else {
                    values.insert(values.end(), {27, TextValue(kAlpha, byte)});
                }
            } else if (has(i, kMixed)) {
                values.insert(values.end(), {28, TextValue(kMixed, byte)});
                subMode = kMixed;
            } else if (punctuationFollows) {
                // Alpha and lower have no direct latch to punctuation: 28 enters mixed, where 25
                // is the latch.
                values.insert(values.end(), {28, 25, TextValue(kPunctuation, byte)});
                subMode = kPunctuation;
            } else {
                values.insert(values.end(), {29, TextValue(kPunctuation, byte)});
            }
            ++i;
            break;
        // In mixed the same numbers mean other things: 27 latches lower, 28 latches alpha, 25
        // latches punctuation and 29 shifts to punctuation for one character.
        case kMixed:
            if (has(i, kLower)) {
                values.insert(values.end(), {27, TextValue(kLower, byte)});
                subMode = kLower;
            } else if (has(i, kAlpha)) {
                values.insert(values.end(), {28, TextValue(kAlpha, byte)});
                subMode = kAlpha;
            } else if (punctuationFollows) {
                values.insert(values.end(), {25, TextValue(kPunctuation, byte)});
                subMode = kPunctuation;
            } else {
                values.insert(values.end(), {29, TextValue(kPunctuation, byte)});
            }
            ++i;
            break;
        default: // punctuation: back to alpha, then the same byte again
            // The index is not advanced. The next round handles this byte in alpha, whose branches
            // each consume it, so the loop cannot stall here.
            values.push_back(29);
            subMode = kAlpha;
            break;
        }
    }
    if (values.size() % 2 != 0)
        values.push_back(29);
    // A byte shift is two list entries but two full codewords, hence the extra 2 for each. "A" and
    // 0xE9 give the values 0, 29, 913, 233: (4 + 2) / 2 = 3 codewords.
    if (static_cast<int>((values.size() + 2 * static_cast<std::size_t>(byteShifts)) / 2 + codewords.size()) >
        kMaxDataCodewords)
        TooBig();
    // The size is even here, so values[k + 1] exists. Only even positions are tested against 30: a
    // shifted byte sits at an odd one and may have any value. "AB" packs into 30 * 0 + 1 = 1.
    for (std::size_t k = 0; k < values.size();) {
        if (values[k] < 30) {
            codewords.push_back(30 * values[k] + values[k + 1]);
        } else {
            codewords.push_back(values[k]);
            codewords.push_back(values[k + 1]);
        }
        k += 2;
    }
}

// Converts groups of up to 44 digits to base 900. A full group takes 15 codewords and a rest of n
// digits n / 3 + 1, so 50 digits need 15 + 3 = 18. The count is known beforehand, so oversized
// input is refused before any conversion.
void CompactDigits(std::string_view digits, std::vector<int> &codewords)
{
    const std::size_t length = digits.size();
    const std::size_t needed = (length / 44) * 15 + (length % 44 == 0 ? 0 : (length % 44) / 3 + 1);
    if (needed + codewords.size() > kMaxDataCodewords)
        TooBig();
    for (std::size_t start = 0; start < length; start += 44) {
        const std::size_t count = std::min<std::size_t>(44, length - start);
        // The number "1" followed by the digits, in base 900: repeated long division of the decimal digits.
        std::vector<int> decimal;
        decimal.reserve(count + 1);
        // The leading 1 keeps leading zeros: "0012" is converted as 10012 = 11 * 900 + 112 and
        // gives the codewords 11 and 112.
        decimal.push_back(1);
        for (std::size_t k = 0; k < count; ++k)
            decimal.push_back(digits[start + k] - '0');
        std::vector<int> base900;
        while (!decimal.empty()) {
            std::vector<int> quotient;
            int remainder = 0;
            // remainder stays below 900, so each step yields a quotient of one decimal digit, at
            // most 8999 / 900 = 9. Leading zeros are dropped from the quotient; without that it
            // would never become empty and the outer loop would not end.
            for (int digit : decimal) {
                remainder = remainder * 10 + digit;
                const int q = remainder / 900;
                remainder %= 900;
                if (!quotient.empty() || q != 0)
                    quotient.push_back(q);
            }
            base900.push_back(remainder);
            decimal = std::move(quotient);
        }
        // The remainders come out lowest first, so they are appended in reverse.
        codewords.insert(codewords.end(), base900.rbegin(), base900.rend());
    }
}

// Six bytes become five codewords, which fits because 256^6 is less than 900^5. Up to five
// left-over bytes follow, one codeword each. The caller's latch must agree with this split: 924
// when nothing is left over, 901 otherwise.
void CompactBytes(std::string_view bytes, std::vector<int> &codewords)
{
    const std::size_t length = bytes.size();
    if ((length / 6) * 5 + length % 6 + codewords.size() > kMaxDataCodewords)
        TooBig();
    std::size_t k = 0;
    for (; k + 6 <= length; k += 6) {
        std::uint64_t value = 0;
        for (std::size_t j = 0; j < 6; ++j)
            value = (value << 8) | static_cast<std::uint8_t>(bytes[k + j]);
        // Filled from the last place backwards, leading zeros included: the bytes 0, 0, 0, 0, 4, 0
        // are 1024 and give 0, 0, 0, 1, 124.
        int group[5];
        for (int j = 4; j >= 0; --j) {
            group[j] = static_cast<int>(value % 900);
            value /= 900;
        }
        codewords.insert(codewords.end(), group, group + 5);
    }
    for (; k < length; ++k)
        codewords.push_back(static_cast<std::uint8_t>(bytes[k]));
}

// Macro text fields are written in text compaction (the mode a field starts in), one byte a character.
std::string MacroFieldBytes(const std::string &value, const char *name)
{
    // U+00E9 becomes the byte 0xE9, which CompactText writes with a byte shift; U+20AC is refused.
    std::string bytes;
    for (char32_t c : DecodeUtf8(value)) {
        if (c > 0xFF)
            throw BarcodeError(std::string("OptionalFields.") + name +
                               " must hold ISO-8859-1 characters only");
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// Five digits with a 1 in front, in base 900, as CompactDigits would write them zero-padded: 0
// gives 100000 = 111 * 900 + 100, so 111 and 100. The callers keep the value within 0 to 99999,
// which makes it exactly two codewords.
void AddFiveDigitField(int value, std::vector<int> &codewords)
{
    codewords.push_back((value + 100000) / 900);
    codewords.push_back((value + 100000) % 900);
}

// Writes the segment index, the file ID, the optional fields that are set and, for the last
// segment, the terminator. It fills a vector of its own, so the size check inside CompactText sees
// only this block; EncodePDF417 tests the sum with the data.
void AddMacroControlBlock(const PDF417Macro &macro, std::vector<int> &codewords)
{
    codewords.push_back(kMacroControlBlock);
    if (macro.SegmentIndex < 1 || macro.SegmentIndex > 99999)
        throw BarcodeError("RequiredFields.SegmentIndex must be in [1; 99999]");
    // The property counts from 1, the symbol from 0. SegmentCount below is written unchanged.
    AddFiveDigitField(macro.SegmentIndex - 1, codewords);
    if (macro.FileID.empty() || macro.FileID.size() > 30)
        throw BarcodeError("RequiredFields.FileID Length must be [1; 30]");
    if (!std::all_of(macro.FileID.begin(), macro.FileID.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw BarcodeError("RequiredFields.FileID must contain only numbers");
    // Three digits make one codeword, which must stay below 900. A short last group is filled with
    // zeros on the right: "12345" gives 123 and 450.
    for (std::size_t i = 0; i < macro.FileID.size(); i += 3) {
        std::string triplet = macro.FileID.substr(i, 3);
        triplet.resize(3, '0');
        const int value = std::stoi(triplet);
        if (value >= 900)
            throw BarcodeError(
                "RequiredFields.FileID is processed in triplets. Triplet must have value (0; 899). "
                "Triplet number " +
                std::to_string(i / 3 + 1) + " has value " + triplet + ".");
        codewords.push_back(value);
    }
    // Empty strings and a zero SegmentCount mean "not given" and write nothing. The number after
    // each 923 names the field: 0 file name, 1 segment count, 3 sender, 4 addressee.
    if (!macro.FileName.empty()) {
        codewords.insert(codewords.end(), {kMacroOptionalField, 0});
        CompactText(MacroFieldBytes(macro.FileName, "FileName"), codewords);
    }
    if (macro.SegmentCount != 0) {
        if (macro.SegmentCount < 1 || macro.SegmentCount > 99999)
            throw BarcodeError("OptionalFields.SegmentCount must be in [1; 99999]");
        codewords.insert(codewords.end(), {kMacroOptionalField, 1});
        AddFiveDigitField(macro.SegmentCount, codewords);
    }
    if (!macro.Sender.empty()) {
        codewords.insert(codewords.end(), {kMacroOptionalField, 3});
        CompactText(MacroFieldBytes(macro.Sender, "Sender"), codewords);
    }
    if (!macro.Addressee.empty()) {
        codewords.insert(codewords.end(), {kMacroOptionalField, 4});
        CompactText(MacroFieldBytes(macro.Addressee, "Addressee"), codewords);
    }
    if (macro.LastSegment)
        codewords.push_back(kMacroTerminator);
}

// Level n takes 2 << n check codewords, from 2 at level 0 to 512 at level 8. With 100 available
// the answer is 5 (64), as level 6 needs 128. Level 0 is also returned when fewer than 2 are left,
// so callers have to keep that room free.
int HighestLevelFor(int available)
{
    for (int level = 8; level >= 1; --level)
        if ((2 << level) <= available)
            return level;
    return 0;
}

// Replaces a shape of more than 928 codewords by 16 x 58 or 29 x 32, whichever suits the width
// asked for; both products are 928.
void LargestShape(int &columns, int &rows)
{
    if (columns < 22) {
        columns = 16;
        rows = 58;
    } else {
        columns = 29;
        rows = 32;
    }
}

// Writes the highest bit first and leaves column behind the last module, so that successive calls
// join up. Pattern 6 with 3 modules sets 1, 1, 0.
void AppendPattern(T2DBooleanArray &matrix, int row, int &column, int pattern, int modules)
{
    for (int bit = modules - 1; bit >= 0; --bit)
        matrix.Set(column++, row, (pattern >> bit) & 1);
}

// Expects exactly columns * rows codewords, row by row. Besides 17 modules a data column, the
// width has 69 for the start pattern (17), two row indicators (17 each) and the stop pattern (18).
T2DBooleanArray DrawRows(const std::vector<int> &codewords, int columns, int rows, int errorLevel)
{
    T2DBooleanArray matrix(17 * columns + 69, rows);
    const int r = rows - 1;
    const int c = columns - 1;
    for (int row = 0; row < rows; ++row) {
        // Neighbouring rows use different pattern sets, and their indicators take turns in
        // carrying the row count, column count and error level, so a reader needs a few rows to
        // learn all three. With 10 rows, 4 columns and level 2, row 4 has cluster 1 and base 30:
        // left = 30 + 9 % 3 + 6 = 36, right = 30 + 9 / 3 = 33.
        const int cluster = row % 3;
        const int base = 30 * (row / 3);
        int left = 0, right = 0;
        switch (cluster) {
        case 0:
            left = base + r / 3;
            right = base + c;
            break;
        case 1:
            left = base + r % 3 + 3 * errorLevel;
            right = base + r / 3;
            break;
        default:
            left = base + c;
            right = base + r % 3 + 3 * errorLevel;
            break;
        }
        const int(&patterns)[929] = pdf417tables::kPatterns[cluster];
        int column = 0;
        AppendPattern(matrix, row, column, pdf417tables::kStartPattern, pdf417tables::kStartModules);
        AppendPattern(matrix, row, column, patterns[left], 17);
        for (int j = 0; j < columns; ++j)
            AppendPattern(matrix, row, column,
                          patterns[codewords[static_cast<std::size_t>(row * columns + j)]], 17);
        AppendPattern(matrix, row, column, patterns[right], 17);
        AppendPattern(matrix, row, column, pdf417tables::kStopPattern, pdf417tables::kStopModules);
    }
    return matrix;
}

// Code values are below 900: larger ECI numbers take the general-purpose and user-defined forms.
void AppendEci(int eci, std::vector<int> &codewords)
{
    // 1000 is written as 926, 1000 / 900 - 1 = 0 and 100; 811000 as 925 and 100. Negative numbers
    // mean "no ECI" and are held back by the caller.
    if (eci < 900)
        codewords.insert(codewords.end(), {kEciCharacterSet, eci});
    else if (eci < 810900)
        codewords.insert(codewords.end(), {kEciGeneralPurpose, eci / 900 - 1, eci % 900});
    else if (eci < 811800)
        codewords.insert(codewords.end(), {kEciUserDefined, eci - 810900});
    else
        throw BarcodeError("The ECI number must be 0 to 811799.");
}

} // namespace

PDF417Symbol EncodePDF417(std::string_view bytes, const PDF417Options &options)
{
    if (bytes.empty())
        throw BarcodeError("Text cannot be null.");
    if (bytes.size() > kMaxBytes)
        TooBig();

    std::vector<int> codewords{0}; // position 0: the symbol length descriptor
    if (options.Eci >= 0)
        AppendEci(options.Eci, codewords);
    const std::vector<Segment> segments = SplitSegments(bytes, options.CompactionMode);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment &segment = segments[i];
        const std::string_view part = bytes.substr(segment.start, segment.Length());
        switch (segment.type) {
        case 'T':
            if (i != 0) // text compaction is the mode a symbol starts in
                codewords.push_back(kTextLatch);
            CompactText(part, codewords);
            break;
        case 'N':
            // Needed for a forced numeric mode, since CompactDigits subtracts '0' without
            // checking.
            if (!std::all_of(part.begin(), part.end(),
                             [](char b) { return IsDigit(static_cast<std::uint8_t>(b)); }))
                throw BarcodeError("Numeric compaction takes digits only.");
            codewords.push_back(kNumericLatch);
            CompactDigits(part, codewords);
            break;
        default:
            codewords.push_back(segment.Length() % 6 == 0 ? kByteLatch6 : kByteLatch);
            CompactBytes(part, codewords);
            break;
        }
    }
    // The control block ends the data; the pads go before it, where readers expect them.
    std::vector<int> controlBlock;
    if (options.Macro.MacroPDF) {
        AddMacroControlBlock(options.Macro, controlBlock);
        if (codewords.size() + controlBlock.size() > kMaxDataCodewords)
            TooBig();
    }

    PDF417Symbol symbol;
    symbol.AspectRatio = options.AspectRatio;
    // Includes the length descriptor at position 0.
    const int dataCount = static_cast<int>(codewords.size() + controlBlock.size());
    int requested = 0;
    // Automatic correction grows with the data; for an explicit choice the level is the
    // enumerator's value less one.
    if (options.ErrorCorrection == PDF417ErrorCorrection::AutoCorr)
        requested = dataCount <= 40 ? 2 : dataCount <= 160 ? 3 : dataCount <= 320 ? 4 : 5;
    else
        requested = static_cast<int>(options.ErrorCorrection) - 1;
    // Lowers the level to what fits beside the data: 900 data codewords leave 28, so a request for
    // level 5 becomes 3 (16 codewords).
    requested = std::min(requested, HighestLevelFor(kMaxCodewords - dataCount));

    // Zero is clamped too, but then serves only as a placeholder: the shape is computed below
    // unless both dimensions are given.
    int columns = std::clamp(options.Columns, 1, 30);
    int rows = std::clamp(options.Rows, 3, 90);
    const int ecCount = 2 << requested;
    int total = dataCount + ecCount;
    bool fixedShapeStands = false;
    if (options.Columns != 0 && options.Rows != 0) {
        total = columns * rows;
        if (total > kMaxCodewords) {
            LargestShape(columns, rows);
            total = kMaxCodewords;
        }
        if (total >= dataCount + ecCount) {
            fixedShapeStands = true;
        } else {
            // The given shape is too small, so the rows are kept and columns added: 28 codewords
            // in 3 rows need 27 / 3 + 1 = 10 columns. Rows grow only once 30 columns are not
            // enough.
            total = dataCount + ecCount;
            columns = (total - 1) / rows + 1;
            if (columns > 30) {
                columns = 30;
                rows = (total - 1) / 30 + 1;
            }
        }
    } else {
        // The lower bound keeps the division by 34 * ratio below away from zero. The clamped value
        // is returned in the symbol.
        symbol.AspectRatio = std::clamp(options.AspectRatio, 0.001, 1000.0);
        const double ratio = symbol.AspectRatio;
        const double rowHeight =
            options.PixelWidth != 0 ? static_cast<double>(options.PixelHeight) / options.PixelWidth : 3.0;
        // Solves ratio * (17 * columns + 73) = rows * rowHeight + 4 for columns, with rows taken
        // as total / columns; both sides include 4 modules beyond the symbol itself. For total 28,
        // ratio 0.5 and rowHeight 3, b is 32.5 and the root about 1.77, which rounds to 2 columns
        // and gives 27 / 2 + 1 = 14 rows.
        const double b = 73 * ratio - 4;
        columns =
            static_cast<int>((std::sqrt(b * b + 68 * ratio * total * rowHeight) - b) / (34 * ratio) + 0.5);
        columns = std::clamp(columns, 1, 30);
        rows = (total - 1) / columns + 1;
        if (rows < 3)
            rows = 3;
        if (rows > 90) {
            rows = 90;
            columns = (total - 1) / 90 + 1;
        }
    }
    if (!fixedShapeStands) {
        // Rounding up to full rows can pass the limit: 928 codewords in 30 columns need 31 rows,
        // which is 930 places, and the shape becomes 29 x 32.
        total = rows * columns;
        if (total > kMaxCodewords) {
            LargestShape(columns, rows);
            total = kMaxCodewords;
        }
    }
    // Spare places go to error correction before padding, so the level can end above the requested
    // one. With 60 places and 20 data codewords, 40 are free: level 4 takes 32 and 8 become pads.
    symbol.ErrorLevel = HighestLevelFor(total - dataCount);
    const int finalEcCount = 2 << symbol.ErrorLevel;
    // This only grows the vector, because the chosen level leaves at least dataCount places.
    codewords.resize(static_cast<std::size_t>(total - finalEcCount) - controlBlock.size(), 900); // pads
    codewords.insert(codewords.end(), controlBlock.begin(), controlBlock.end());
    // The descriptor counts itself, data, pads and control block, but no check codewords. It must
    // be set before encoding, as the check codewords cover it.
    codewords[0] = total - finalEcCount;

    // Makes room at the end for the check codewords.
    codewords.resize(static_cast<std::size_t>(total), 0);
    // One encoder a thread keeps its generator polynomials from one symbol to the next.
    thread_local TReedSolomonEncoder encoder(TGenericGF::CreatePDF417Field929());
    encoder.Encode(codewords, finalEcCount);

    symbol.Columns = columns;
    symbol.Rows = rows;
    symbol.Matrix = DrawRows(codewords, columns, rows, symbol.ErrorLevel);
    symbol.Codewords = std::move(codewords);
    return symbol;
}

// This class and the optional fields hold no values of their own; they read and write FValues of
// the owning TrptMacroInfo, so both views show the same data.
int TrptMacroRequiredFields::SegmentIndex() const
{
    return FMacroInfo->FValues.SegmentIndex;
}

void TrptMacroRequiredFields::SetSegmentIndex(int value)
{
    FMacroInfo->Change(FMacroInfo->FValues.SegmentIndex, value);
}

const std::string &TrptMacroRequiredFields::FileID() const
{
    return FMacroInfo->FValues.FileID;
}

void TrptMacroRequiredFields::SetFileID(const std::string &value)
{
    FMacroInfo->Change(FMacroInfo->FValues.FileID, value);
}

bool TrptMacroRequiredFields::LastSegment() const
{
    return FMacroInfo->FValues.LastSegment;
}

void TrptMacroRequiredFields::SetLastSegment(bool value)
{
    FMacroInfo->Change(FMacroInfo->FValues.LastSegment, value);
}

// Goes through the setters, so each value that differs asks for its own update.
void TrptMacroRequiredFields::Assign(const TrptMacroRequiredFields &source)
{
    SetSegmentIndex(source.SegmentIndex());
    SetFileID(source.FileID());
    SetLastSegment(source.LastSegment());
}

const std::string &TrptMacroOptionalFields::FileName() const
{
    return FMacroInfo->FValues.FileName;
}

void TrptMacroOptionalFields::SetFileName(const std::string &value)
{
    FMacroInfo->Change(FMacroInfo->FValues.FileName, value);
}

int TrptMacroOptionalFields::SegmentCount() const
{
    return FMacroInfo->FValues.SegmentCount;
}

void TrptMacroOptionalFields::SetSegmentCount(int value)
{
    FMacroInfo->Change(FMacroInfo->FValues.SegmentCount, value);
}

const std::string &TrptMacroOptionalFields::Sender() const
{
    return FMacroInfo->FValues.Sender;
}

void TrptMacroOptionalFields::SetSender(const std::string &value)
{
    FMacroInfo->Change(FMacroInfo->FValues.Sender, value);
}

const std::string &TrptMacroOptionalFields::Addressee() const
{
    return FMacroInfo->FValues.Addressee;
}

void TrptMacroOptionalFields::SetAddressee(const std::string &value)
{
    FMacroInfo->Change(FMacroInfo->FValues.Addressee, value);
}

void TrptMacroOptionalFields::Assign(const TrptMacroOptionalFields &source)
{
    SetFileName(source.FileName());
    SetSegmentCount(source.SegmentCount());
    SetSender(source.Sender());
    SetAddressee(source.Addressee());
}

// The macro setters end here. Assigning an equal value does not encode the symbol again.
template <typename T> void TrptMacroInfo::Change(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    UpdateBarcode();
}

void TrptMacroInfo::SetMacroPDF(bool value)
{
    Change(FValues.MacroPDF, value);
}

// Copies values only; this object stays tied to its own barcode.
void TrptMacroInfo::Assign(const TrptMacroInfo &source)
{
    SetMacroPDF(source.MacroPDF());
    FRequiredFields.Assign(source.FRequiredFields);
    FOptionalFields.Assign(source.FOptionalFields);
}

// Without a barcode attached the values are just stored.
void TrptMacroInfo::UpdateBarcode()
{
    if (FBarcodePDF417 != nullptr)
        FBarcodePDF417->UpdateSymbol();
}

TrptBarcodePDF417::TrptBarcodePDF417()
{
    // The pair also sets the row height used in the shape calculation, 8 / 2 = 4.
    FPixelWidth = 2;
    FPixelHeight = 8; // a row is four modules high
    UpdateSymbol();
}

void TrptBarcodePDF417::Assign(const TrptBarcode2DBase &source)
{
    TrptBarcode2DBase::Assign(source);
    const auto *pdf = dynamic_cast<const TrptBarcodePDF417 *>(&source);
    // Another kind of barcode supplies only the base settings, and the PDF417 properties here
    // stay. The fields are written directly, not through the setters, to avoid an encoding for
    // each; the macro values come last, when the other fields are already in place.
    if (pdf != nullptr) {
        FAspectRatio = pdf->FAspectRatio;
        FColumns = pdf->FColumns;
        FRows = pdf->FRows;
        FCodePage = pdf->FCodePage;
        FCompactionMode = pdf->FCompactionMode;
        FErrorCorrection = pdf->FErrorCorrection;
        FMacroInfo.Assign(pdf->FMacroInfo);
    }
    UpdateSymbol();
}

void TrptBarcodePDF417::SetText(const std::string &value)
{
    FText = value;
    UpdateSymbol();
}

namespace
{

// Tells the setters whether the value changed, so that only a real change costs an encoding.
template <typename T> bool Store(T &field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void TrptBarcodePDF417::SetAspectRatio(double value)
{
    if (Store(FAspectRatio, value))
        UpdateSymbol();
}

void TrptBarcodePDF417::SetColumns(int value)
{
    if (Store(FColumns, value))
        UpdateSymbol();
}

void TrptBarcodePDF417::SetRows(int value)
{
    if (Store(FRows, value))
        UpdateSymbol();
}

void TrptBarcodePDF417::SetErrorCorrection(PDF417ErrorCorrection value)
{
    if (Store(FErrorCorrection, value))
        UpdateSymbol();
}

void TrptBarcodePDF417::SetCodePage(int value)
{
    if (Store(FCodePage, value))
        UpdateSymbol();
}

void TrptBarcodePDF417::SetCompactionMode(PDF417CompactionMode value)
{
    if (Store(FCompactionMode, value))
        UpdateSymbol();
}

void TrptBarcodePDF417::EncodeAfterHold()
{
    UpdateSymbol();
}

// Gathers the fields into options, encodes, and replaces codewords, size and figures together, on
// failure as well as on success. While EncodeNow() is false it returns before touching any of
// them.
void TrptBarcodePDF417::UpdateSymbol()
{
    if (!EncodeNow())
        return;
    PDF417Options options;
    const CodePageBytes converted = ToCodePageBytes(FText, FCodePage == 0 ? kSystemAnsiCodePage : FCodePage);
    const std::string &bytes = converted.bytes;
    // A negative number here makes EncodePDF417 leave out the ECI codewords.
    options.Eci = converted.eci;
    options.CompactionMode = FCompactionMode;
    options.ErrorCorrection = FErrorCorrection;
    options.Columns = FColumns;
    options.Rows = FRows;
    options.AspectRatio = FAspectRatio;
    options.PixelWidth = FPixelWidth;
    options.PixelHeight = FPixelHeight;
    options.Macro = FMacroInfo.Values();
    try {
        PDF417Symbol symbol = EncodePDF417(bytes, options);
        // Takes back the clamped ratio: with an automatic shape, a ratio of 0 reads as 0.001
        // afterwards.
        FAspectRatio = symbol.AspectRatio;
        FErrorText.clear();
        FErrorLevel = symbol.ErrorLevel;
        FCodewords = std::move(symbol.Codewords);
        FWidth = symbol.Matrix.Columns();
        FHeight = symbol.Matrix.Rows();
        T2DBooleanArrayToVectorPrimitives(symbol.Matrix, FWidth, FHeight, 0);
    } catch (const BarcodeError &error) {
        // No symbol is left behind: the object shows the message, never the previous data's code.
        FErrorText = error.what();
        FErrorLevel = 0;
        FCodewords.clear();
        FWidth = FHeight = 0;
        ClearFigures();
    }
}

} // namespace barcode
