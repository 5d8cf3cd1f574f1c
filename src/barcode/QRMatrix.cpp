#include "barcode/QRMatrix.h"

#include "barcode/qr_tables.inc"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace barcode
{

TErrorCorrectionLevel TErrorCorrectionLevel::For(TQRErrorLevels level)
{
    switch (level) {
    case TQRErrorLevels::ecL:
        return {1, 0};
    case TQRErrorLevels::ecM:
        return {0, 1};
    case TQRErrorLevels::ecQ:
        return {3, 2};
    case TQRErrorLevels::ecH:
        return {2, 3};
    }
    return {1, 0};
}

TByteMatrix::TByteMatrix(int width, int height)
    : width_(width), height_(height),
      bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
{
}

void TByteMatrix::Clear(std::uint8_t value)
{
    std::fill(bytes_.begin(), bytes_.end(), value);
}

std::string TByteMatrix::Hash() const
{
    std::string hash;
    for (int y = 0; y < height_; ++y) {
        long sum = 0;
        for (int x = 0; x < width_; ++x)
            sum += bytes_[Index(x, y)];
        hash += static_cast<char>('A' + sum % 26);
    }
    return hash;
}

namespace
{

constexpr std::uint8_t kEmpty = 255;

constexpr bool MaskInverts(int maskPattern, int x, int y)
{
    switch (maskPattern) {
    case 0:
        return (x + y) % 2 == 0;
    case 1:
        return y % 2 == 0;
    case 2:
        return x % 3 == 0;
    case 3:
        return (x + y) % 3 == 0;
    case 4:
        return (x / 3 + y / 2) % 2 == 0;
    case 5:
        return (x * y) % 2 + (x * y) % 3 == 0;
    case 6:
        return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    case 7:
        return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    default:
        return true;
    }
}

// Writes a finder (7 x 7) or alignment (5 x 5) pattern: all dark but the second ring from the outside.
void PlacePattern(TByteMatrix &matrix, int left, int top, int size)
{
    for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) {
            if (matrix.Get(left + dx, top + dy) != -1)
                throw std::logic_error("QR function pattern meets an occupied cell");
            const int ring = std::min(std::min(dx, dy), std::min(size - 1 - dx, size - 1 - dy));
            matrix.SetBoolean(left + dx, top + dy, ring != 1);
        }
}

void PlaceLightStrip(TByteMatrix &matrix, int x, int y, int length, bool horizontal)
{
    for (int i = 0; i < length; ++i) {
        const int cx = horizontal ? x + i : x;
        const int cy = horizontal ? y : y + i;
        if (matrix.Get(cx, cy) != -1)
            throw std::logic_error("QR separator meets an occupied cell");
        matrix.SetBoolean(cx, cy, false);
    }
}

void PlaceFunctionPatterns(int version, TByteMatrix &matrix)
{
    const int n = matrix.Width();
    PlacePattern(matrix, 0, 0, 7);
    PlacePattern(matrix, n - 7, 0, 7);
    PlacePattern(matrix, 0, n - 7, 7);
    PlaceLightStrip(matrix, 0, 7, 8, true);
    PlaceLightStrip(matrix, n - 8, 7, 8, true);
    PlaceLightStrip(matrix, 0, n - 8, 8, true);
    PlaceLightStrip(matrix, 7, 0, 7, false);
    PlaceLightStrip(matrix, n - 8, 0, 7, false);
    PlaceLightStrip(matrix, 7, n - 7, 7, false);
    if (matrix.Get(8, n - 8) == 0)
        throw std::logic_error("QR dark module already light");
    matrix.SetBoolean(8, n - 8, true);
    const qrtables::Version &info = qrtables::kVersions[version - 1];
    for (int i = 0; i < info.alignmentCount; ++i)
        for (int j = 0; j < info.alignmentCount; ++j) {
            const int cx = info.alignmentCentres[i];
            const int cy = info.alignmentCentres[j];
            if (matrix.Get(cx, cy) == -1) // the pairs on a finder pattern are skipped
                PlacePattern(matrix, cx - 2, cy - 2, 5);
        }
    for (int i = 8; i < n - 8; ++i) {
        if (matrix.Get(i, 6) == -1)
            matrix.SetBoolean(i, 6, i % 2 == 0);
        if (matrix.Get(6, i) == -1)
            matrix.SetBoolean(6, i, i % 2 == 0);
    }
}

constexpr int kFormatPositions[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                         {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};

// A module of the format information: it shows format bit `bit`.
struct FormatCell {
    int x;
    int y;
    int bit;
};

// Both copies of the 15 format bits for a symbol of n modules a side.
std::vector<FormatCell> FormatCells(int n)
{
    std::vector<FormatCell> cells;
    cells.reserve(30);
    for (int k = 0; k < 15; ++k) {
        cells.push_back(FormatCell{kFormatPositions[k][0], kFormatPositions[k][1], k});
        if (k <= 7)
            cells.push_back(FormatCell{n - 1 - k, 8, k});
        else
            cells.push_back(FormatCell{8, n - 15 + k, k});
    }
    return cells;
}

// The masked 15-bit format information of a level and mask.
int FormatBits(TErrorCorrectionLevel level, int maskPattern)
{
    return qrtables::kFormatInformation[(level.Bits << 3) | (maskPattern & 7)];
}

void PlaceFormatInformation(TErrorCorrectionLevel level, int maskPattern, TByteMatrix &matrix)
{
    const int bits = FormatBits(level, maskPattern);
    for (const FormatCell &cell : FormatCells(matrix.Width()))
        matrix.SetBoolean(cell.x, cell.y, (bits >> cell.bit) & 1);
}

void PlaceVersionInformation(int version, TByteMatrix &matrix)
{
    if (version < 7)
        return;
    const int n = matrix.Width();
    int bits = qrtables::kVersionInformation[version - 7];
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            const bool bit = bits & 1;
            bits >>= 1;
            matrix.SetBoolean(i, n - 11 + j, bit);
            matrix.SetBoolean(n - 11 + j, i, bit);
        }
}

// The data cells in placement order (two-column strips from the right, up and down in turn, skipping
// the vertical timing column), each with the unmasked bit it receives.
struct DataCell {
    std::uint16_t x;
    std::uint16_t y;
    std::uint8_t bit;
};

std::vector<DataCell> DataCells(const TByteMatrix &matrix, const TBitArray &dataBits)
{
    const int n = matrix.Width();
    std::vector<DataCell> cells;
    cells.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    bool up = true;
    for (int x = n - 1; x > 0; x -= 2) {
        if (x == 6)
            x = 5;
        for (int step = 0; step < n; ++step) {
            const int y = up ? n - 1 - step : step;
            for (int dx = 0; dx < 2; ++dx)
                if (matrix.Get(x - dx, y) == -1) {
                    const int k = static_cast<int>(cells.size());
                    // past the stream: remainder bits, 0 before masking
                    const bool bit = k < dataBits.GetSize() && dataBits.Get(k);
                    cells.push_back(
                        DataCell{static_cast<std::uint16_t>(x - dx), static_cast<std::uint16_t>(y), bit});
                }
        }
        up = !up;
    }
    if (dataBits.GetSize() > static_cast<int>(cells.size()))
        throw std::logic_error("QR data bits exceed the data cells");
    return cells;
}

template <int Mask> void PlaceMasked(const std::vector<DataCell> &cells, TByteMatrix &matrix)
{
    for (const DataCell &cell : cells)
        matrix.SetInteger(cell.x, cell.y,
                          cell.bit ^ (Mask >= 0 && MaskInverts(Mask, cell.x, cell.y) ? 1 : 0));
}

void PlaceDataBits(const std::vector<DataCell> &cells, int maskPattern, TByteMatrix &matrix)
{
    // One loop per mask, so that the mask formula is not chosen again for every cell.
    switch (maskPattern) {
    case -1:
        PlaceMasked<-1>(cells, matrix);
        break;
    case 0:
        PlaceMasked<0>(cells, matrix);
        break;
    case 1:
        PlaceMasked<1>(cells, matrix);
        break;
    case 2:
        PlaceMasked<2>(cells, matrix);
        break;
    case 3:
        PlaceMasked<3>(cells, matrix);
        break;
    case 4:
        PlaceMasked<4>(cells, matrix);
        break;
    case 5:
        PlaceMasked<5>(cells, matrix);
        break;
    case 6:
        PlaceMasked<6>(cells, matrix);
        break;
    case 7:
        PlaceMasked<7>(cells, matrix);
        break;
    default:
        PlaceMasked<8>(cells, matrix);
        break;
    }
}

// Function patterns and version information; the format cells are reserved (written with mask 0) so
// that the data walk skips them.
void PlaceFixedParts(TErrorCorrectionLevel level, int version, TByteMatrix &matrix)
{
    matrix.Clear(kEmpty);
    PlaceFunctionPatterns(version, matrix);
    PlaceFormatInformation(level, 0, matrix);
    PlaceVersionInformation(version, matrix);
}

void CheckSize(int version, const TByteMatrix &matrix)
{
    if (version < 1 || version > 40 || matrix.Width() != 4 * version + 17 ||
        matrix.Height() != matrix.Width())
        throw std::logic_error("QR matrix size does not fit the version");
}

} // namespace

void BuildMatrix(const TBitArray &dataBits, TErrorCorrectionLevel level, int version, int maskPattern,
                 TByteMatrix &matrix)
{
    CheckSize(version, matrix);
    PlaceFixedParts(level, version, matrix);
    const std::vector<DataCell> cells = DataCells(matrix, dataBits);
    PlaceFormatInformation(level, maskPattern, matrix);
    PlaceDataBits(cells, maskPattern, matrix);
}

bool GetDataMaskBit(int maskPattern, int x, int y)
{
    return MaskInverts(maskPattern, x, y);
}

namespace
{

// The penalty rules work on bit planes: a line of modules as a bit set (bit i = module i, 1 dark), so
// that a rule looks at a whole line with a few word operations instead of module by module. W words
// hold a line: one up to version 11, three for the largest symbol (177 modules).
template <int W> struct BitLine {
    std::uint64_t w[W] = {};

    void Flip(int i) { w[i >> 6] ^= std::uint64_t{1} << (i & 63); }
    void Put(int i, bool dark)
    {
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        w[i >> 6] = dark ? (w[i >> 6] | bit) : (w[i >> 6] & ~bit);
    }
};

template <int W> BitLine<W> operator&(const BitLine<W> &a, const BitLine<W> &b)
{
    BitLine<W> r;
    for (int j = 0; j < W; ++j)
        r.w[j] = a.w[j] & b.w[j];
    return r;
}

template <int W> BitLine<W> operator|(const BitLine<W> &a, const BitLine<W> &b)
{
    BitLine<W> r;
    for (int j = 0; j < W; ++j)
        r.w[j] = a.w[j] | b.w[j];
    return r;
}

template <int W> BitLine<W> operator^(const BitLine<W> &a, const BitLine<W> &b)
{
    BitLine<W> r;
    for (int j = 0; j < W; ++j)
        r.w[j] = a.w[j] ^ b.w[j];
    return r;
}

template <int W> BitLine<W> operator~(const BitLine<W> &a)
{
    BitLine<W> r;
    for (int j = 0; j < W; ++j)
        r.w[j] = ~a.w[j];
    return r;
}

// Bit i of the result is bit i + k of a (0 < k < 64).
template <int W> BitLine<W> Ahead(const BitLine<W> &a, int k)
{
    BitLine<W> r;
    for (int j = 0; j < W; ++j)
        r.w[j] = (a.w[j] >> k) | (j + 1 < W ? a.w[j + 1] << (64 - k) : 0);
    return r;
}

// Bit i of the result is bit i - k of a (0 < k < 64).
template <int W> BitLine<W> Behind(const BitLine<W> &a, int k)
{
    BitLine<W> r;
    for (int j = 0; j < W; ++j)
        r.w[j] = (a.w[j] << k) | (j > 0 ? a.w[j - 1] >> (64 - k) : 0);
    return r;
}

// Bits 0 .. count-1.
template <int W> BitLine<W> FirstBits(int count)
{
    BitLine<W> r;
    for (int j = 0; j < W; ++j) {
        const int inWord = std::clamp(count - 64 * j, 0, 64);
        r.w[j] = inWord == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1;
    }
    return r;
}

// Set bits of a word without relying on a processor instruction the baseline lacks.
inline int PopCount(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

template <int W> int Count(const BitLine<W> &a)
{
    int count = 0;
    for (int j = 0; j < W; ++j)
        count += PopCount(a.w[j]);
    return count;
}

// Rule 1 over a line of length n: 3 for every run of 5 or more equal modules and one more for each
// module past the fifth, that is 3 per start of five equal modules and 1 per window of six.
template <int W> int RunPenalty(const BitLine<W> &line, int n)
{
    const BitLine<W> equal = ~(line ^ Ahead(line, 1)) & FirstBits<W>(n - 1); // module i equals module i + 1
    const BitLine<W> five = equal & Ahead(equal, 1) & Ahead(equal, 2) & Ahead(equal, 3);
    const BitLine<W> six = five & Ahead(equal, 4);
    return 3 * Count(five & ~Behind(five, 1)) + Count(six);
}

// Rule 3 over a line: 40 for every dark-light-dark-dark-dark-light-dark with four light modules after or
// before it; modules outside the line never count as light.
template <int W> int FinderPenalty(const BitLine<W> &line, int n)
{
    const BitLine<W> pattern = line & ~Ahead(line, 1) & Ahead(line, 2) & Ahead(line, 3) & Ahead(line, 4) &
                               ~Ahead(line, 5) & Ahead(line, 6) & FirstBits<W>(n - 6);
    const BitLine<W> lightAfter =
        ~(Ahead(line, 7) | Ahead(line, 8) | Ahead(line, 9) | Ahead(line, 10)) & FirstBits<W>(n - 10);
    const BitLine<W> lightBefore =
        ~(Behind(line, 1) | Behind(line, 2) | Behind(line, 3) | Behind(line, 4)) & ~FirstBits<W>(4);
    return 40 * Count(pattern & (lightAfter | lightBefore));
}

// The matrix as rows (bit x of row y) and columns (bit y of column x).
template <int W> struct BitPlanes {
    int width = 0;
    int height = 0;
    std::vector<BitLine<W>> rows;
    std::vector<BitLine<W>> columns;

    explicit BitPlanes(const TByteMatrix &matrix)
        : width(matrix.Width()), height(matrix.Height()), rows(static_cast<std::size_t>(std::max(height, 0))),
          columns(static_cast<std::size_t>(std::max(width, 0)))
    {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t *row = matrix.Row(y);
            for (int x = 0; x < width; ++x)
                if (row[x] == 1) {
                    rows[static_cast<std::size_t>(y)].Flip(x);
                    columns[static_cast<std::size_t>(x)].Flip(y);
                }
        }
    }

    void Put(int x, int y, bool dark)
    {
        rows[static_cast<std::size_t>(y)].Put(x, dark);
        columns[static_cast<std::size_t>(x)].Put(y, dark);
    }
};

template <int W> int Rule1(const BitPlanes<W> &planes)
{
    int penalty = 0;
    for (const BitLine<W> &row : planes.rows)
        penalty += RunPenalty(row, planes.width);
    for (const BitLine<W> &column : planes.columns)
        penalty += RunPenalty(column, planes.height);
    return penalty;
}

template <int W> int Rule2(const BitPlanes<W> &planes)
{
    int blocks = 0;
    const BitLine<W> inside = FirstBits<W>(planes.width - 1);
    for (int y = 0; y + 1 < planes.height; ++y) {
        const BitLine<W> &row = planes.rows[static_cast<std::size_t>(y)];
        const BitLine<W> sameBelow = ~(row ^ planes.rows[static_cast<std::size_t>(y) + 1]);
        const BitLine<W> sameRight = ~(row ^ Ahead(row, 1));
        blocks += Count(sameBelow & Ahead(sameBelow, 1) & sameRight & inside);
    }
    return 3 * blocks;
}

template <int W> int Rule3(const BitPlanes<W> &planes)
{
    int penalty = 0;
    for (const BitLine<W> &row : planes.rows)
        penalty += FinderPenalty(row, planes.width);
    for (const BitLine<W> &column : planes.columns)
        penalty += FinderPenalty(column, planes.height);
    return penalty;
}

template <int W> int Rule4(const BitPlanes<W> &planes)
{
    long dark = 0;
    for (const BitLine<W> &row : planes.rows)
        dark += Count(row);
    const long total = static_cast<long>(planes.width) * planes.height;
    return total == 0 ? 0 : static_cast<int>(std::labs(2 * dark - total) * 10 / total) * 10;
}

template <int W> int Penalty(const BitPlanes<W> &planes)
{
    return Rule1(planes) + Rule2(planes) + Rule3(planes) + Rule4(planes);
}

// Runs a rule with the fewest words that hold the matrix's lines.
template <template <int> class Rule> int WithWords(const TByteMatrix &matrix)
{
    const int longest = std::max(matrix.Width(), matrix.Height());
    if (longest <= 64)
        return Rule<1>::Apply(BitPlanes<1>(matrix));
    if (longest <= 128)
        return Rule<2>::Apply(BitPlanes<2>(matrix));
    if (longest <= 192)
        return Rule<3>::Apply(BitPlanes<3>(matrix));
    throw std::logic_error("matrix too large for the penalty rules");
}

template <int W> struct ApplyRule1 {
    static int Apply(const BitPlanes<W> &p) { return Rule1(p); }
};
template <int W> struct ApplyRule2 {
    static int Apply(const BitPlanes<W> &p) { return Rule2(p); }
};
template <int W> struct ApplyRule3 {
    static int Apply(const BitPlanes<W> &p) { return Rule3(p); }
};
template <int W> struct ApplyPenalty {
    static int Apply(const BitPlanes<W> &p) { return Penalty(p); }
};

// The data masks repeat every 12 modules in both directions: per mask and residue the inverted modules
// of a row (by y mod 12) and of a column (by x mod 12).
struct MaskPatterns {
    BitLine<3> rows[8][12];
    BitLine<3> columns[8][12];
};

const MaskPatterns &Patterns()
{
    static const MaskPatterns patterns = [] {
        MaskPatterns p;
        for (int mask = 0; mask < 8; ++mask)
            for (int residue = 0; residue < 12; ++residue)
                for (int i = 0; i < 192; ++i) {
                    if (MaskInverts(mask, i, residue))
                        p.rows[mask][residue].Flip(i);
                    if (MaskInverts(mask, residue, i))
                        p.columns[mask][residue].Flip(i);
                }
        return p;
    }();
    return patterns;
}

} // namespace

int MaskPenaltyRule1(const TByteMatrix &matrix)
{
    return WithWords<ApplyRule1>(matrix);
}

int MaskPenaltyRule2(const TByteMatrix &matrix)
{
    return WithWords<ApplyRule2>(matrix);
}

int MaskPenaltyRule3(const TByteMatrix &matrix)
{
    return WithWords<ApplyRule3>(matrix);
}

int MaskPenaltyRule4(const TByteMatrix &matrix)
{
    long dark = 0;
    for (int y = 0; y < matrix.Height(); ++y) {
        const std::uint8_t *row = matrix.Row(y);
        for (int x = 0; x < matrix.Width(); ++x)
            dark += row[x] == 1;
    }
    const long total = static_cast<long>(matrix.Width()) * matrix.Height();
    return total == 0 ? 0 : static_cast<int>(std::labs(2 * dark - total) * 10 / total) * 10;
}

int MaskPenalty(const TByteMatrix &matrix)
{
    return WithWords<ApplyPenalty>(matrix);
}

namespace
{

// The mask of the lowest penalty for the unmasked symbol in matrix: every trial inverts the mask's
// modules among the data cells and writes the mask's format information.
template <int W>
int LowestPenaltyMask(const TByteMatrix &matrix, const std::vector<DataCell> &cells,
                      TErrorCorrectionLevel level)
{
    const BitPlanes<W> unmasked(matrix);
    BitPlanes<W> dataCells(TByteMatrix(matrix.Width(), matrix.Height()));
    for (const DataCell &cell : cells)
        dataCells.Put(cell.x, cell.y, true);
    const MaskPatterns &patterns = Patterns();
    const std::vector<FormatCell> format = FormatCells(matrix.Width());
    const auto part = [](const BitLine<3> &pattern) {
        BitLine<W> line;
        std::copy(pattern.w, pattern.w + W, line.w);
        return line;
    };
    int best = -1;
    int lowest = std::numeric_limits<int>::max();
    BitPlanes<W> trial = unmasked;
    for (int mask = 0; mask < 8; ++mask) {
        for (std::size_t y = 0; y < trial.rows.size(); ++y)
            trial.rows[y] = unmasked.rows[y] ^ (part(patterns.rows[mask][y % 12]) & dataCells.rows[y]);
        for (std::size_t x = 0; x < trial.columns.size(); ++x)
            trial.columns[x] =
                unmasked.columns[x] ^ (part(patterns.columns[mask][x % 12]) & dataCells.columns[x]);
        const int bits = FormatBits(level, mask);
        for (const FormatCell &cell : format)
            trial.Put(cell.x, cell.y, (bits >> cell.bit) & 1);
        const int penalty = Penalty(trial);
        if (penalty < lowest) {
            lowest = penalty;
            best = mask;
        }
    }
    return best;
}

} // namespace

int PickMaskPattern(const TBitArray &dataBits, TErrorCorrectionLevel level, int version, TByteMatrix &matrix)
{
    CheckSize(version, matrix);
    PlaceFixedParts(level, version, matrix);
    const std::vector<DataCell> cells = DataCells(matrix, dataBits);
    PlaceDataBits(cells, -1, matrix);
    const int n = matrix.Width();
    const int best = n <= 64    ? LowestPenaltyMask<1>(matrix, cells, level)
                     : n <= 128 ? LowestPenaltyMask<2>(matrix, cells, level)
                                : LowestPenaltyMask<3>(matrix, cells, level);
    PlaceFormatInformation(level, best, matrix);
    PlaceDataBits(cells, best, matrix);
    return best;
}

} // namespace barcode
