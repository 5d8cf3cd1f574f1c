#include "barcode/DataMatrix.h"

#include "barcode/BarcodeError.h"
#include "barcode/Gs1ApplicationIdentifiers.h"
#include "barcode/ReedSolomon.h"
#include "barcode/TextCodec.h"
#include "barcode/datamatrix_tables.inc"

#include <algorithm>
#include <array>
#include <functional>

namespace barcode
{

namespace
{

using datamatrixtables::kSizes;

constexpr std::uint8_t kPad = 129;
constexpr std::uint8_t kLatchC40 = 230;
constexpr std::uint8_t kLatchBase256 = 231;
constexpr std::uint8_t kFnc1 = 232;
constexpr std::uint8_t kUpperShift = 235;
constexpr std::uint8_t kLatchX12 = 238;
constexpr std::uint8_t kLatchText = 239;
constexpr std::uint8_t kLatchEdifact = 240;
constexpr std::uint8_t kEci = 241;
constexpr std::uint8_t kUnlatch = 254;

// The codewords of one encodation. Every encodation leaves the decoder in ASCII at the end of its data
// (or ends exactly with the symbol), so the pads that follow are read as pads.
struct Encoded {
    std::vector<std::uint8_t> words;
};

// Encodations are written for a known number of data codewords left in the symbol (capacity): where the
// data ends decides whether an unlatch is needed, and decoders read the last one or two codewords of a
// symbol in ASCII whatever the mode. A result longer than the capacity does not fit.
constexpr std::size_t kUnbounded = 1u << 20;

std::uint8_t ByteAt(std::string_view bytes, std::size_t i)
{
    return static_cast<std::uint8_t>(bytes[i]);
}

bool IsDigit(std::uint8_t b)
{
    return b >= '0' && b <= '9';
}

void AppendAsciiByte(std::uint8_t b, std::vector<std::uint8_t> &words)
{
    if (b >= 128) {
        words.push_back(kUpperShift);
        words.push_back(static_cast<std::uint8_t>(b - 127));
    } else {
        words.push_back(static_cast<std::uint8_t>(b + 1));
    }
}

void AppendAscii(std::string_view bytes, std::vector<std::uint8_t> &words)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = ByteAt(bytes, i);
        if (IsDigit(b) && i + 1 < bytes.size() && IsDigit(ByteAt(bytes, i + 1))) {
            words.push_back(static_cast<std::uint8_t>(130 + (b - '0') * 10 + (ByteAt(bytes, i + 1) - '0')));
            ++i;
        } else {
            AppendAsciiByte(b, words);
        }
    }
}

Encoded EncodeAscii(std::string_view bytes)
{
    Encoded result;
    AppendAscii(bytes, result.words);
    return result;
}

// Leaves C40, Text or X12 after the last triple; tail (possibly empty) is the rest of the data, which
// goes in ASCII. The unlatch is left out where the decoder returns to ASCII by itself: at the end of the
// symbol, and when exactly one codeword is left there.
void EndTriples(std::string_view tail, std::size_t capacity, std::vector<std::uint8_t> &words)
{
    std::vector<std::uint8_t> ascii;
    AppendAscii(tail, ascii);
    const std::size_t left = capacity > words.size() ? capacity - words.size() : 0;
    if (ascii.empty() ? left >= 2 : !(ascii.size() == 1 && left == 1))
        words.push_back(kUnlatch);
    words.insert(words.end(), ascii.begin(), ascii.end());
}

void AppendTriple(int a, int b, int c, std::vector<std::uint8_t> &words)
{
    const int v = 1600 * a + 40 * b + c + 1;
    words.push_back(static_cast<std::uint8_t>(v / 256));
    words.push_back(static_cast<std::uint8_t>(v % 256));
}

// C40 (basic set upper case) and Text (basic set lower case): values 0..39 in triples. The triples end on
// a character boundary; the bytes after them go in ASCII, and two values short of a last triple are
// completed with Shift 1.
Encoded EncodeC40Text(std::string_view bytes, const int (&table)[128], std::uint8_t latch,
                      std::size_t capacity)
{
    Encoded result;
    std::vector<int> values;
    std::vector<std::size_t> firstValue; // per byte, the index of its first value
    values.reserve(bytes.size() * 2);
    firstValue.reserve(bytes.size() + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        firstValue.push_back(values.size());
        int b = ByteAt(bytes, i);
        if (b >= 128) {
            values.push_back(1); // shift 2, upper shift
            values.push_back(30);
            b -= 128;
        }
        const int entry = table[b];
        const int set = entry / 64;
        if (set > 0)
            values.push_back(set - 1);
        values.push_back(entry % 64);
    }
    firstValue.push_back(values.size());
    // The longest run of leading bytes whose values make whole triples (at the very end, also two short).
    std::size_t inTriples = bytes.size();
    while (inTriples > 0) {
        const std::size_t count = firstValue[inTriples] % 3;
        if (count == 0 || (count == 2 && inTriples == bytes.size()))
            break;
        --inTriples;
    }
    if (inTriples == 0)
        return EncodeAscii(bytes);
    values.resize(firstValue[inTriples]);
    if (values.size() % 3 == 2)
        values.push_back(0);
    result.words.push_back(latch);
    for (std::size_t k = 0; k < values.size(); k += 3)
        AppendTriple(values[k], values[k + 1], values[k + 2], result.words);
    EndTriples(bytes.substr(inTriples), capacity, result.words);
    return result;
}

// Every codeword after the latch is randomised by its 1-based position in the whole stream.
Encoded EncodeBase256(std::string_view bytes, std::size_t startPosition)
{
    Encoded result;
    if (bytes.empty())
        return result;
    std::vector<std::uint8_t> field;
    if (bytes.size() < 250) {
        field.push_back(static_cast<std::uint8_t>(bytes.size()));
    } else {
        field.push_back(static_cast<std::uint8_t>(bytes.size() / 250 + 249));
        field.push_back(static_cast<std::uint8_t>(bytes.size() % 250));
    }
    field.insert(field.end(), bytes.begin(), bytes.end());
    result.words.push_back(kLatchBase256);
    for (std::size_t k = 0; k < field.size(); ++k) {
        const std::size_t position = startPosition + 2 + k; // the latch takes startPosition + 1
        result.words.push_back(static_cast<std::uint8_t>((field[k] + (149 * position) % 255 + 1) % 256));
    }
    return result;
}

int X12Value(std::uint8_t b)
{
    return b < 128 ? datamatrixtables::kX12[b] : -1;
}

// X12 only for runs of 6 or more of its bytes, in whole triples; the rest in ASCII.
Encoded EncodeX12(std::string_view bytes, std::size_t capacity)
{
    Encoded result;
    std::vector<bool> x12(bytes.size(), false);
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && X12Value(ByteAt(bytes, i)) >= 0)
            continue;
        const std::size_t length = i - runStart;
        if (length >= 6)
            std::fill(x12.begin() + static_cast<std::ptrdiff_t>(runStart),
                      x12.begin() + static_cast<std::ptrdiff_t>(i - length % 3), true);
        runStart = i + 1;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        if (!x12[i]) {
            AppendAsciiByte(ByteAt(bytes, i), result.words);
            ++i;
            continue;
        }
        result.words.push_back(kLatchX12);
        for (; i < bytes.size() && x12[i]; i += 3)
            AppendTriple(X12Value(ByteAt(bytes, i)), X12Value(ByteAt(bytes, i + 1)),
                         X12Value(ByteAt(bytes, i + 2)), result.words);
        std::size_t asciiEnd = i;
        while (asciiEnd < bytes.size() && !x12[asciiEnd])
            ++asciiEnd;
        if (asciiEnd == bytes.size()) {
            EndTriples(bytes.substr(i), capacity, result.words);
            break;
        }
        result.words.push_back(kUnlatch);
    }
    return result;
}

// Bytes 32..94 as 6-bit values, four to three codewords; any other byte ends EDIFACT with the unlatch
// value and goes in ASCII. A decoder takes the last one or two codewords of the symbol in ASCII when a
// group would start there, so from that point the data is written in ASCII.
Encoded EncodeEdifact(std::string_view bytes, std::size_t capacity)
{
    Encoded result;
    std::vector<std::uint8_t> &words = result.words;
    std::vector<int> group;
    const auto flush = [&] {
        std::uint32_t bits = 0;
        for (int value : group)
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
        const int bitCount = 6 * static_cast<int>(group.size());
        bits <<= 24 - bitCount;
        for (int k = 0; k < (bitCount + 7) / 8; ++k)
            words.push_back(static_cast<std::uint8_t>(bits >> (16 - 8 * k)));
        group.clear();
    };
    const auto decoderInAscii = [&] { return group.empty() && capacity <= words.size() + 2; };
    bool inEdifact = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = ByteAt(bytes, i);
        const bool edifact = b >= 32 && b <= 94;
        if (inEdifact && decoderInAscii()) {
            AppendAscii(bytes.substr(i), words);
            return result;
        }
        if (edifact) {
            if (!inEdifact) {
                words.push_back(kLatchEdifact);
                inEdifact = true;
                if (decoderInAscii()) {
                    AppendAscii(bytes.substr(i), words);
                    return result;
                }
            }
            group.push_back(b & 0x3F);
            if (group.size() == 4)
                flush();
        } else {
            if (inEdifact) {
                group.push_back(31);
                flush();
            }
            inEdifact = false;
            AppendAsciiByte(b, words);
        }
    }
    if (inEdifact && !decoderInAscii()) {
        group.push_back(31);
        flush();
    }
    return result;
}

// The encodation asked for, or under Auto the shortest that fits (the earlier in the order ASCII, Text,
// C40, Base 256, X12, EDIFACT on equal length). False when none fits the capacity.
bool ChooseEncodation(std::string_view bytes, DatamatrixEncoding encoding, std::size_t startPosition,
                      std::size_t capacity, Encoded &chosen)
{
    const std::array<std::function<Encoded()>, 6> encoders = {
        [&] { return EncodeAscii(bytes); },
        [&] { return EncodeC40Text(bytes, datamatrixtables::kText, kLatchText, capacity); },
        [&] { return EncodeC40Text(bytes, datamatrixtables::kC40, kLatchC40, capacity); },
        [&] { return EncodeBase256(bytes, startPosition); },
        [&] { return EncodeX12(bytes, capacity); },
        [&] { return EncodeEdifact(bytes, capacity); },
    };
    std::size_t only = encoders.size();
    switch (encoding) {
    case DatamatrixEncoding::Ascii:
        only = 0;
        break;
    case DatamatrixEncoding::Txt:
        only = 1;
        break;
    case DatamatrixEncoding::C40:
        only = 2;
        break;
    case DatamatrixEncoding::Base256:
        only = 3;
        break;
    case DatamatrixEncoding::X12:
        only = 4;
        break;
    case DatamatrixEncoding::Edifact:
        only = 5;
        break;
    case DatamatrixEncoding::Auto:
        break;
    }
    bool found = false;
    for (std::size_t k = 0; k < encoders.size(); ++k) {
        if (only != encoders.size() && k != only)
            continue;
        Encoded candidate = encoders[k]();
        if (candidate.words.size() <= capacity && (!found || candidate.words.size() < chosen.words.size())) {
            chosen = std::move(candidate);
            found = true;
        }
    }
    return found;
}

void AddPadding(std::vector<std::uint8_t> &words, std::size_t dataCodewords)
{
    bool first = true;
    while (words.size() < dataCodewords) {
        const int position = static_cast<int>(words.size()) + 1;
        int pad = kPad;
        if (!first) {
            pad = kPad + (149 * position) % 253 + 1;
            if (pad > 254)
                pad -= 254;
        }
        words.push_back(static_cast<std::uint8_t>(pad));
        first = false;
    }
}

// The ECI designator: one, two or three codewords after the ECI character by the size of the number.
std::vector<std::uint8_t> EciCodewords(int eci)
{
    if (eci < 0 || eci > 999999)
        throw BarcodeError("The ECI number must be 0 to 999999.");
    if (eci <= 126)
        return {kEci, static_cast<std::uint8_t>(eci + 1)};
    if (eci <= 16382)
        return {kEci, static_cast<std::uint8_t>((eci - 127) / 254 + 128),
                static_cast<std::uint8_t>((eci - 127) % 254 + 1)};
    return {kEci, static_cast<std::uint8_t>((eci - 16383) / 64516 + 192),
            static_cast<std::uint8_t>((eci - 16383) / 254 % 254 + 1),
            static_cast<std::uint8_t>((eci - 16383) % 254 + 1)};
}

// The placement of ISO/IEC 16022 over the mapping matrix: each module gets 8 x codeword number (from 1)
// + bit number (0 the most significant), or 1 for a module that is always dark.
class Placement
{
  public:
    Placement(int rows, int columns)
        : rows_(rows), columns_(columns), map_(static_cast<std::size_t>(rows * columns), 0)
    {
        int codeword = 1;
        int row = 4;
        int column = 0;
        do {
            if (row == rows_ && column == 0)
                Corner({{rows_ - 1, 0},
                        {rows_ - 1, 1},
                        {rows_ - 1, 2},
                        {0, columns_ - 2},
                        {0, columns_ - 1},
                        {1, columns_ - 1},
                        {2, columns_ - 1},
                        {3, columns_ - 1}},
                       codeword++);
            if (row == rows_ - 2 && column == 0 && columns_ % 4 != 0)
                Corner({{rows_ - 3, 0},
                        {rows_ - 2, 0},
                        {rows_ - 1, 0},
                        {0, columns_ - 4},
                        {0, columns_ - 3},
                        {0, columns_ - 2},
                        {0, columns_ - 1},
                        {1, columns_ - 1}},
                       codeword++);
            if (row == rows_ - 2 && column == 0 && columns_ % 8 == 4)
                Corner({{rows_ - 3, 0},
                        {rows_ - 2, 0},
                        {rows_ - 1, 0},
                        {0, columns_ - 2},
                        {0, columns_ - 1},
                        {1, columns_ - 1},
                        {2, columns_ - 1},
                        {3, columns_ - 1}},
                       codeword++);
            if (row == rows_ + 4 && column == 2 && columns_ % 8 == 0)
                Corner({{rows_ - 1, 0},
                        {rows_ - 1, columns_ - 1},
                        {0, columns_ - 3},
                        {0, columns_ - 2},
                        {0, columns_ - 1},
                        {1, columns_ - 3},
                        {1, columns_ - 2},
                        {1, columns_ - 1}},
                       codeword++);
            do { // up and to the right
                if (row < rows_ && column >= 0 && map_[Index(row, column)] == 0)
                    Utah(row, column, codeword++);
                row -= 2;
                column += 2;
            } while (row >= 0 && column < columns_);
            row += 1;
            column += 3;
            do { // down and to the left
                if (row >= 0 && column < columns_ && map_[Index(row, column)] == 0)
                    Utah(row, column, codeword++);
                row += 2;
                column -= 2;
            } while (row < rows_ && column >= 0);
            row += 3;
            column += 1;
        } while (row < rows_ || column < columns_);
        if (map_[Index(rows_ - 1, columns_ - 1)] == 0)
            map_[Index(rows_ - 1, columns_ - 1)] = map_[Index(rows_ - 2, columns_ - 2)] = 1;
    }

    int At(int row, int column) const { return map_[Index(row, column)]; }

  private:
    std::size_t Index(int row, int column) const { return static_cast<std::size_t>(row * columns_ + column); }

    void Module(int row, int column, int codeword, int bit)
    {
        if (row < 0) {
            row += rows_;
            column += 4 - ((rows_ + 4) % 8);
        }
        if (column < 0) {
            column += columns_;
            row += 4 - ((columns_ + 4) % 8);
        }
        map_[Index(row, column)] = 8 * codeword + bit;
    }

    // The nominal eight-module shape with its last module at (row, column).
    void Utah(int row, int column, int codeword)
    {
        Module(row - 2, column - 2, codeword, 0);
        Module(row - 2, column - 1, codeword, 1);
        Module(row - 1, column - 2, codeword, 2);
        Module(row - 1, column - 1, codeword, 3);
        Module(row - 1, column, codeword, 4);
        Module(row, column - 2, codeword, 5);
        Module(row, column - 1, codeword, 6);
        Module(row, column, codeword, 7);
    }

    // One of the four corner shapes: the modules of bits 0 to 7 as (row, column).
    void Corner(const int (&modules)[8][2], int codeword)
    {
        for (int bit = 0; bit < 8; ++bit)
            Module(modules[bit][0], modules[bit][1], codeword, bit);
    }

    int rows_;
    int columns_;
    std::vector<int> map_;
};

std::vector<std::uint8_t> AddErrorCorrection(const std::vector<std::uint8_t> &data,
                                             const datamatrixtables::SymbolSize &size)
{
    const std::size_t blocks = static_cast<std::size_t>(size.blocks);
    const std::size_t ecPerBlock = static_cast<std::size_t>(size.ecPerBlock);
    std::vector<std::uint8_t> words = data;
    words.resize(data.size() + blocks * ecPerBlock, 0);
    const bool rotated = size.rows == 144;
    // One encoder a thread keeps its generator polynomials from one symbol to the next.
    thread_local TReedSolomonEncoder encoder(TGenericGF::CreateMatrixField256());
    std::vector<std::uint8_t> blockData;
    std::vector<std::uint8_t> check(ecPerBlock);
    for (std::size_t b = 0; b < blocks; ++b) {
        blockData.clear();
        for (std::size_t i = b; i < data.size(); i += blocks)
            blockData.push_back(data[i]);
        encoder.Encode(blockData, check);
        const std::size_t slot = rotated ? (b + datamatrixtables::kRotatedBlockShift) % blocks : b;
        for (std::size_t j = 0; j < ecPerBlock; ++j)
            words[data.size() + slot + j * blocks] = check[j];
    }
    return words;
}

T2DBooleanArray DrawModules(const std::vector<std::uint8_t> &codewords,
                            const datamatrixtables::SymbolSize &size)
{
    T2DBooleanArray matrix(size.columns, size.rows);
    const int regionsDown = size.rows / size.regionRows;
    const int regionsAcross = size.columns / size.regionColumns;
    const int innerRows = size.regionRows - 2;
    const int innerColumns = size.regionColumns - 2;
    const Placement placement(regionsDown * innerRows, regionsAcross * innerColumns);
    for (int rr = 0; rr < regionsDown; ++rr)
        for (int rc = 0; rc < regionsAcross; ++rc) {
            const int top = rr * size.regionRows;
            const int left = rc * size.regionColumns;
            for (int c = 0; c < size.regionColumns; ++c) {
                matrix.Set(left + c, top, c % 2 == 0);
                matrix.Set(left + c, top + size.regionRows - 1, true);
            }
            for (int r = 0; r < size.regionRows; ++r) {
                matrix.Set(left, top + r, true);
                matrix.Set(left + size.regionColumns - 1, top + r, r % 2 == 1 || r == size.regionRows - 1);
            }
            for (int r = 0; r < innerRows; ++r)
                for (int c = 0; c < innerColumns; ++c) {
                    const int value = placement.At(rr * innerRows + r, rc * innerColumns + c);
                    bool dark = value == 1;
                    if (value > 1) {
                        const std::uint8_t word = codewords[static_cast<std::size_t>(value / 8 - 1)];
                        dark = (word >> (7 - value % 8)) & 1;
                    }
                    matrix.Set(left + 1 + c, top + 1 + r, dark);
                }
        }
    return matrix;
}

} // namespace

DataMatrixSymbol EncodeDataMatrix(std::string_view bytes, const DataMatrixOptions &options)
{
    std::vector<std::uint8_t> prefix;
    if (options.Fnc1)
        prefix.push_back(kFnc1);
    if (options.Eci >= 0) {
        const std::vector<std::uint8_t> eci = EciCodewords(options.Eci);
        prefix.insert(prefix.end(), eci.begin(), eci.end());
    }

    // The end of the data depends on the room left in the symbol, so each size is tried in turn, from
    // the first one that may hold the data written as if the symbol went on.
    Encoded encoded;
    const datamatrixtables::SymbolSize *size = nullptr;
    if (options.SymbolSize == DatamatrixSymbolSize::AutoSize) {
        Encoded unbounded;
        if (!ChooseEncodation(bytes, options.Encoding, prefix.size(), kUnbounded, unbounded))
            throw BarcodeError("The text is too big.");
        const std::size_t atLeast = prefix.size() + unbounded.words.size();
        for (const datamatrixtables::SymbolSize &candidate : kSizes) {
            const auto dataCodewords = static_cast<std::size_t>(candidate.dataCodewords);
            if (dataCodewords + 2 < atLeast || dataCodewords < prefix.size())
                continue;
            if (ChooseEncodation(bytes, options.Encoding, prefix.size(), dataCodewords - prefix.size(),
                                 encoded)) {
                size = &candidate;
                break;
            }
        }
        if (size == nullptr)
            throw BarcodeError("The text is too big.");
    } else {
        size = &kSizes[static_cast<int>(options.SymbolSize) - 1];
        const auto dataCodewords = static_cast<std::size_t>(size->dataCodewords);
        if (dataCodewords < prefix.size() ||
            !ChooseEncodation(bytes, options.Encoding, prefix.size(), dataCodewords - prefix.size(), encoded))
            throw BarcodeError(" The text is too big.");
    }

    DataMatrixSymbol symbol;
    symbol.Rows = size->rows;
    symbol.Columns = size->columns;
    symbol.DataCodewords = prefix;
    symbol.DataCodewords.insert(symbol.DataCodewords.end(), encoded.words.begin(), encoded.words.end());
    AddPadding(symbol.DataCodewords, static_cast<std::size_t>(size->dataCodewords));
    symbol.Codewords = AddErrorCorrection(symbol.DataCodewords, *size);
    symbol.Matrix = DrawModules(symbol.Codewords, *size);
    return symbol;
}

TrptBarcodeDataMatrix::TrptBarcodeDataMatrix()
{
    FPixelWidth = FPixelHeight = 4;
    UpdateSymbol();
}

void TrptBarcodeDataMatrix::Assign(const TrptBarcode2DBase &source)
{
    TrptBarcode2DBase::Assign(source);
    if (const auto *matrix = dynamic_cast<const TrptBarcodeDataMatrix *>(&source)) {
        FSymbolSize = matrix->FSymbolSize;
        FEncoding = matrix->FEncoding;
        FCodePage = matrix->FCodePage;
        FGS1Rule = matrix->FGS1Rule;
    }
    UpdateSymbol();
}

void TrptBarcodeDataMatrix::SetText(const std::string &value)
{
    FText = value;
    UpdateSymbol();
}

void TrptBarcodeDataMatrix::SetSymbolSize(DatamatrixSymbolSize value)
{
    FSymbolSize = value;
    UpdateSymbol();
}

void TrptBarcodeDataMatrix::SetEncoding(DatamatrixEncoding value)
{
    FEncoding = value;
    UpdateSymbol();
}

void TrptBarcodeDataMatrix::SetCodePage(int value)
{
    FCodePage = value;
    UpdateSymbol();
}

void TrptBarcodeDataMatrix::SetGS1Rule(bool value)
{
    if (value == FGS1Rule)
        return;
    FGS1Rule = value;
    UpdateSymbol();
}

void TrptBarcodeDataMatrix::EncodeAfterHold()
{
    UpdateSymbol();
}

void TrptBarcodeDataMatrix::UpdateSymbol()
{
    if (!EncodeNow())
        return;
    try {
        DataMatrixOptions options;
        options.Encoding = FEncoding;
        options.SymbolSize = FSymbolSize;
        std::string text;
        if (FGS1Rule) {
            text = Gs1ElementString(FText);
            if (text.empty())
                throw BarcodeError("The text is not valid GS1 data: write each application identifier in "
                                   "parentheses followed by its data.");
            options.Fnc1 = true;
        } else {
            // "&1;" marks FNC1: in first position it is the FNC1 codeword, elsewhere the separator GS.
            std::string_view rest = FText;
            if (rest.starts_with("&1;")) {
                options.Fnc1 = true;
                rest.remove_prefix(3);
            }
            for (std::size_t mark = rest.find("&1;"); mark != std::string_view::npos;
                 mark = rest.find("&1;")) {
                text.append(rest.substr(0, mark)).push_back('\x1D');
                rest.remove_prefix(mark + 3);
            }
            text.append(rest);
        }
        const CodePageBytes converted = ToCodePageBytes(text, FCodePage == 0 ? 1252 : FCodePage);
        options.Eci = converted.eci;
        DataMatrixSymbol symbol = EncodeDataMatrix(converted.bytes, options);
        FErrorText.clear();
        FCodewords = std::move(symbol.Codewords);
        FWidth = symbol.Columns;
        FHeight = symbol.Rows;
        T2DBooleanArrayToVectorPrimitives(symbol.Matrix, FWidth, FHeight, 0);
    } catch (const BarcodeError &error) {
        // No symbol is left behind: the object shows the message, never the previous data's code.
        FErrorText = error.what();
        FCodewords.clear();
        FWidth = FHeight = 0;
        ClearFigures();
    }
}

} // namespace barcode
