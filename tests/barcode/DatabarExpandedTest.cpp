/*
 * Checks the GS1 DataBar Expanded encoder and the objects that draw its symbols. VerifyGS1Text
 * reduces a bracketed text to its data with FNC1 separators, BuildBinaryString turns that into
 * bits, and EncodeDatabar returns a symbol, read here as element widths for one row or as module
 * rows when stacked. These results are compared with worked values and with zint's modules, or
 * rendered and decoded back to the text. The closing tests cover TrptGS1DatabarE and
 * TrptGS1DatabarES: row heights, failed texts, new column counts and copying.
 */
#include "barcode/DatabarExpanded.h"
#include "BarcodeDecoder.h"
#include "ZintOracle.h"
#include "barcode/BarcodeError.h"
#include "barcode/DatabarSymbol.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace barcode;

namespace
{

constexpr int kZintDatabarExpanded = 31;
constexpr int kZintDatabarExpandedStacked = 81;

// The text zxing reports for a symbol drawn 40 modules high at three pixels a module.
std::string Decode(TrptBarcode2DBase &symbol)
{
    // The caller's symbol is changed for good: its text is switched off and its height becomes 40.
    symbol.SetShowText(false);
    symbol.SetHeight(40);
    testsupport::DecodeOptions options;
    options.maxSymbols = 1;
    const testsupport::DecodedSymbol decoded =
        testsupport::DecodeOne(RenderBarcode2D(symbol, 3.0, 30), options);
    EXPECT_EQ(decoded.format, "DataBarExpanded");
    return decoded.text;
}

// BuildBinaryString appends to the string it is given. The leading 0 is the linkage bit, so the
// method field starts at index 1 and the offsets used in the tests count from the linkage bit.
std::string Binary(const std::string &text)
{
    std::string binary = "0";
    BuildBinaryString(VerifyGS1Text(text), binary);
    return binary;
}

std::string OneRowModules(const TBaseDatabar &symbol)
{
    std::string row;
    // Elements are widths that alternate between space and bar, beginning with a space, so odd
    // indexes are dark. Widths 1, 2, 3 would give 0, 11, 000.
    for (int i = 0; i < symbol.ElementCount(); ++i)
        row.append(symbol.elements[i], i % 2 == 1 ? '1' : '0');
    return row;
}

std::vector<std::string> StackedModules(const TBaseDatabar &symbol)
{
    std::vector<std::string> rows;
    for (const std::vector<bool> &modules : symbol.symbol) {
        std::string row;
        // Only the first width modules of a row belong to the symbol. The row is then padded,
        // since it is compared with zint's row as a whole string.
        for (int m = 0; m < symbol.width; ++m)
            row += modules[m] ? '1' : '0';
        rows.push_back(testsupport::PadToHexDigits(row));
    }
    return rows;
}

// zint takes application identifiers in square brackets. Round brackets inside the data would be
// replaced too, so this suits only texts that have them around identifiers alone.
std::string ZintData(std::string text)
{
    std::replace(text.begin(), text.end(), '(', '[');
    std::replace(text.begin(), text.end(), ')', ']');
    return text;
}

} // namespace

// Every encodation method, the three general-purpose modes and FNC1 separators read back as written.
TEST(DatabarExpanded, DecodesBackToTheTextForEveryMethodAndMode)
{
    // Several cases sit on a limit. Methods 3 and 4 have 15 bits for the weight, at most 32767,
    // and method 4 stores (3203) weights plus 10000, so 022767 still fits and 022768 does not. The
    // compressed methods leave out the check digit and the reader works it out again, which is why
    // a GTIN with a wrong one has to go through the general-purpose field.
    const char *texts[] = {
        "(01)12345678901231(10)ABC123",             // method 1 with a general-purpose field
        "(10)ABC(21)12",                            // method 2, FNC1 after a variable-length element
        "(11)200101(10)AB",                         // no FNC1 after a predefined-length element
        "(01)12345678901234",                       // wrong GTIN check digit: general purpose
        "(01)90012345678908(3103)001750",           // 3
        "(01)90012345678908(3202)009999",           // 4
        "(01)90012345678908(3203)022767",           // 4
        "(01)90012345678908(3922)795",              // 5
        "(01)90012345678908(3932)978795",           // 6
        "(01)90012345678908(3103)032768",           // 7, no date
        "(01)90012345678908(3203)022768",           // 8, no date
        "(01)90012345678908(3103)012233(11)991231", // 7
        "(01)90012345678908(3203)012233(11)991231", // 8
        "(01)90012345678908(3103)012233(13)991231", // 9
        "(01)90012345678908(3203)012233(13)991231", // 10
        "(01)90012345678908(3103)012233(15)991231", // 11
        "(01)90012345678908(3203)012233(15)991231", // 12
        "(01)90012345678908(3103)001750(17)201231", // 13
        "(01)90012345678908(3203)012233(17)991200", // 14, day 00
        "(01)90012345678908(3103)001750(17)201300", // month 13: no compressed date
        "(01)90012345678908(3103)001750(21)123456", // weight and more: method 1
        "(10)a",                                    // ISO/IEC 646
        "(10)a(21)ab",                              // FNC1 in ISO mode, then ISO again
        "(10)a(21)1",
        "(21)abc123456789xyz",
        "(10)A1B2C3D4E5F6G7H8(21)!%&",
        "(10)12ab-CD/ef(21)X1Y2",
        "(90)A*,-./ZZ(91)\"%&'+:;<=>?_ x",
        "(01)98898765432106(21)12345678901234567890(10)12345678901234567890(90)ABCDE", // 22 characters
    };
    for (const char *text : texts) {
        TrptGS1DatabarE symbol;
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        EXPECT_EQ(Decode(symbol), text);
    }
}

// zxing-cpp 1.4 does not read the shortest symbols; zint's symbol must then be ours module for module.
TEST(DatabarExpanded, ShortestSymbolEqualsZint)
{
    const TBaseDatabar symbol = EncodeDatabar("(01)12345678901231", false, 2);
    // Four data characters and the check character make five. Two characters share a finder, so
    // three finders are needed.
    EXPECT_EQ(symbol.data_chars, 4);
    EXPECT_EQ(symbol.FinderCount(), 3);
    EXPECT_EQ(Binary("(01)12345678901231").substr(0, 4), "0110"); // method 1, variable-length bits 10
    const std::vector<std::string> zint = testsupport::ZintDump(kZintDatabarExpanded, "[01]12345678901231");
    ASSERT_EQ(zint.size(), 1u);
    EXPECT_EQ(testsupport::PadToHexDigits(OneRowModules(symbol)), zint[0]);
}

TEST(DatabarExpanded, ChoosesTheCompressedMethodTheDataAllows)
{
    struct Case {
        const char *text;
        const char *start; // linkage bit and method field
    };
    // The pairs around a limit show the switch: 001750 and 032768, or 022767 and 022768, differ
    // only in weight but need the 15-bit and the 20-bit field. A date also selects the longer
    // form, and a further element such as (21) falls back to method 1.
    const Case cases[] = {
        {"(01)90012345678908(3103)001750", "00100"},
        {"(01)90012345678908(3103)032768", "00111000"},
        {"(01)90012345678908(3202)009999", "00101"},
        {"(01)90012345678908(3203)022767", "00101"},
        {"(01)90012345678908(3203)022768", "00111001"},
        {"(01)90012345678908(3103)001750(17)201231", "00111110"},
        {"(01)90012345678908(3922)795", "001100"},
        {"(01)90012345678908(3932)978795", "001101"},
        {"(01)90012345678908(3103)001750(21)123456", "01"},
        {"(01)12345678901234", "000"},
        {"(10)ABC(21)12", "000"},
    };
    // Only as many leading bits are compared as the case lists, so a short entry such as 01 checks
    // the linkage bit and the method alone.
    for (const Case &c : cases)
        EXPECT_EQ(Binary(c.text).substr(0, std::string(c.start).size()), c.start) << c.text;
    // Date 20-12-31 as YY * 384 + (MM - 1) * 32 + DD in the last 16 bits.
    EXPECT_EQ(Binary("(01)90012345678908(3103)001750(17)201231").substr(68, 16), "0001111101111111");
    // The 16 date bits follow 1 linkage bit, 7 method bits, 40 for the GTIN and 20 for the weight,
    // hence offset 68. Without a date they hold 38400, one above the largest real date value, 99 *
    // 384 + 11 * 32 + 31 = 38399.
    EXPECT_EQ(Binary("(01)90012345678908(3103)032768").substr(68, 16), "1001011000000000"); // 38400
}

TEST(DatabarExpanded, ReducedDataSeparatesOnlyVariableLengthElements)
{
    // (10) is variable in length and needs FNC1 before the next element. (11) is always six
    // digits, so nothing is inserted, and the last element gets no separator either.
    EXPECT_EQ(VerifyGS1Text("(10)ABC(21)12"), std::string("10ABC") + kDatabarFnc1 + "2112");
    EXPECT_EQ(VerifyGS1Text("(11)200101(10)AB"), "1120010110AB");
}

TEST(DatabarExpanded, RefusesBadTextsWithTheirMessages)
{
    struct Case {
        const char *text;
        const char *message;
    };
    // The messages are compared character for character, including the underscore and the
    // backslash before the apostrophe. The last case is the 22-character text of the decoding test
    // with one letter more, which no longer fits.
    const Case cases[] = {
        {"(10)\xC3\xA9", "Extended ASCII characters are not supported by GS1"},
        {"(10)A\tB", "Control characters are not supported by GS1"},
        {"", "Data does not start with an AI"},
        {"10)AB", "Data does not start with an AI"},
        {"(10)A)B", "Malformed AI in input data (brackets don\\'t match)"},
        {"(10", "Malformed AI in input data (brackets don\\'t match)"},
        {"((10))1", "Found nested brackets in input data"},
        {"(12345)1", "Invalid AI in input data (AI too long)"},
        {"(2)12", "Invalid AI in input data (AI too short)"},
        {"(1A)12", "Invalid AI in input data (non-numeric characters in AI)"},
        {"(10)", "Empty data field in input data"},
        {"(01)123", "Invalid data _length for AI"},
        {"(3103)12345", "Invalid data _length for AI"},
        {"(23)1", "Invalid AI value"},
        {"(001)123", "Invalid AI value"}, // no such AI: readers refuse it
        {"(90)AAAAAAAAAABBBBBBBBBBCCCCCCCCCCD", "Invalid data _length for AI"}, // (90) holds 30 at most
        {"(01)1234567890123A", "Error in ParseGS1 01"},
        {"(10)AB#", "Error in ParseGS1 02"},
        {"(10)A[B", "Error in ParseGS1 02"},
        {"(01)98898765432106(21)12345678901234567890(10)12345678901234567890(90)ABCDEF",
         "Error in ParseGS1 03"},
    };
    for (const Case &c : cases) {
        try {
            EncodeDatabar(c.text, false, 2);
            // This records a failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const BarcodeError &error) {
            EXPECT_STREQ(error.what(), c.message) << c.text;
        }
    }
}

// The stacked layout, separators included, must be zint's wherever zint lays out the same characters
// (zint adds a character when the last row would hold only one).
TEST(DatabarExpandedStacked, RowsEqualZintForEveryColumnCount)
{
    const char *texts[] = {
        "(10)123456789012",                     // 6 characters
        "(10)1234567890123456",                 // 7: reversed second row ends in a half block
        "(10)12345678901234567890",             // 8
        "(10)12345678901234567890(21)12345678", // 12
        "(10)12345678901234567890(21)12345678901234567890(90)12345678", // 18
    };
    for (const char *text : texts) {
        for (int columns = 1; columns <= 4; ++columns) {
            const TBaseDatabar symbol = EncodeDatabar(text, true, columns);
            const int blocks = symbol.FinderCount();
            // Gives 1 to columns, never 0: 4 blocks in 2 columns leave 4 - 3 / 2 * 2 = 2, and 3
            // blocks leave 1. When all blocks fit in one row it is the full block count.
            const int lastRowBlocks = blocks - (blocks - 1) / columns * columns;
            // The 1 added is the check character. An odd total leaves the last block half filled,
            // and if that block is alone in its row, zint's layout differs and the case is
            // skipped.
            const bool singleCharacterLastRow = (symbol.data_chars + 1) % 2 == 1 && lastRowBlocks == 1;
            if (singleCharacterLastRow)
                continue;
            const std::vector<std::string> zint = testsupport::ZintDump(
                kZintDatabarExpandedStacked, ZintData(text), {"--cols=" + std::to_string(columns)});
            EXPECT_EQ(StackedModules(symbol), zint) << text << " in " << columns << " columns";
        }
    }
}

TEST(DatabarExpandedStacked, DecodesBackToTheText)
{
    // The column counts are picked for their last rows: complete, reversed, holding a half block
    // or a single character.
    const std::pair<const char *, int> cases[] = {
        {"(01)12345678901231(10)ABC123", 1},
        {"(10)123456789012", 2},     // special last row
        {"(10)1234567890123456", 1}, // a single character in the last row
        {"(10)1234567890123456", 2}, // reversed row ending in a half block
        {"(01)90012345678908(3103)001750(21)abcdef", 3},
        {"(01)98898765432106(21)12345678901234567890(10)12345678901234567890(90)ABCDE", 4},
    };
    for (const auto &[text, columns] : cases) {
        TrptGS1DatabarES symbol;
        symbol.SetColumns(columns);
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        EXPECT_EQ(Decode(symbol), text) << columns << " columns";
    }
}

TEST(DatabarExpandedStacked, SpecialLastRowStartsWithAWideSpace)
{
    // 5 symbol characters in 3 blocks, two blocks a row: the even last row holds the half block and runs
    // left to right behind a 2-module space.
    const TBaseDatabar symbol = EncodeDatabar("(01)12345678901231", true, 2);
    EXPECT_EQ(symbol.rows, 5);
    // Two data rows have three separator rows between them. Height 0 marks a data row, which gets
    // its height from the object later; separators are one module high.
    EXPECT_EQ(symbol.row_height, (std::vector<int>{0, 1, 1, 1, 0}));
    const std::vector<bool> &last = symbol.symbol[4];
    EXPECT_FALSE(last[0]);
    EXPECT_FALSE(last[1]);
    EXPECT_TRUE(last[2]);
    // The middle separator alternates from module 5 below 98.
    for (int m = 0; m < symbol.width; ++m)
        EXPECT_EQ(symbol.symbol[2][m], m >= 5 && m < 98 && m % 2 == 1) << m;
}

TEST(DatabarExpandedStacked, EnoughColumnsGiveTheOneRowSymbol)
{
    const char *text = "(10)12345678901234567890";
    const TBaseDatabar oneRow = EncodeDatabar(text, false, 2);
    // Exactly enough columns, one too many and a huge number must all give one row, with the width
    // set by the characters and not by the column count.
    for (int columns : {oneRow.FinderCount(), oneRow.FinderCount() + 1, 1000000}) {
        const TBaseDatabar stacked = EncodeDatabar(text, true, columns);
        ASSERT_EQ(stacked.rows, 1);
        std::string row;
        for (int m = 0; m < stacked.width; ++m)
            row += stacked.symbol[0][m] ? '1' : '0';
        EXPECT_EQ(row, OneRowModules(oneRow));
    }
}

TEST(DatabarExpandedStacked, OneColumnRowsAlternateTheirFirstElement)
{
    const TBaseDatabar symbol = EncodeDatabar("(10)12345678901234567890", true, 1);
    ASSERT_EQ(symbol.rows, 13);
    // A data row and the three separators after it take four rows, so data row r is at index 4 *
    // r, and four data rows make 4 * 4 - 3 = 13. Rows 1 and 3 start with a space, rows 2 and 4
    // with a bar.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(symbol.symbol[4 * r][0], r % 2 == 1) << "data row " << r + 1;
}

TEST(DatabarSymbol, RowHeightsFollowTheObjectHeight)
{
    TrptGS1DatabarES stacked;
    stacked.SetText("(01)12345678901231");
    stacked.SetShowText(false);
    stacked.SetHeight(50);
    EXPECT_EQ(stacked.Height(), 50);
    int dataRowRectangles = 0;
    for (const TrptModuleRect &rect : stacked.VectorPrimitives()) {
        // Of the height 50, three separators take 3, and the other 47 give two data rows 23 each,
        // with 1 left over. The rows therefore start at 0, 23, 24, 25 and 26.
        EXPECT_TRUE(rect.Height == 23 || rect.Height == 1) << rect.Height;
        dataRowRectangles += rect.Height == 23;
        EXPECT_TRUE(rect.Top == 0 || rect.Top == 23 || rect.Top == 24 || rect.Top == 25 || rect.Top == 26);
    }
    EXPECT_GT(dataRowRectangles, 0);
    EXPECT_EQ(stacked.SymbolColumns(), stacked.Base()->width);

    TrptGS1DatabarE oneRow;
    oneRow.SetShowText(false);
    oneRow.SetHeight(30);
    oneRow.Height();
    const TBaseDatabar &base = *oneRow.Base();
    int bars = 0;
    // Odd elements are the bars. Those of zero width are left out of the count, because the total
    // must match the rectangles, which are spread over two lists.
    for (int i = 1; i < base.ElementCount(); i += 2)
        bars += base.elements[i] > 0;
    ASSERT_EQ(static_cast<int>(oneRow.VectorPrimitives().size() + oneRow.GetDotsR().size()), bars);
    for (const TrptModuleRect &rect : oneRow.VectorPrimitives())
        EXPECT_EQ(rect.Height, 30);
}

TEST(DatabarSymbol, FailedTextClearsTheSymbolAndShowsTheMessage)
{
    TrptGS1DatabarE symbol;
    symbol.SetHeight(30);
    symbol.Height();
    ASSERT_FALSE(symbol.VectorPrimitives().empty());
    symbol.SetText("(01)123");
    EXPECT_EQ(symbol.ErrorText(), "Invalid data _length for AI");
    // A failed text empties the optional symbol, so Base must be tested before it is dereferenced.
    EXPECT_FALSE(symbol.Base().has_value());
    symbol.Height();
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
    symbol.SetText("(01)123"); // the same text again fails again
    EXPECT_EQ(symbol.ErrorText(), "Invalid data _length for AI");
    // A good text after a failure must clear the message and bring back the rectangles.
    symbol.SetText("(10)AB");
    EXPECT_EQ(symbol.ErrorText(), "");
    EXPECT_FALSE(symbol.VectorPrimitives().empty());
}

TEST(DatabarSymbol, ColumnsReencodeAndAreNotCopied)
{
    TrptGS1DatabarES symbol;
    symbol.SetText("(10)12345678901234567890");
    // The eight characters make four blocks: two rows of two by default, hence 5 rows with
    // separators, and four rows of one after SetColumns(1), hence 13.
    EXPECT_EQ(symbol.Base()->rows, 5);
    symbol.SetColumns(1);
    EXPECT_EQ(symbol.Base()->rows, 13);
    // Zero columns is refused with a message and no symbol, not raised to 1.
    symbol.SetColumns(0);
    EXPECT_EQ(symbol.ErrorText(), "Columns must be at least 1");
    EXPECT_FALSE(symbol.Base().has_value());

    TrptGS1DatabarES source;
    source.SetColumns(4);
    source.SetText("(10)AB");
    TrptGS1DatabarES copy;
    copy.SetColumns(1);
    // Assign brings over the text but leaves the target's own column count at 1, not the source's
    // 4.
    copy.Assign(source);
    EXPECT_EQ(copy.Columns(), 1);
    // The copy shows the copied text, not what it held before.
    ASSERT_TRUE(copy.Base().has_value());
    // The number of data characters depends on the text and not on the stacking, so a one-row
    // encoding serves as the reference.
    EXPECT_EQ(copy.Base()->data_chars, EncodeDatabar("(10)AB", false, 2).data_chars);
    EXPECT_EQ(copy.ErrorText(), "");
}
