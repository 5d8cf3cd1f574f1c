/*
 * Checks QR encoding from text to finished matrix. The helpers read format and version bits back
 * out of a matrix, or build small matrices and expected code words by hand; the penalty rules and
 * the mask choice are recomputed the slow way. EncodeQR is then held to worked code words, to the
 * capacity limits of versions and to the matrices segno makes for the same settings. The last test
 * covers the generator, which keeps state between texts and must drop the old symbol when encoding
 * fails.
 */
#include "barcode/BarcodeError.h"
#include "barcode/QREncoder.h"
#include "barcode/QRMatrix.h"

#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace barcode;

namespace
{

// Reads the 15 format bits, bit 0 first, from the copy around the top-left finder and checks them
// against the copy split between the other two finders. The returned value comes from the first
// copy.
int ReadFormatBits(const TByteMatrix &matrix)
{
    // Column, then row. The jumps from row 5 to 7 and from column 7 to 5 step over the timing
    // patterns in row 6 and column 6.
    static constexpr int kPositions[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                                              {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    const int n = matrix.Width();
    int bits = 0;
    for (int k = 0; k < 15; ++k) {
        const int bit = matrix.Get(kPositions[k][0], kPositions[k][1]);
        // Bits 0 to 7 run leftwards from the right edge in row 8; bits 8 to 14 run down column 8
        // from row n - 7. Row n - 8 of that column is left out because the dark module occupies
        // it.
        const int copy = k <= 7 ? matrix.Get(n - 1 - k, 8) : matrix.Get(8, n - 15 + k);
        EXPECT_EQ(bit, copy) << "format bit " << k;
        bits |= bit << k;
    }
    return bits;
}

// Reads the 18 version bits from the block above the bottom-left finder, bit 3i + j at column i
// and row n - 11 + j, and checks the mirrored block beside the top-right finder. These blocks
// exist from version 7 on, so a smaller symbol must not be passed.
int ReadVersionBits(const TByteMatrix &matrix)
{
    const int n = matrix.Width();
    int bits = 0;
    int k = 0;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j, ++k) {
            EXPECT_EQ(matrix.Get(i, n - 11 + j), matrix.Get(n - 11 + j, i));
            bits |= matrix.Get(i, n - 11 + j) << k;
        }
    return bits;
}

// The rows must not be empty, and the first sets the width, so none may be shorter. A '1' becomes
// a dark module.
TByteMatrix MatrixFromRows(const std::vector<std::string> &rows)
{
    TByteMatrix matrix(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < matrix.Height(); ++y)
        for (int x = 0; x < matrix.Width(); ++x)
            matrix.SetBoolean(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1');
    return matrix;
}

// Extends the head to the total with alternating pad code words, beginning with 236 whatever the
// length of the head. A head that is already long enough comes back unchanged.
std::vector<std::uint8_t> Codewords(std::initializer_list<int> head, int total)
{
    std::vector<std::uint8_t> words(head.begin(), head.end());
    for (bool first = true; static_cast<int>(words.size()) < total; first = !first)
        words.push_back(first ? 236 : 17);
    return words;
}

} // namespace

TEST(QRMatrix, FormatAndVersionInformation)
{
    TBitArray none;
    TByteMatrix v1(21, 21);
    BuildMatrix(none, TErrorCorrectionLevel::For(TQRErrorLevels::ecL), 1, 0, v1);
    EXPECT_EQ(ReadFormatBits(v1), 0x77C4);
    // Building into the used matrix also shows that the earlier format bits are replaced. Level M
    // with mask 0 has five zero data bits, so what is left is the fixed XOR pattern 0x5412.
    BuildMatrix(none, TErrorCorrectionLevel::For(TQRErrorLevels::ecM), 1, 0, v1);
    EXPECT_EQ(ReadFormatBits(v1), 0x5412);
    EXPECT_EQ(v1.Get(8, 21 - 8), 1); // the dark module

    TByteMatrix v7(45, 45);
    BuildMatrix(none, TErrorCorrectionLevel::For(TQRErrorLevels::ecH), 7, 5, v7);
    // The top six bits are the version itself, 000111 for 7 and 101000 for 40; the other twelve
    // are its check bits.
    EXPECT_EQ(ReadVersionBits(v7), 0b000111110010010100);
    TByteMatrix v40(177, 177);
    BuildMatrix(none, TErrorCorrectionLevel::For(TQRErrorLevels::ecQ), 40, 2, v40);
    EXPECT_EQ(ReadVersionBits(v40), 0b101000110001101001);
    EXPECT_EQ(v40.Get(8, 177 - 8), 1);
    // -1 marks a cell that was never written. The bit array is empty here, so the data area must
    // be filled without any data.
    for (int y = 0; y < 177; ++y)
        for (int x = 0; x < 177; ++x)
            ASSERT_NE(v40.Get(x, y), -1) << "empty cell " << x << "," << y;
}

TEST(QRMatrix, MissingBitsAreLightBeforeMasking)
{
    TBitArray none;
    TByteMatrix matrix(21, 21);
    // Mask -1 leaves the data unmasked, so the modules show the fill value itself. Columns and
    // rows 9 to 20 of version 1 lie clear of the finders, timing patterns and format bits.
    BuildMatrix(none, TErrorCorrectionLevel::For(TQRErrorLevels::ecL), 1, -1, matrix);
    for (int y = 9; y <= 20; ++y)
        for (int x = 9; x <= 20; ++x)
            EXPECT_EQ(matrix.Get(x, y), 0) << x << "," << y;
}

TEST(QRMatrix, PenaltyRules)
{
    struct Case {
        std::vector<std::string> rows;
        int rule1, rule2, rule3;
    };
    // Rule 1 charges 3 for a run of five and 1 for each further module, so a run of seven costs 5.
    // In the rule 3 rows, the finder sequence 1011101 needs four light modules on one side to cost
    // 40.
    const std::vector<Case> cases = {
        {{"1111"}, 0, 0, 0},         {{"11111"}, 3, 0, 0},
        {{"111111"}, 4, 0, 0},       {{"1111111"}, 5, 0, 0},
        {{"0101", "0101"}, 0, 0, 0}, {{"000", "000"}, 0, 6, 0}, // a 2 x 3 block holds two overlapping squares
        {{"10111010000"}, 0, 0, 40}, {{"00001011101"}, 0, 0, 40},
        {{"1011101000"}, 0, 0, 0}, // three light modules after, none before: outside is not light
    };
    for (const Case &test : cases) {
        const TByteMatrix matrix = MatrixFromRows(test.rows);
        EXPECT_EQ(MaskPenaltyRule1(matrix), test.rule1) << test.rows.front();
        EXPECT_EQ(MaskPenaltyRule2(matrix), test.rule2) << test.rows.front();
        EXPECT_EQ(MaskPenaltyRule3(matrix), test.rule3) << test.rows.front();
    }

    const auto balance = [](int dark, int total) {
        TByteMatrix matrix(total, 1);
        for (int x = 0; x < dark; ++x)
            matrix.SetBoolean(x, 0, true);
        return MaskPenaltyRule4(matrix);
    };
    // Rule 4 charges 10 for each full 5 % away from one half: 549 of 1000 is 4.9 % off and costs
    // nothing, 20 of 20 is 50 % off and costs 100.
    EXPECT_EQ(balance(11, 20), 10);   // 55 %
    EXPECT_EQ(balance(549, 1000), 0); // 54.9 %
    EXPECT_EQ(balance(20, 20), 100);
    EXPECT_EQ(balance(10, 20), 0);
}

TEST(QRMatrix, PenaltyRulesOnLargeMatricesEqualAModuleByModuleCount)
{
    // The rules count on bit sets of up to three words a line; this counts module by module as the
    // rules are written, over random matrices up to the largest symbol.
    const auto reference = [](const TByteMatrix &m, int rule) {
        const int n = m.Width();
        int penalty = 0;
        const auto line = [&](int index, bool rows) {
            std::vector<int> cells;
            for (int i = 0; i < n; ++i)
                cells.push_back(rows ? m.Get(i, index) : m.Get(index, i));
            return cells;
        };
        for (int index = 0; index < n; ++index)
            for (bool rows : {true, false}) {
                const std::vector<int> cells = line(index, rows);
                if (rule == 1) {
                    // The extra pass at i == n closes a run that reaches the edge. At i == 0 the
                    // run length is still 0, so nothing is charged before the first run starts.
                    for (int i = 0, run = 0; i <= n; ++i) {
                        if (i < n && i > 0 &&
                            cells[static_cast<std::size_t>(i)] == cells[static_cast<std::size_t>(i) - 1]) {
                            ++run;
                            continue;
                        }
                        if (run >= 5)
                            penalty += 3 + run - 5;
                        run = 1;
                    }
                }
                if (rule == 3) {
                    const auto light = [&](int from, int to) {
                        // A stretch that leaves the matrix does not count as light, which matches
                        // the 1011101000 case in PenaltyRules.
                        if (from < 0 || to >= n)
                            return false;
                        for (int i = from; i <= to; ++i)
                            if (cells[static_cast<std::size_t>(i)] != 0)
                                return false;
                        return true;
                    };
                    const std::vector<int> finder = {1, 0, 1, 1, 1, 0, 1};
                    // A finder sequence with light stretches on both sides is charged 40 once, not
                    // twice, because the two sides are joined by an "or".
                    for (int i = 0; i + 6 < n; ++i)
                        if (std::equal(finder.begin(), finder.end(), cells.begin() + i) &&
                            (light(i + 7, i + 10) || light(i - 4, i - 1)))
                            penalty += 40;
                }
            }
        if (rule == 2)
            for (int y = 0; y + 1 < n; ++y)
                for (int x = 0; x + 1 < n; ++x)
                    if (m.Get(x, y) == m.Get(x + 1, y) && m.Get(x, y) == m.Get(x, y + 1) &&
                        m.Get(x, y) == m.Get(x + 1, y + 1))
                        penalty += 3;
        return penalty;
    };
    std::mt19937 random(9);
    // 21 and 177 are the smallest and largest symbol widths. 64 and 128 fill 64-bit words exactly,
    // 65 and 129 put a single module into the next word, and 177 needs three words.
    for (int n : {21, 64, 65, 128, 129, 177}) {
        TByteMatrix matrix(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                matrix.SetBoolean(x, y, random() % 100 < (x < n / 3 ? 80u : 45u)); // long runs on the left
        // Plant finder-like patterns across the word boundaries.
        for (int start : {58, 60, 62, 120, 125}) {
            // All eleven modules must fit. Start 58 reaches module 68 and is skipped for widths 64
            // and 65; starts 120 and 125 are planted at width 177 alone.
            if (start + 10 >= n)
                continue;
            // Four light modules, then the finder sequence. Start 62 lays the light ones on 62 to
            // 65, across the word boundary after 63; start 125 does the same across the boundary
            // after 127.
            const char *pattern = "00001011101";
            for (int k = 0; k < 11; ++k) {
                matrix.SetBoolean(start + k, 5, pattern[k] == '1');
                matrix.SetBoolean(7, start + k, pattern[k] == '1');
            }
        }
        EXPECT_EQ(MaskPenaltyRule1(matrix), reference(matrix, 1)) << n;
        EXPECT_EQ(MaskPenaltyRule2(matrix), reference(matrix, 2)) << n;
        EXPECT_EQ(MaskPenaltyRule3(matrix), reference(matrix, 3)) << n;
    }
}

TEST(QRMatrix, ChosenMaskHasTheLowestPenaltyOfTheBuiltSymbols)
{
    // The choice scores the eight trials on bit planes derived from one unmasked symbol; here every
    // trial is built in full by BuildMatrix and scored by MaskPenalty.
    for (const auto &[text, level] : {std::pair<std::string, TQRErrorLevels>{"12345678", TQRErrorLevels::ecL},
                                      {std::string(300, 'k'), TQRErrorLevels::ecM},
                                      {std::string(1500, 'Q'), TQRErrorLevels::ecH}}) {
        QREncodeOptions options;
        options.Level = level;
        const QRSymbol symbol = EncodeQR(text, options);
        TBitArray bits;
        // Some versions have a few modules more than the code words fill. BuildMatrix makes such
        // modules light before masking, so no extra bits need to be appended here.
        for (std::uint8_t word : symbol.FinalCodewords)
            bits.AppendBits(word, 8);
        const int n = symbol.Matrix.Width();
        int best = -1;
        int lowest = 0;
        for (int mask = 0; mask < 8; ++mask) {
            TByteMatrix trial(n, n);
            BuildMatrix(bits, TErrorCorrectionLevel::For(level), symbol.Version, mask, trial);
            const int penalty = MaskPenalty(trial);
            // The strict comparison keeps the lower mask number when two trials tie, and the
            // encoder is expected to settle ties the same way.
            if (best < 0 || penalty < lowest) {
                best = mask;
                lowest = penalty;
            }
        }
        EXPECT_EQ(symbol.Mask, best) << "version " << symbol.Version;
        // An equal mask number would not reveal a wrongly masked matrix, so the modules are
        // compared as well.
        TByteMatrix chosen(n, n);
        BuildMatrix(bits, TErrorCorrectionLevel::For(level), symbol.Version, best, chosen);
        EXPECT_TRUE(chosen == symbol.Matrix);
    }
}

TEST(QREncoder, WorkedExamples)
{
    QRSymbol digits = EncodeQR("12345678");
    EXPECT_EQ(digits.Mode, TMode::qmNumeric);
    EXPECT_EQ(digits.Version, 1);
    EXPECT_EQ(digits.Matrix.Width(), 21);
    // 0001, the count 8 in ten bits, 123 and 456 in ten bits each and 78 in seven make 41 bits.
    // The last of them, the terminator and the fill bits give the 0, and thirteen pad code words
    // complete the 19 of version 1-L.
    EXPECT_EQ(digits.DataCodewords, Codewords({16, 32, 123, 114, 39, 0}, 19));

    QRSymbol empty = EncodeQR("");
    EXPECT_EQ(empty.Mode, TMode::qmByte);
    // Empty text still gets a byte segment: 0100, an eight-bit count of zero and the 0000
    // terminator make exactly 64 and 0, with padding straight after.
    EXPECT_EQ(empty.DataCodewords, Codewords({64, 0}, 19));

    QREncodeOptions bom;
    bom.Encoding = TQRCodeEncoding::qrUTF8BOM;
    const QRSymbol withBom = EncodeQR("A", bom);
    EXPECT_EQ(withBom.DataCodewords[0], 0x40); // byte mode, then the count 4 (EF BB BF 41)
    // The high nibble 4 ends the count; the low nibble E is the first half of EF.
    EXPECT_EQ(withBom.DataCodewords[1], 0x4E);
}

TEST(QREncoder, ModeChoice)
{
    struct Case {
        std::string text;
        TMode mode;
        int firstCodeword; // the mode indicator in the high nibble
    };
    const std::vector<Case> cases = {
        {"hello", TMode::qmByte, 0x40},      {"HELLO WORLD", TMode::qmAlphanumeric, 0x20},
        {"条码", TMode::qmByte, 0x40},       // UTF-8 without ECI
        {"&ECIxy;ABC", TMode::qmByte, 0x40}, // only two digits form a marker
        {"&ECI2;ABC", TMode::qmByte, 0x40},  {"&ECI26;条码", TMode::qmECI, 0x71},
    };
    for (const Case &test : cases) {
        const QRSymbol symbol = EncodeQR(test.text);
        EXPECT_EQ(symbol.Mode, test.mode) << test.text;
        // The low nibble already belongs to the count or the ECI number, so it is masked off on
        // both sides.
        EXPECT_EQ(symbol.DataCodewords[0] & 0xF0, test.firstCodeword & 0xF0) << test.text;
    }
}

TEST(QREncoder, EciChains)
{
    // 0111, ECI 26, 0100, count 6, then the UTF-8 bytes: no indicator or count precedes the chain.
    const QRSymbol utf8 = EncodeQR("&ECI26;中文");
    // Mode, ECI number, inner mode and count take 4 + 8 + 4 + 8 = 24 bits, so the text begins on a
    // byte boundary and can be compared byte by byte from index 3.
    const std::vector<std::uint8_t> head(utf8.DataCodewords.begin(), utf8.DataCodewords.begin() + 3);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x71, 0xA4, 0x06}));
    EXPECT_EQ(utf8.DataCodewords[3], 0xE4);

    QREncodeOptions cyrillic;
    cyrillic.CodePage = 1251;
    const QRSymbol cp1251 = EncodeQR("Ж", cyrillic); // ECI 22: 0111 00010110 0100 00000001 11000110
    EXPECT_EQ(cp1251.Mode, TMode::qmECI);
    EXPECT_EQ(std::vector<std::uint8_t>(cp1251.DataCodewords.begin(), cp1251.DataCodewords.begin() + 4),
              (std::vector<std::uint8_t>{0x71, 0x64, 0x01, 0xC6}));

    const QRSymbol utf16 = EncodeQR("&ECI25;A"); // UTF-16 big-endian: 00 41
    EXPECT_EQ(std::vector<std::uint8_t>(utf16.DataCodewords.begin(), utf16.DataCodewords.begin() + 5),
              (std::vector<std::uint8_t>{0x71, 0x94, 0x02, 0x00, 0x41}));

    // A marker with no text after it produces no segment at all: the terminator alone gives the 0
    // ahead of the padding.
    const QRSymbol markersOnly = EncodeQR("&ECI26;");
    EXPECT_EQ(markersOnly.DataCodewords, Codewords({0}, 19));
}

TEST(QREncoder, CharactersAModeCannotCarryAreRefused)
{
    struct Case {
        std::string text;
        TQRCodeEncoding encoding;
        int codePage;
    };
    // A character may be refused by the forced mode, by the code page or by the character set a
    // marker selects. The error must come instead of a substituted character, which would scan as
    // different text.
    for (const Case &test :
         {Case{"abc123", TQRCodeEncoding::qrAlphanumeric, 0}, Case{"12a3", TQRCodeEncoding::qrNumeric, 0},
          Case{"条", TQRCodeEncoding::qrISO88591, 0}, Case{"한글", TQRCodeEncoding::qrShift_JIS, 0},
          Case{"条码", TQRCodeEncoding::qrAuto, 1251}, Case{"&ECI03;条码", TQRCodeEncoding::qrAuto, 0}}) {
        QREncodeOptions options;
        options.Encoding = test.encoding;
        options.CodePage = test.codePage;
        EXPECT_THROW(EncodeQR(test.text, options), BarcodeError) << test.text;
    }
}

TEST(QREncoder, VersionBoundaries)
{
    struct Case {
        std::string text;
        TQRErrorLevels level;
        int version; // 0: too long
    };
    // The pairs lie on both sides of a limit. Version 1-L holds 152 bits: 17 bytes need 4 + 8 +
    // 136 = 148, while 18 need 156 and move to version 2.
    const std::vector<Case> cases = {
        {std::string(41, '7'), TQRErrorLevels::ecL, 1},
        {std::string(42, '7'), TQRErrorLevels::ecL, 2},
        {std::string(25, 'A'), TQRErrorLevels::ecL, 1},
        {std::string(26, 'A'), TQRErrorLevels::ecL, 2},
        {std::string(17, 'a'), TQRErrorLevels::ecL, 1},
        {std::string(18, 'a'), TQRErrorLevels::ecL, 2},
        {std::string(7, 'a'), TQRErrorLevels::ecH, 1},
        {std::string(8, 'a'), TQRErrorLevels::ecH, 2},
        // the count grows from 8 to 16 bits at version 10
        {std::string(230, 'a'), TQRErrorLevels::ecL, 9},
        {std::string(231, 'a'), TQRErrorLevels::ecL, 10},
        {std::string(7089, '1'), TQRErrorLevels::ecL, 40},
        {std::string(7090, '1'), TQRErrorLevels::ecL, 0},
        {std::string(2953, 'a'), TQRErrorLevels::ecL, 40},
        {std::string(2954, 'a'), TQRErrorLevels::ecL, 0},
        {std::string(1852, 'A'), TQRErrorLevels::ecH, 40},
        {std::string(1853, 'A'), TQRErrorLevels::ecH, 0},
    };
    for (const Case &test : cases) {
        QREncodeOptions options;
        options.Level = test.level;
        if (test.version == 0) {
            EXPECT_THROW(EncodeQR(test.text, options), BarcodeError) << test.text.size();
            continue;
        }
        const QRSymbol symbol = EncodeQR(test.text, options);
        EXPECT_EQ(symbol.Version, test.version) << test.text.size() << " " << test.text.front();
        EXPECT_EQ(symbol.Matrix.Width(), 4 * test.version + 17);
    }
}

TEST(QREncoder, MatricesEqualSegnosForForcedVersionModeAndMask)
{
    struct Case {
        std::string text;
        TQRCodeEncoding encoding;
        const char *segnoMode;
        const char *segnoEncoding; // nullptr: segno's choice
        // True for the text that starts with a marker. That case does not fill version 2, but its
        // terminator ends at bit 76, inside a byte, so the extra zero byte of segno does not
        // arise.
        bool eci;
        // Version and mask are forced on both encoders, so a difference in how they choose cannot
        // hide or cause a mismatch in the modules.
        int version;
        int mask;
        TQRErrorLevels level;
        const char *levelName;
    };
    // segno writes one more zero byte when the terminator ends on a byte boundary (always so in byte
    // mode), where the standard goes on with the pad code words; byte-mode cases therefore fill their
    // version, so that no pad code word follows.
    const std::vector<Case> cases = {
        {"01234567", TQRCodeEncoding::qrNumeric, "numeric", nullptr, false, 1, 0, TQRErrorLevels::ecM, "M"},
        {"HELLO WORLD", TQRCodeEncoding::qrAlphanumeric, "alphanumeric", nullptr, false, 1, 1,
         TQRErrorLevels::ecQ, "Q"},
        {"hello, world!!", TQRCodeEncoding::qrISO88591, "byte", nullptr, false, 1, 2, TQRErrorLevels::ecM,
         "M"},
        {"Grüße!!", TQRCodeEncoding::qrISO88591, "byte", nullptr, false, 1, 3, TQRErrorLevels::ecH, "H"},
        {"条码标签打印软件条码标签打印", TQRCodeEncoding::qrUTF8NoBOM, "byte", "utf-8", false, 3, 4,
         TQRErrorLevels::ecM, "M"},
        {"漢字テスト", TQRCodeEncoding::qrShift_JIS, "kanji", nullptr, false, 1, 5, TQRErrorLevels::ecQ, "Q"},
        {"&ECI26;条码", TQRCodeEncoding::qrAuto, "byte", "utf-8", true, 2, 6, TQRErrorLevels::ecL, "L"},
        {std::string(101, '9'), TQRCodeEncoding::qrNumeric, "numeric", nullptr, false, 7, 7,
         TQRErrorLevels::ecL, "L"},
        {std::string(213, 'q'), TQRCodeEncoding::qrISO88591, "byte", nullptr, false, 10, 2,
         TQRErrorLevels::ecM, "M"},
        {std::string(1000, '5'), TQRCodeEncoding::qrNumeric, "numeric", nullptr, false, 27, 5,
         TQRErrorLevels::ecH, "H"},
        {std::string(1000, 'Z'), TQRCodeEncoding::qrAlphanumeric, "alphanumeric", nullptr, false, 40, 3,
         TQRErrorLevels::ecH, "H"},
    };

    QJsonArray requests;
    for (const Case &test : cases) {
        QJsonObject request;
        std::string text = test.text;
        // The marker "&ECI26;" is seven bytes long; left in, it would be encoded by segno as
        // ordinary text.
        if (test.eci)
            text = text.substr(7); // segno writes the ECI designator itself
        request["text"] = QString::fromStdString(text);
        request["mode"] = test.segnoMode;
        // A default QJsonValue is JSON null, which Python reads as None and segno takes as no
        // encoding given.
        request["encoding"] = test.segnoEncoding ? QJsonValue(test.segnoEncoding) : QJsonValue();
        request["eci"] = test.eci;
        request["version"] = test.version;
        request["mask"] = test.mask;
        request["error"] = test.levelName;
        requests.append(request);
    }
    // Prints the matrices in request order, one line of 0 and 1 per row and a blank line after
    // each. With boost_error off, segno keeps the requested level even where a higher one would
    // fit.
    const char *script = R"(
import json, sys, segno
for case in json.load(sys.stdin):
    qr = segno.make_qr(case['text'], error=case['error'], version=case['version'], mode=case['mode'],
                       mask=case['mask'], encoding=case['encoding'], eci=case['eci'], boost_error=False)
    for row in qr.matrix:
        print(''.join('1' if cell else '0' for cell in row))
    print()
)";
    const testsupport::ToolResult result = testsupport::RunTool(
        "/usr/bin/python3", {"-c", script}, QJsonDocument(requests).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(result.started) << "python3 with segno is needed";
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QList<QByteArray> blocks = result.standardOutput.split('\n');

    // Runs on through the whole output and is not reset per case, so the cases must be visited in
    // the order they were requested.
    std::size_t line = 0;
    for (const Case &test : cases) {
        QREncodeOptions options;
        options.Encoding = test.encoding;
        options.Level = test.level;
        options.Version = test.version;
        options.Mask = test.mask;
        const QRSymbol symbol = EncodeQR(test.text, options);
        const int n = symbol.Matrix.Width();
        int differences = 0;
        for (int y = 0; y < n; ++y, ++line) {
            // Guards the index below when the script printed fewer rows than expected.
            ASSERT_LT(line, static_cast<std::size_t>(blocks.size()));
            const QByteArray &row = blocks[static_cast<qsizetype>(line)];
            // A different width means another version or a lost position in the output. Stopping
            // here also keeps row[x] within the row.
            ASSERT_EQ(row.size(), n) << test.segnoMode << " version " << test.version;
            for (int x = 0; x < n; ++x)
                differences += (row[x] == '1') != (symbol.Matrix.Get(x, y) == 1);
        }
        ++line; // the blank line between matrices
        EXPECT_EQ(differences, 0) << test.segnoMode << " version " << test.version << " mask " << test.mask;
    }
}

TEST(QRCodeGenerator, QuietZoneAndFailures)
{
    TQRCodeGenerator generator;
    EXPECT_EQ(generator.Rows(), 0); // nothing is encoded before the data is set
    generator.SetData("12345678");
    // 21 modules of version 1 plus the default quiet zone of 4 on both sides.
    EXPECT_EQ(generator.Rows(), 29);
    // Values outside the accepted range are ignored rather than clamped: the zone stays 4 instead
    // of becoming 100 or 0.
    generator.SetQuietZone(101);
    generator.SetQuietZone(-1);
    EXPECT_EQ(generator.QuietZone(), 4);
    EXPECT_FALSE(generator.GetIsBlack(3, 3));   // quiet zone
    EXPECT_TRUE(generator.GetIsBlack(4, 4));    // the finder's corner
    EXPECT_FALSE(generator.GetIsBlack(28, 28)); // quiet zone
    EXPECT_FALSE(generator.GetIsBlack(500, 4)); // outside

    // 3000 bytes exceed the 2953 that version 40 holds at level L, so no version or level can take
    // the text.
    const std::string tooLong(3000, 'a');
    EXPECT_THROW(generator.SetData(tooLong), BarcodeError);
    EXPECT_EQ(generator.Rows(), 0); // no stale symbol
    EXPECT_TRUE(generator.Elements().Empty());
    EXPECT_FALSE(generator.LastError().empty());
    // Guards against treating an unchanged text as already encoded, which would let the second
    // call return without an error.
    EXPECT_THROW(generator.SetData(tooLong), BarcodeError); // the same text fails again
    // A failure must not stick: the next text that fits clears the message and brings back a full
    // symbol.
    generator.SetData("OK");
    EXPECT_TRUE(generator.LastError().empty());
    EXPECT_EQ(generator.Rows(), 29);
}
