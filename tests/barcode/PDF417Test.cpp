/*
 * Checks PDF417 encoding on two levels and then by reading rendered symbols back. EncodePDF417
 * takes a text and a set of options, returns the codewords with the final shape and level, and
 * throws BarcodeError on failure. TrptBarcodePDF417 wraps the same work in an object that encodes
 * again when a property changes and keeps the message in ErrorText instead. Many expected numbers
 * follow from one sum: data codewords plus error correction must fill columns times rows, at most
 * 928.
 */
#include "barcode/PDF417.h"
#include "barcode/BarcodeError.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include "BarcodeDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace barcode;

namespace
{

// The first codeword counts the data codewords, itself, pads and macro block included. What
// follows them is error correction, which is cut off here.
std::vector<int> DataCodewords(const PDF417Symbol &symbol)
{
    return std::vector<int>(symbol.Codewords.begin(), symbol.Codewords.begin() + symbol.Codewords[0]);
}

// Used to look for mode switches such as 902 and 913. Compacted data stays below 900, so such a
// value cannot turn up by chance.
bool Contains(const std::vector<int> &codewords, int value)
{
    return std::find(codewords.begin(), codewords.end(), value) != codewords.end();
}

// An empty result means that the text was encoded.
std::string ErrorOf(const std::string &text, const PDF417Options &options = {})
{
    try {
        EncodePDF417(text, options);
    } catch (const BarcodeError &error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(PDF417, DefaultSymbol)
{
    TrptBarcodePDF417 symbol;
    EXPECT_EQ(symbol.Text(), "12345678");
    EXPECT_TRUE(symbol.ErrorText().empty());
    const std::vector<int> &codewords = symbol.Codewords();
    // Numeric compaction puts a 1 before the digits and writes the number in base 900: 112345678 =
    // 138*900^2 + 628*900 + 478. With the latch 902 and the count itself that makes 5.
    EXPECT_EQ(std::vector<int>(codewords.begin(), codewords.begin() + 5),
              (std::vector<int>{5, 902, 138, 628, 478}));
    // Level n adds 2^(n+1) codewords, so level 2 adds 8 and 5 + 8 gives the 13 below.
    EXPECT_EQ(symbol.ErrorLevel(), 2);
    EXPECT_EQ(codewords.size(), 13u); // one column, 13 rows, no pad
    // Start pattern, left indicator, one data column and right indicator take 17 modules each and
    // the stop pattern 18: 4*17 + 18 = 86.
    EXPECT_EQ(symbol.SymbolColumns(), 86);
    EXPECT_EQ(symbol.SymbolRows(), 13);
    EXPECT_EQ(symbol.Width(), 172);
    EXPECT_EQ(symbol.Height(), 13 * 8 + 16);
}

TEST(PDF417, CompactionAndSegments)
{
    // Text compaction packs two values into a codeword as 30*first + second. The values are 27 (to
    // lower case), 0 (a), 1 (b) and the filler 29: 27*30 + 0 = 810 and 1*30 + 29 = 59.
    EXPECT_EQ(DataCodewords(EncodePDF417("ab")), (std::vector<int>{3, 810, 59}));
    struct Case {
        std::string text;
        bool numeric;
    };
    // Switching to numeric has to pay off: inside text it takes a run of 13 digits, and 12 stay
    // text. A text of digits alone switches from 8 on.
    for (const Case &test : {Case{"AB1234567890123CD", true}, Case{"AB123456789012CD", false},
                             Case{"12345678", true}, Case{"1234567", false}}) {
        EXPECT_EQ(Contains(DataCodewords(EncodePDF417(test.text)), 902), test.numeric) << test.text;
    }
    // A byte the text sub-modes lack inside text is shifted; bytes alone latch.
    EXPECT_TRUE(Contains(DataCodewords(EncodePDF417("Gr\xFC\xDF"
                                                    "e aus K\xF6ln")),
                         913));
    // 924 is the byte latch for a byte count divisible by six; the word after the count must be
    // this one.
    EXPECT_EQ(DataCodewords(EncodePDF417(std::string("\x01\x02\x03\x04\x05\x06", 6)))[1], 924);
}

TEST(PDF417, LevelAndShape)
{
    PDF417Options fixed;
    fixed.Columns = 2;
    fixed.Rows = 3;
    fixed.ErrorCorrection = PDF417ErrorCorrection::Level2;
    // 78 letters take 39 codewords, and the count makes 40. Level 2 adds 8, and 48 do not fit 2 x
    // 3, so the rows are kept and the columns grow to 48 / 3 = 16.
    const PDF417Symbol grown = EncodePDF417(std::string(78, 'A'), fixed); // 40 data codewords
    EXPECT_EQ(grown.Columns, 16);
    EXPECT_EQ(grown.Rows, 3);

    PDF417Options onlyColumns;
    // A column count without a row count has no effect; the shape is the one chosen with no
    // request.
    onlyColumns.Columns = 5;
    EXPECT_EQ(EncodePDF417("HELLO", onlyColumns).Columns, EncodePDF417("HELLO").Columns);

    PDF417Options highest;
    highest.ErrorCorrection = PDF417ErrorCorrection::Level8;
    // Level 8 would need 512 more codewords, 1012 in all and over the limit of 928. Level 7 needs
    // 256 and fits, so the level is lowered instead of the text refused.
    EXPECT_EQ(EncodePDF417(std::string(998, 'A'), highest).ErrorLevel, 7); // 500 data codewords

    PDF417Options low; // the final level fills the fixed shape
    low.ErrorCorrection = PDF417ErrorCorrection::Level0;
    low.Columns = 10;
    low.Rows = 10;
    // The requested level is a minimum here. Level 6 would take 128 codewords, more than are free.
    EXPECT_EQ(EncodePDF417("A", low).ErrorLevel, 5); // 98 codewords free: 64 of level 5

    // 920 data codewords leave room for just the 8 of level 2. Of the possible shapes, 16 x 58 and
    // 29 x 32 hold exactly 928.
    const PDF417Symbol largest = EncodePDF417(std::string(1838, 'A')); // 920 data codewords
    EXPECT_EQ(largest.Columns * largest.Rows, 928);
    EXPECT_TRUE(largest.Columns == 16 || largest.Columns == 29);
    EXPECT_EQ(largest.Codewords.size(), 928u);

    PDF417Options zeroRatio;
    zeroRatio.AspectRatio = 0;
    EXPECT_DOUBLE_EQ(EncodePDF417("A", zeroRatio).AspectRatio, 0.001);
}

TEST(PDF417, Failures)
{
    EXPECT_EQ(ErrorOf(""), "Text cannot be null.");
    EXPECT_EQ(ErrorOf(std::string(5421, 'A')), "The text is too big.");
    // Two letters share a codeword: 1850 take 925, plus the count and the 2 codewords of level 0
    // makes 928. The 1851st letter needs one more.
    EXPECT_EQ(ErrorOf(std::string(1851, 'A')), "The text is too big.");
    EXPECT_EQ(ErrorOf(std::string(1850, 'A')), "");
    // 44 digits take 15 codewords. 2710 digits are 61 such groups (915) and 26 digits (9); with
    // latch, count and level 0 that is 928. A 27th digit in the last group needs a tenth codeword.
    EXPECT_EQ(ErrorOf(std::string(2711, '7')), "The text is too big.");
    EXPECT_EQ(ErrorOf(std::string(2710, '7')), "");
    PDF417Options numeric;
    numeric.CompactionMode = PDF417CompactionMode::Numeric;
    EXPECT_FALSE(ErrorOf("12A4", numeric).empty());

    // The fields are checked in a fixed order and the first bad one is reported. Each step below
    // therefore repairs the previous field before it breaks the next.
    PDF417Options macro;
    macro.Macro.MacroPDF = true;
    macro.Macro.SegmentIndex = 0;
    macro.Macro.FileID = "1";
    EXPECT_EQ(ErrorOf("A", macro), "RequiredFields.SegmentIndex must be in [1; 99999]");
    macro.Macro.SegmentIndex = 1;
    macro.Macro.FileID = "";
    EXPECT_EQ(ErrorOf("A", macro), "RequiredFields.FileID Length must be [1; 30]");
    macro.Macro.FileID = "12a";
    EXPECT_EQ(ErrorOf("A", macro), "RequiredFields.FileID must contain only numbers");
    macro.Macro.FileID = "999";
    // Three digits of the file ID become one codeword, and data codewords end at 899. The message
    // counts triplets from 1.
    EXPECT_EQ(ErrorOf("A", macro),
              "RequiredFields.FileID is processed in triplets. Triplet must have value (0; 899). "
              "Triplet number 1 has value 999.");
    macro.Macro.FileID = "1";
    macro.Macro.SegmentCount = 100000;
    EXPECT_EQ(ErrorOf("A", macro), "OptionalFields.SegmentCount must be in [1; 99999]");
    // The control block is checked against the capacity before it is written.
    macro.Macro.SegmentCount = 2;
    macro.Macro.FileName = "data.csv";
    // The text alone would fit: 920 codewords, the count and level 0 make 923. The macro block
    // with its file name needs more than the 5 that remain.
    EXPECT_EQ(ErrorOf(std::string(1840, 'A'), macro), "The text is too big.");
}

TEST(PDF417, MacroControlBlock)
{
    PDF417Options options;
    options.Macro.MacroPDF = true;
    options.Macro.SegmentIndex = 1;
    options.Macro.FileID = "1234";
    options.Macro.LastSegment = true;
    options.Columns = 2;
    options.Rows = 10; // room for pads
    const std::vector<int> data = DataCodewords(EncodePDF417("AB", options));
    // The pads come before the control block, which ends the data: 928, the index 00000 in two
    // codewords, the file ID 123 and 400 (the last triplet filled with 0), 922.
    EXPECT_EQ(data[1], 1);
    // 900 is the pad codeword. The data before it is the single 1, which is A and B packed as 0*30
    // + 1.
    EXPECT_EQ(data[2], 900);
    // Segment 1 is written as index 0. Its five digits get a 1 in front, and 100000 = 111*900 +
    // 100. The closing 922 is there because LastSegment is set.
    EXPECT_EQ(std::vector<int>(data.end() - 6, data.end()), (std::vector<int>{928, 111, 100, 123, 400, 922}));
}

TEST(PDF417, SymbolObjectKeepsNoStaleSymbol)
{
    TrptBarcodePDF417 symbol;
    symbol.SetText(std::string(6000, 'A'));
    EXPECT_EQ(symbol.ErrorText(), "The text is too big.");
    EXPECT_EQ(symbol.SymbolColumns(), 0);
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
    // The same text is set again after the message was wiped by hand. It must be encoded anew, not
    // skipped as unchanged, or the object would look valid.
    symbol.SetErrorText("");
    symbol.SetText(std::string(6000, 'A'));
    EXPECT_EQ(symbol.ErrorText(), "The text is too big.");
    symbol.SetText("OK");
    EXPECT_TRUE(symbol.ErrorText().empty());
    // A change in the macro settings reaches the symbol that owns them and encodes it again at
    // once.
    symbol.MacroInfo().SetMacroPDF(true); // no segment index yet
    EXPECT_EQ(symbol.ErrorText(), "RequiredFields.SegmentIndex must be in [1; 99999]");
}

TEST(PDF417, RenderedSymbolsDecode)
{
    struct Case {
        std::string text;
        PDF417CompactionMode compaction;
        PDF417ErrorCorrection level;
        int codePage;
        int columns;
        // What the reader returns, in the code page of the case: the Russian word has 12 bytes in
        // UTF-8 but 6 in code page 1251.
        std::string expectedBytes;
    };
    const std::string mixed =
        "Order 4711: 12x Widget (blue); price $3.50 + VAT 19%! <ok?> {a|b} ~`@[]\\_^\"'\t\r\n";
    const std::vector<Case> cases = {
        {"12345678", PDF417CompactionMode::AutoCompaction, PDF417ErrorCorrection::AutoCorr, 437, 0,
         "12345678"},
        {mixed, PDF417CompactionMode::AutoCompaction, PDF417ErrorCorrection::Level3, 437, 4, mixed},
        {"ABCdef 0123456789012345678901234567890123456789012345678901 xyz",
         PDF417CompactionMode::AutoCompaction, PDF417ErrorCorrection::Level1, 437, 3,
         "ABCdef 0123456789012345678901234567890123456789012345678901 xyz"},
        {"Grüße aus Köln", PDF417CompactionMode::AutoCompaction, PDF417ErrorCorrection::Level4, 1252, 0,
         "Gr\xFC\xDF"
         "e aus K\xF6ln"},
        {"Привет", PDF417CompactionMode::AutoCompaction, PDF417ErrorCorrection::Level0, 1251, 2,
         "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"SHOUT all lower Mixed 12 punct!!! ;<>", PDF417CompactionMode::TextComp,
         PDF417ErrorCorrection::Level5, 437, 6, "SHOUT all lower Mixed 12 punct!!! ;<>"},
        {"987654321", PDF417CompactionMode::Numeric, PDF417ErrorCorrection::Level2, 437, 0, "987654321"},
        {"binary data 12", PDF417CompactionMode::Binary, PDF417ErrorCorrection::Level2, 437, 0,
         "binary data 12"},
        {"abcdef", PDF417CompactionMode::Binary, PDF417ErrorCorrection::Level8, 437, 0, "abcdef"},
        {std::string(1850, 'A'), PDF417CompactionMode::AutoCompaction, PDF417ErrorCorrection::AutoCorr, 437,
         0, std::string(1850, 'A')},
        {std::string(2710, '7'), PDF417CompactionMode::AutoCompaction, PDF417ErrorCorrection::AutoCorr, 437,
         0, std::string(2710, '7')},
    };
    // Turns each case a quarter further than the last, so the 11 cases cover all four directions.
    int rotationIndex = 0;
    for (const Case &test : cases) {
        TrptBarcodePDF417 symbol;
        symbol.SetShowText(false);
        symbol.SetCompactionMode(test.compaction);
        symbol.SetErrorCorrection(test.level);
        symbol.SetCodePage(test.codePage);
        symbol.SetColumns(test.columns);
        // Columns count only together with rows, so a case with columns also asks for the minimum
        // of 3 rows. The shape grows when the text needs more.
        symbol.SetRows(test.columns != 0 ? 3 : 0);
        symbol.SetText(test.text);
        ASSERT_TRUE(symbol.ErrorText().empty()) << symbol.ErrorText();
        const int rotation = 90 * (rotationIndex++ % 4);
        symbol.SetRotation(rotation);
        const testsupport::DecodedSymbol decoded = testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 20));
        EXPECT_EQ(decoded.format, "PDF417") << test.text.substr(0, 30) << " at " << rotation;
        // Compared inside EXPECT_TRUE so that a failure prints 60 bytes and not thousands.
        EXPECT_TRUE(decoded.bytes == test.expectedBytes) << decoded.bytes.substr(0, 60) << " at " << rotation;
        // The decoded level is held against the symbol's final level, not the requested one, since
        // filling a shape can raise it and a long text can lower it.
        if (test.level != PDF417ErrorCorrection::AutoCorr) {
            EXPECT_EQ(decoded.ecLevel, std::to_string(symbol.ErrorLevel())) << test.text.substr(0, 30);
        }
    }
}

TEST(PDF417, UnrepresentableTextGoesAsUtf8WithEci)
{
    TrptBarcodePDF417 symbol; // code page 437 lacks Chinese
    symbol.SetShowText(false);
    symbol.SetText("条码标签 No. 7");
    ASSERT_TRUE(symbol.ErrorText().empty());
    // 927 announces a character set number and 26 is UTF-8. Both must precede the data, or a
    // reader would decode the bytes in its default character set.
    EXPECT_EQ(symbol.Codewords()[1], 927);
    EXPECT_EQ(symbol.Codewords()[2], 26);
    EXPECT_EQ(testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 20)).text, "条码标签 No. 7");
}

TEST(PDF417, EciNumbersInTheirThreeForms)
{
    struct Case {
        int eci;
        std::vector<int> words;
    };
    // Up to 899 the number follows 927 directly. Up to 810899 it is split after 926 into n / 900 -
    // 1 and n % 900: 810899 gives 899 and 899. Above that, 925 is followed by n - 810900.
    const std::vector<Case> cases = {{899, {927, 899}},
                                     {900, {926, 0, 0}},
                                     {810899, {926, 899, 899}},
                                     {810900, {925, 0}},
                                     {811799, {925, 899}}};
    for (const Case &test : cases) {
        PDF417Options options;
        options.Eci = test.eci;
        const std::vector<int> words = DataCodewords(EncodePDF417("A", options));
        EXPECT_EQ(
            std::vector<int>(words.begin() + 1, words.begin() + 1 + static_cast<long>(test.words.size())),
            test.words)
            << test.eci;
    }
    PDF417Options beyond;
    // One past the last number that the 925 form can hold.
    beyond.Eci = 811800;
    EXPECT_EQ(ErrorOf("A", beyond), "The ECI number must be 0 to 811799.");
}

TEST(PDF417, MacroFieldsDecode)
{
    TrptBarcodePDF417 symbol;
    symbol.SetShowText(false);
    symbol.SetText("segment two of three");
    // A reference into the symbol, so the calls below change its own settings.
    TrptMacroInfo &macro = symbol.MacroInfo();
    macro.RequiredFields().SetSegmentIndex(2);
    macro.RequiredFields().SetFileID("123456");
    macro.OptionalFields().SetSegmentCount(3);
    macro.OptionalFields().SetFileName("labels.txt");
    macro.OptionalFields().SetSender("Vorla");
    macro.OptionalFields().SetAddressee("Shop 12");
    // Switched on last, so that the first encoding with a macro block already finds a segment
    // index and a file ID.
    macro.SetMacroPDF(true);
    ASSERT_TRUE(symbol.ErrorText().empty()) << symbol.ErrorText();
    const testsupport::DecodedSymbol decoded = testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 20));
    EXPECT_EQ(decoded.text, "segment two of three");
    // SetSegmentIndex counts from 1, the symbol from 0, so segment 2 is read as 1.
    EXPECT_EQ(decoded.sequenceIndex, 1); // zero-based
    EXPECT_EQ(decoded.sequenceSize, 3);
    EXPECT_EQ(decoded.sequenceId, "123456");
}
