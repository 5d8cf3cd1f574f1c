/*
 * Encodes bytes as a MaxiCode symbol and paints it into a pixel raster. SplitCarrierMessage
 * separates the postal part of a mode 2 or 3 text from the rest; that primary string has to be in
 * FPrimaryData before Encode runs. Encode settles the mode, has ProcessText turn the bytes into
 * 6-bit codewords, adds the primary words and the Reed-Solomon check words, and spreads the bits
 * over the module grid. The centres of the dark modules that it leaves behind are what
 * PaintMaxiCode draws, so Encode must come first.
 */
#include "barcode/MaxiCode.h"

#include "barcode/BarcodeError.h"
#include "barcode/BarcodeMath.h"
#include "barcode/ReedSolomon.h"

#include <algorithm>
#include <cmath>

namespace barcode
{

#include "barcode/maxicode_tables.inc"

namespace
{

// SetA to SetE minus one is the column in kMaxiByteValue. In Fset, 0 stands for a character whose
// set is still open, Numeric for a digit awaiting compression and -1 for a codeword that is final.
enum CodeSet { SetA = 1, SetB = 2, SetC = 3, SetD = 4, SetE = 5, Numeric = 6 };

// The most bytes that can fit: 15 groups of nine digits plus 3 single characters are 138 bytes,
// and they shrink to 15 * 6 + 3 = 93 codewords, the largest capacity in ProcessText.
constexpr int kMaxBytes = 138;
constexpr int kPrimaryLength = 15;

// Grid units: module pitch and row pitch of the hexagons, the bull's-eye, and pixels a unit.
constexpr double kColumnPitch = 2.46;
// Must stay half of kColumnPitch, as HexagonCenter shifts odd rows by it.
constexpr double kHalfColumn = 1.23;
constexpr double kRowPitch = 2.135;
constexpr double kFirstRow = 1.43;
constexpr double kHexagonRadius = 0.9;
constexpr double kBullsEyeX = 35.76;
constexpr double kBullsEyeY = 35.6;
// Largest first: DrawRing whitens the inside of each ring, so a later, larger ring would wipe out
// the smaller ones.
constexpr double kRingRadius[TMaxiCodeImpl::EllipceCount] = {9.91, 6.16, 2.37};
constexpr double kPixelsPerUnit = 2.47;
constexpr int kRingPen = 4;

// The range test matters because a neighbour's entry may be 0 (undecided), which would index
// column -1.
bool Holds(unsigned char byte, int set)
{
    return set >= SetA && set <= SetE && kMaxiByteValue[byte][set - 1] >= 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Does not check its input. Callers pass at most nine digits, so the value stays below 2^31; an
// empty string gives 0.
int DigitsValue(std::string_view s)
{
    int value = 0;
    for (char c : s)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

// Works in passes over Fset and character: look up the sets, settle the open ones, pad, mark digit
// runs, insert shifts and latches, compress the digits. sourcelen follows the length in codewords,
// one up for each insertion and three down for each digit group, and is held against the mode's
// capacity at the end.
void TMaxiCodeImpl::ProcessText()
{
    const int length = static_cast<int>(source.size());
    sourcelen = length;
    if (length > kMaxBytes)
        throw BarcodeError("Input data too long");
    Fset.fill(-1);
    character.fill(0);
    const auto byteAt = [&](int i) { return static_cast<unsigned char>(source[static_cast<size_t>(i)]); };
    for (int i = 0; i < length; ++i) {
        Fset[i] = kMaxiByteSet[byteAt(i)];
        if (Fset[i] > 0)
            character[i] = kMaxiByteValue[byteAt(i)][Fset[i] - 1];
    }
    // Characters that several sets hold follow their neighbours.
    for (int i = 0; i < length; ++i) {
        // Runs from left to right, so the previous character is settled while the next may still
        // be open and then counts as no match. Staying in a neighbour's set saves shifts; if both
        // neighbours fit, the lower set wins. The first character gets set A untested, so the
        // tables must give a set A value to every byte marked 0.
        if (Fset[i] != 0)
            continue;
        const unsigned char byte = byteAt(i);
        int chosen = SetA;
        if (i > 0) {
            const int previous = Fset[i - 1];
            if (i == length - 1) {
                chosen = Holds(byte, previous) ? previous : SetA;
            } else {
                const int next = Fset[i + 1];
                const bool withPrevious = Holds(byte, previous);
                const bool withNext = Holds(byte, next);
                chosen = withPrevious && withNext ? std::min(previous, next)
                         : withPrevious           ? previous
                         : withNext               ? next
                                                  : SetA;
            }
        }
        Fset[i] = chosen;
        character[i] = kMaxiByteValue[byte][chosen - 1];
    }
    // Padding in set B after a text that ends in B avoids a change of set just for the padding.
    const int padSet = length > 0 && Fset[length - 1] == SetB ? SetB : SetA;
    for (int i = length; i < kCodewords; ++i) {
        Fset[i] = padSet;
        character[i] = kMaxiPad;
    }

    // Nine digits in a row in set A go as one numeric shift and five 6-bit groups. In modes 2 and 3 the
    // first nine characters stay as they are (the header of a structured carrier message).
    int run = 0;
    // Twenty digits in a row give two groups of nine, and the last two stay single characters. The
    // run is reset after each group so that groups cannot overlap.
    for (int i = FMode <= 3 ? 9 : 0; i < kCodewords; ++i) {
        if (Fset[i] == SetA && character[i] >= '0' && character[i] <= '9') {
            if (++run == 9) {
                std::fill(Fset.begin() + i - 8, Fset.begin() + i + 1, Numeric);
                run = 0;
            }
        } else {
            run = 0;
        }
    }

    // Shifts and latches between the sets. An inserted codeword pushes the rest of the message on.
    const auto insert = [&](int at, int value) {
        // Copies from the end backwards, so no entry is overwritten before it has moved; the last
        // entry drops out. The -1 set afterwards keeps later passes from treating the new codeword
        // as a character.
        for (int j = kCodewords - 1; j > at; --j) {
            Fset[j] = Fset[j - 1];
            character[j] = character[j - 1];
        }
        Fset[at] = -1;
        character[at] = value;
        ++sourcelen;
    };
    int current = SetA;
    for (int i = 0; i < kCodewords; ++i) {
        const int set = Fset[i];
        // A numeric group needs no change of set and leaves the current one in force.
        if (set == current || set == Numeric || set < SetA)
            continue;
        // True if the next count entries after i share the set of the character at hand. The end
        // of the array counts as a mismatch.
        const auto sameAhead = [&](int count) {
            for (int j = 1; j <= count; ++j)
                if (i + j >= kCodewords || Fset[i + j] != set)
                    return false;
            return true;
        };
        // inserted counts the new codewords and skip the further characters they cover. For two
        // set A characters within set B, the shift lands at i and the characters at i + 1 and i +
        // 2; i += 1 + 1 and the loop's own step lead to i + 3.
        int inserted = 1;
        int skip = 0;
        if (set == SetA && current == SetB) {
            // One codeword is enough in each case: shifts reach one, two or three characters and
            // then fall back to set B, while the latch serves runs of four or more.
            if (sameAhead(3)) {
                insert(i, kMaxiLatchAFromB);
                current = SetA;
                skip = 3;
            } else if (sameAhead(2)) {
                insert(i, kMaxiThreeShiftAFromB);
                skip = 2;
            } else if (sameAhead(1)) {
                insert(i, kMaxiTwoShiftAFromB);
                skip = 1;
            } else {
                insert(i, kMaxiShiftAFromB);
            }
        } else if (set == SetB && current == SetA) {
            // Towards set B there is only a shift for one character, so two in a row already take
            // the latch.
            if (sameAhead(1)) {
                insert(i, kMaxiLatchBFromA);
                current = SetB;
                skip = 1;
            } else {
                insert(i, kMaxiShiftBFromA);
            }
        } else if (set == SetA || set == SetB) {
            // Locked in set C, D or E: there are no shifts to A or B, only latches.
            insert(i, set == SetA ? kMaxiLatchAFromCDE : kMaxiLatchBFromCDE);
            current = set;
        } else {
            // A run of four or more takes two codewords for the lock-in, where single shifts would
            // take one per character. A shorter run leaves current unchanged, and each of its
            // characters gets its own shift on its turn.
            const int shift = kMaxiShiftTo[set - SetC];
            insert(i, shift);
            if (sameAhead(4)) {       // the inserted shift sits at i now: the set's characters start at i + 1
                insert(i + 1, shift); // lock-in
                current = set;
                inserted = 2;
                skip = 3;
            }
        }
        i += inserted + skip;
    }

    // Numeric compression: the nine digits become the numeric shift and five 6-bit groups.
    for (int i = 0; i < kCodewords; ++i) {
        if (Fset[i] != Numeric)
            continue;
        // Nine digits stay below 2^30 and so fit five groups of 6 bits, highest first: 123456789
        // becomes 7, 22, 60, 52, 21. This has to wait until the shifts are in, because the
        // insertions move digits and Numeric marks together.
        int value = 0;
        for (int j = 0; j < 9; ++j)
            value = value * 10 + (character[i + j] - '0');
        character[i] = kMaxiNumericShift;
        for (int j = 1; j <= 5; ++j) {
            character[i + j] = (value >> (6 * (5 - j))) & 0x3F;
            Fset[i + j] = -1;
        }
        Fset[i] = -1;
        // Nine entries became six, so the rest moves up by three and the freed places at the end
        // are padded.
        for (int j = i + 6; j < kCodewords - 3; ++j) {
            Fset[j] = Fset[j + 3];
            character[j] = character[j + 3];
        }
        for (int j = kCodewords - 3; j < kCodewords; ++j) {
            Fset[j] = -1;
            character[j] = kMaxiPad;
        }
        sourcelen -= 3;
        i += 5;
    }

    // Modes 2 and 3 have only the 84 data words of the secondary message, as postal data fills the
    // primary one. Elsewhere the primary message adds nine words beside the mode: 9 + 84 = 93, and
    // 9 + 68 = 77 in mode 5 with its longer error correction.
    const int capacity = FMode <= 3 ? 84 : FMode == 5 ? 77 : 93;
    if (sourcelen > capacity)
        throw BarcodeError("Input data too long");
}

// Packs the 15 characters of FPrimaryData (nine for the postal code, three for the country, three
// for the service) into ten 6-bit words, with the mode in the low four bits of the first. Throws
// BarcodeError if the length is wrong or the last six are not digits.
void TMaxiCodeImpl::PrimaryCodewords(std::array<int, 10> &primary) const
{
    const std::string &p = FPrimaryData;
    if (p.size() != kPrimaryLength || !std::all_of(p.begin() + 9, p.end(), IsDigit))
        throw BarcodeError("Invalid Primary String");
    const int country = DigitsValue(std::string_view(p).substr(9, 3));
    const int service = DigitsValue(std::string_view(p).substr(12, 3));
    if (FMode == 2) {
        std::string_view postcode = std::string_view(p).substr(0, 9);
        postcode = postcode.substr(0, postcode.find(' '));
        postcode = postcode.substr(
            0, static_cast<size_t>(std::find_if_not(postcode.begin(), postcode.end(), IsDigit) -
                                   postcode.begin()));
        const long long value = DigitsValue(postcode);
        const int length = static_cast<int>(postcode.size());
        // Fields run from low to high bits across the words. Postal code 12345 has 12345 % 4 = 1,
        // so the first word is 16 + 2 = 18. Its length 5 is split into 5 % 4 = 1, stored as 16 in
        // the sixth word, and 5 / 4 = 1 in the seventh. Country 276 leaves 0 there, 5 in the
        // eighth word and 1 in the ninth: 256 + 5 * 4 + 0.
        primary = {static_cast<int>((value % 4) * 16 + 2),
                   static_cast<int>((value >> 2) % 64),
                   static_cast<int>((value >> 8) % 64),
                   static_cast<int>((value >> 14) % 64),
                   static_cast<int>((value >> 20) % 64),
                   static_cast<int>((length * 16) % 64 + (value >> 26) % 16),
                   (country * 16) % 64 + (length / 4) % 16,
                   (country / 4) % 64,
                   (service * 4) % 64 + (country >> 8) % 4,
                   (service / 16) % 64};
        return;
    }
    // Mode 3 uses only the first six postal characters. Letters become 1 to 26 regardless of case
    // ('b' is 98, then 66, then 2), digits keep their ASCII value, and whatever lies above 58
    // after that turns into a space, so each value fits 6 bits.
    std::array<int, 6> c{};
    for (int i = 0; i < 6; ++i) {
        int value = static_cast<unsigned char>(p[static_cast<size_t>(i)]);
        if (value >= 'a' && value <= 'z')
            value -= 'a' - 'A';
        if (value >= 'A' && value <= 'Z')
            value -= 64;
        if (value == 27 || value == 31 || value == 33 || value > 58)
            value = 32;
        c[static_cast<size_t>(i)] = value;
    }
    // The last character goes first. Each one is split, its low two bits ending one word and its
    // high four bits starting the next.
    primary = {(c[5] % 4) * 16 + 3,
               (c[4] % 4) * 16 + (c[5] / 4) % 16,
               (c[3] % 4) * 16 + (c[4] / 4) % 16,
               (c[2] % 4) * 16 + (c[3] / 4) % 16,
               (c[1] % 4) * 16 + (c[2] / 4) % 16,
               (c[0] % 4) * 16 + (c[1] / 4) % 16,
               (country * 16) % 64 + (c[0] / 4) % 16,
               (country / 4) % 64,
               (service * 4) % 64 + (country >> 8) % 4,
               (service / 16) % 64};
}

void TMaxiCodeImpl::Encode(std::string_view inputBytes, int mode)
{
    FMode = mode;
    source = inputBytes;
    // Has to be settled before ProcessText, which reads FMode for the protected header and the
    // capacity. The empty test is needed because all_of is true for an empty range.
    if (FMode == 2) {
        // A postal code that is not all digits (up to its first space) needs mode 3.
        const std::string_view postcode =
            std::string_view(FPrimaryData).substr(0, std::min<size_t>(9, FPrimaryData.size()));
        const std::string_view digits = postcode.substr(0, postcode.find(' '));
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
            FMode = 3;
    }
    ProcessText();

    std::array<int, 10> primary{};
    std::vector<int> words;
    if (FMode <= 3) {
        PrimaryCodewords(primary);
        words.assign(primary.begin(), primary.end());
    } else {
        words.push_back(FMode);
    }
    words.insert(words.end(), character.begin(), character.end());
    const int dataWords = FMode == 5 ? 68 : 84;
    const int checkWords = FMode == 5 ? 56 : 40;
    // Cuts the padding down to 94 words, or 78 in mode 5. No message text is lost, since
    // ProcessText has already refused anything longer.
    words.resize(static_cast<size_t>(dataWords + 10));

    TReedSolomonEncoder encoder(TGenericGF::CreateMaxicodeField64());
    // The primary message is ten data words with ten check words of their own. In modes other than
    // 2 and 3 it holds the mode and the first nine codewords of the text.
    std::vector<int> block(words.begin(), words.begin() + 10);
    block.resize(20, 0);
    encoder.Encode(block, 10);
    std::copy(block.begin(), block.end(), codewords.begin());
    // The secondary message in two halves, odd and even positions, each with its own check words.
    for (int half = 0; half < 2; ++half) {
        // Each half has 42 data and 20 check words, or 34 and 28 in mode 5. Data goes back
        // interleaved from codeword 20, check words from 104 or 88, so both layouts end at 20 + 84
        // + 40 = 20 + 68 + 56 = 144 codewords.
        block.clear();
        for (int i = half; i < dataWords; i += 2)
            block.push_back(words[static_cast<size_t>(10 + i)]);
        block.resize(block.size() + static_cast<size_t>(checkWords / 2), 0);
        encoder.Encode(block, checkWords / 2);
        for (int i = 0; i < dataWords / 2; ++i)
            codewords[static_cast<size_t>(20 + 2 * i + half)] = block[static_cast<size_t>(i)];
        for (int i = 0; i < checkWords / 2; ++i)
            codewords[static_cast<size_t>(20 + dataWords + 2 * i + half)] =
                block[static_cast<size_t>(dataWords / 2 + i)];
    }

    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Table entries count bits from 1, highest bit of each codeword first: entry 8 is bit
            // 4 of codeword 1. Entries of 0 or less carry no data and stay light.
            const int m = kMaxiModuleGrid[r][c];
            grid[r][c] = m > 0 && ((codewords[static_cast<size_t>((m - 1) / 6)] >> (5 - (m - 1) % 6)) & 1);
        }
    }
    // Must follow the data loop, which writes every cell of the grid.
    for (const auto &module : kMaxiFixedDark)
        grid[module[0]][module[1]] = true;
    FHexagonCenter.clear();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (grid[r][c])
                FHexagonCenter.push_back(HexagonCenter(r, c));
}

// Takes an optional "[)>" header and then three fields closed by GS: 12345, 840 and 001 give the
// primary string "12345    840001". The header and all that follows the third GS become the
// secondary text. Throws BarcodeError if a field is missing or malformed.
TMaxiCarrierMessage SplitCarrierMessage(std::string_view bytes, int mode)
{
    // The literal is split because "\x1E01" would be read as one long hex escape.
    static constexpr std::string_view kHeader = "[)>\x1E"
                                                "01\x1D";
    static constexpr char kGS = '\x1D';
    const BarcodeError refused(
        "Modes 2 and 3 need a text that starts with the postal code, the 3-digit country code "
        "and the 3-digit class of service, each followed by GS");
    TMaxiCarrierMessage message;
    message.mode = mode;
    std::string_view rest = bytes;
    // The header's 7 characters and the 2 after it make up the nine that ProcessText keeps out of
    // numeric compression.
    if (rest.substr(0, kHeader.size()) == kHeader && rest.size() >= kHeader.size() + 2) {
        message.secondary = rest.substr(0, kHeader.size() + 2);
        rest.remove_prefix(kHeader.size() + 2);
    }
    std::string_view fields[3];
    for (std::string_view &field : fields) {
        const size_t end = rest.find(kGS);
        if (end == std::string_view::npos)
            throw refused;
        field = rest.substr(0, end);
        rest.remove_prefix(end + 1);
    }
    const std::string_view postcode = fields[0];
    const auto isDigits = [](std::string_view s) { return std::all_of(s.begin(), s.end(), IsDigit); };
    if (fields[1].size() != 3 || fields[2].size() != 3 || !isDigits(fields[1]) || !isDigits(fields[2]) ||
        postcode.empty())
        throw refused;
    // Comes before the length test, so the limit is that of the final mode: nine digits in mode 2,
    // six characters in mode 3.
    if (message.mode == 2 && !isDigits(postcode))
        message.mode = 3;
    const auto postcodeCharacter = [](char c) {
        return IsDigit(c) || c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    if ((message.mode == 2 && postcode.size() > 9) ||
        (message.mode == 3 &&
         (postcode.size() > 6 || !std::all_of(postcode.begin(), postcode.end(), postcodeCharacter))))
        throw refused;
    // Spaces fill the postal code up to nine, which puts country and service at the fixed
    // positions PrimaryCodewords reads.
    message.primary = std::string(postcode) + std::string(9 - postcode.size(), ' ');
    message.primary.append(fields[1]).append(fields[2]);
    message.secondary.append(rest);
    return message;
}

// Row 1, column 0 lies at x = 1.23 + 1.23 = 2.46 and y = 2.135 + 1.43 = 3.565.
TMaxiPoint TMaxiCodeImpl::HexagonCenter(int row, int column)
{
    return {kColumnPitch * column + kHalfColumn + kHalfColumn * (row % 2), kRowPitch * row + kFirstRow};
}

// Index 0 to 5 walks around the hexagon, so consecutive points share an edge; FillHexagon depends
// on that order.
TMaxiPoint TMaxiCodeImpl::HexagonPointByIndex(TMaxiPoint center, int index)
{
    static constexpr double kVertex[6][2] = {{0, 1},  {0.866, 0.5},   {0.866, -0.5},
                                             {0, -1}, {-0.866, -0.5}, {-0.866, 0.5}};
    return {center.x + kHexagonRadius * kVertex[index][0], center.y + kHexagonRadius * kVertex[index][1]};
}

TMaxiPoint TMaxiCodeImpl::GetHexagonPoint(int i, int j) const
{
    return HexagonPointByIndex(FHexagonCenter[static_cast<size_t>(i)], j);
}

TMaxiEllipse TMaxiCodeImpl::GetEllipseRect(int i)
{
    const double r = kRingRadius[i];
    return {kBullsEyeX - r, kBullsEyeY - r, kBullsEyeX + r, kBullsEyeY + r};
}

namespace
{

struct PixelPoint {
    int x;
    int y;
};

PixelPoint ToPixels(TMaxiPoint p)
{
    return {RoundHalfEven(p.x * kPixelsPerUnit), RoundHalfEven(p.y * kPixelsPerUnit)};
}

// A hexagon filled and outlined one pixel wide: the pixels on or inside its edges.
void FillHexagon(TMaxiRaster &raster, const std::array<PixelPoint, 6> &corners)
{
    int left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const PixelPoint &p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    for (int y = std::max(top, 0); y <= std::min(bottom, raster.Height() - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, raster.Width() - 1); ++x) {
            // Inside a convex polygon: on the same side of every edge (or on it).
            bool positive = false;
            bool negative = false;
            for (size_t k = 0; k < corners.size(); ++k) {
                const PixelPoint &a = corners[k];
                const PixelPoint &b = corners[(k + 1) % corners.size()];
                // The sign tells on which side of the edge a to b the pixel lies. A pixel on the
                // edge gives 0 and sets neither flag, so outlines are filled too. Testing for
                // mixed signs works for either direction of the corners.
                const long cross =
                    static_cast<long>(b.x - a.x) * (y - a.y) - static_cast<long>(b.y - a.y) * (x - a.x);
                positive = positive || cross > 0;
                negative = negative || cross < 0;
            }
            if (!(positive && negative))
                raster.Set(x, y, true);
        }
    }
}

// An ellipse in the pixel rectangle [left, right) x [top, bottom): white inside, its outline drawn with a
// black pen kRingPen pixels wide centred on it.
void DrawRing(TMaxiRaster &raster, int left, int top, int right, int bottom)
{
    // right and bottom are exclusive, hence the - 1. From 64 to 114 the centre is 88.5 and the
    // half axis 24.5. A rectangle one pixel wide or high would make an axis 0 and the divisions
    // below invalid.
    const double cx = (left + right - 1) / 2.0;
    const double cy = (top + bottom - 1) / 2.0;
    const double ax = (right - 1 - left) / 2.0;
    const double ay = (bottom - 1 - top) / 2.0;
    const double radius = (ax + ay) / 2;
    // Half the pen lies outside the path; one more pixel covers rounding.
    const int reach = kRingPen / 2 + 1;
    for (int y = std::max(top - reach, 0); y < std::min(bottom + reach, raster.Height()); ++y) {
        for (int x = std::max(left - reach, 0); x < std::min(right + reach, raster.Width()); ++x) {
            const double dx = (x - cx) / ax;
            const double dy = (y - cy) / ay;
            // Distance from the outline in pixels, negative inside; scaling by the mean half axis
            // is exact for a circle and close for a nearly round ellipse.
            const double fromPath = (std::sqrt(dx * dx + dy * dy) - 1) * radius;
            if (fromPath < -kRingPen / 2.0)
                raster.Set(x, y, false);
            else if (fromPath < kRingPen / 2.0)
                raster.Set(x, y, true);
        }
    }
}

} // namespace

TMaxiRaster PaintMaxiCode(const TMaxiCodeImpl &symbol)
{
    // The raster reaches the farthest vertex of the last module of the last row.
    const TMaxiPoint lastCentre =
        TMaxiCodeImpl::HexagonCenter(TMaxiCodeImpl::kRows - 1, TMaxiCodeImpl::kColumns - 1);
    int extent = 0;
    for (int j = 0; j < 6; ++j) {
        const PixelPoint p = ToPixels(TMaxiCodeImpl::HexagonPointByIndex(lastCentre, j));
        extent = std::max({extent, p.x, p.y});
    }
    // extent is the index of the last pixel, hence the + 1. Using the larger of x and y for both
    // sides makes the raster square.
    TMaxiRaster raster(extent + 1, extent + 1);
    for (int i = 0; i < symbol.HexagonCount(); ++i) {
        std::array<PixelPoint, 6> corners{};
        for (int j = 0; j < 6; ++j)
            corners[static_cast<size_t>(j)] = ToPixels(symbol.GetHexagonPoint(i, j));
        FillHexagon(raster, corners);
    }
    // Rings come after the modules, because DrawRing clears whatever lies inside them.
    for (int i = 0; i < TMaxiCodeImpl::EllipceCount; ++i) {
        const TMaxiEllipse e = TMaxiCodeImpl::GetEllipseRect(i);
        // The + 1 turns the rounded right and bottom pixels into the exclusive bounds DrawRing
        // expects.
        DrawRing(raster, RoundHalfEven(e.Left * kPixelsPerUnit), RoundHalfEven(e.Top * kPixelsPerUnit),
                 RoundHalfEven(e.Right * kPixelsPerUnit) + 1, RoundHalfEven(e.Bottom * kPixelsPerUnit) + 1);
    }
    return raster;
}

} // namespace barcode
