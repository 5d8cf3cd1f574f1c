#include "barcode/QRMatrix.h"

#include "barcode/qr_tables.inc"

#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace barcode {

TErrorCorrectionLevel TErrorCorrectionLevel::For(TQRErrorLevels level)
{
    switch (level) {
    case TQRErrorLevels::ecL: return {1, 0};
    case TQRErrorLevels::ecM: return {0, 1};
    case TQRErrorLevels::ecQ: return {3, 2};
    case TQRErrorLevels::ecH: return {2, 3};
    }
    return {1, 0};
}

TByteMatrix::TByteMatrix(int width, int height)
    : width_(width), height_(height), bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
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

namespace {

constexpr std::uint8_t kEmpty = 255;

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
            if (matrix.Get(cx, cy) == -1)  // the pairs on a finder pattern are skipped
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

void PlaceFormatInformation(TErrorCorrectionLevel level, int maskPattern, TByteMatrix &matrix)
{
    const int n = matrix.Width();
    const int format = qrtables::kFormatInformation[(level.Bits << 3) | (maskPattern & 7)];
    for (int k = 0; k < 15; ++k) {
        const bool bit = (format >> k) & 1;
        matrix.SetBoolean(kFormatPositions[k][0], kFormatPositions[k][1], bit);
        if (k <= 7)
            matrix.SetBoolean(n - 1 - k, 8, bit);
        else
            matrix.SetBoolean(8, n - 15 + k, bit);
    }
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

// The data cells in placement order: two-column strips from the right, up and down in turn, skipping
// the vertical timing column.
std::vector<std::pair<int, int>> DataCells(const TByteMatrix &matrix)
{
    const int n = matrix.Width();
    std::vector<std::pair<int, int>> cells;
    cells.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    bool up = true;
    for (int x = n - 1; x > 0; x -= 2) {
        if (x == 6)
            x = 5;
        for (int step = 0; step < n; ++step) {
            const int y = up ? n - 1 - step : step;
            for (int dx = 0; dx < 2; ++dx)
                if (matrix.Get(x - dx, y) == -1)
                    cells.emplace_back(x - dx, y);
        }
        up = !up;
    }
    return cells;
}

void PlaceDataBits(const TBitArray &dataBits, int maskPattern, const std::vector<std::pair<int, int>> &cells,
                   TByteMatrix &matrix)
{
    if (dataBits.GetSize() > static_cast<int>(cells.size()))
        throw std::logic_error("QR data bits exceed the data cells");
    int k = 0;
    for (const auto &[x, y] : cells) {
        bool bit = k < dataBits.GetSize() && dataBits.Get(k);
        ++k;
        if (maskPattern != -1 && GetDataMaskBit(maskPattern, x, y))
            bit = !bit;
        matrix.SetBoolean(x, y, bit);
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
    if (version < 1 || version > 40 || matrix.Width() != 4 * version + 17 || matrix.Height() != matrix.Width())
        throw std::logic_error("QR matrix size does not fit the version");
}

}  // namespace

void BuildMatrix(const TBitArray &dataBits, TErrorCorrectionLevel level, int version, int maskPattern,
                 TByteMatrix &matrix)
{
    CheckSize(version, matrix);
    PlaceFixedParts(level, version, matrix);
    const std::vector<std::pair<int, int>> cells = DataCells(matrix);
    PlaceFormatInformation(level, maskPattern, matrix);
    PlaceDataBits(dataBits, maskPattern, cells, matrix);
}

bool GetDataMaskBit(int maskPattern, int x, int y)
{
    switch (maskPattern) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return (x * y) % 2 + (x * y) % 3 == 0;
    case 6: return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    case 7: return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    default: return true;
    }
}

int MaskPenaltyRule1(const TByteMatrix &matrix)
{
    int penalty = 0;
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
        const int lines = horizontal ? matrix.Height() : matrix.Width();
        const int length = horizontal ? matrix.Width() : matrix.Height();
        for (int line = 0; line < lines; ++line) {
            int run = 0;
            int previous = -1;
            for (int i = 0; i < length; ++i) {
                const int cell = horizontal ? matrix.Get(i, line) : matrix.Get(line, i);
                if (cell == previous) {
                    ++run;
                } else {
                    if (run >= 5)
                        penalty += 3 + run - 5;
                    run = 1;
                    previous = cell;
                }
            }
            if (run >= 5)
                penalty += 3 + run - 5;
        }
    }
    return penalty;
}

int MaskPenaltyRule2(const TByteMatrix &matrix)
{
    int penalty = 0;
    for (int y = 0; y + 1 < matrix.Height(); ++y) {
        const std::uint8_t *row = matrix.Row(y);
        const std::uint8_t *next = matrix.Row(y + 1);
        for (int x = 0; x + 1 < matrix.Width(); ++x)
            if (row[x] == row[x + 1] && row[x] == next[x] && row[x] == next[x + 1])
                penalty += 3;
    }
    return penalty;
}

int MaskPenaltyRule3(const TByteMatrix &matrix)
{
    static constexpr int kPattern[7] = {1, 0, 1, 1, 1, 0, 1};
    int penalty = 0;
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
        const int lines = horizontal ? matrix.Height() : matrix.Width();
        const int n = horizontal ? matrix.Width() : matrix.Height();
        for (int line = 0; line < lines; ++line) {
            const auto cell = [&](int i) { return horizontal ? matrix.Get(i, line) : matrix.Get(line, i); };
            const auto lightRun = [&](int from, int to) {  // inclusive; outside the matrix is not light
                if (from < 0 || to >= n)
                    return false;
                for (int i = from; i <= to; ++i)
                    if (cell(i) != 0)
                        return false;
                return true;
            };
            for (int i = 0; i + 6 < n; ++i) {
                bool match = true;
                for (int k = 0; k < 7 && match; ++k)
                    match = cell(i + k) == kPattern[k];
                if (match && (lightRun(i + 7, i + 10) || lightRun(i - 4, i - 1)))
                    penalty += 40;
            }
        }
    }
    return penalty;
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
    return MaskPenaltyRule1(matrix) + MaskPenaltyRule2(matrix) + MaskPenaltyRule3(matrix) + MaskPenaltyRule4(matrix);
}

int PickMaskPattern(const TBitArray &dataBits, TErrorCorrectionLevel level, int version, TByteMatrix &matrix)
{
    CheckSize(version, matrix);
    PlaceFixedParts(level, version, matrix);
    const std::vector<std::pair<int, int>> cells = DataCells(matrix);
    int best = -1;
    int lowest = std::numeric_limits<int>::max();
    for (int mask = 0; mask < 8; ++mask) {
        PlaceFormatInformation(level, mask, matrix);
        PlaceDataBits(dataBits, mask, cells, matrix);
        const int penalty = MaskPenalty(matrix);
        if (penalty < lowest) {
            lowest = penalty;
            best = mask;
        }
    }
    return best;
}

}  // namespace barcode
