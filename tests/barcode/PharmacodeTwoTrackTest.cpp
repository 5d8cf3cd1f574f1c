/*
 * Checks the two-track Pharmacode encoder and the symbol class that draws its bars.
 * EncodePharmacodeTT turns a number into a string of 0, 1 and 2; the range ends are compared with
 * literals, further values with the two rows zint produces. The symbol tests then follow text and
 * height through the rebuild made by Height() to the rectangles, and show what a refused text
 * leaves behind.
 */
#include "barcode/PharmacodeTwoTrack.h"
#include "ZintOracle.h"
#include "barcode/BarcodeError.h"

#include <gtest/gtest.h>

#include <random>

using namespace barcode;

namespace
{

constexpr int kZintPharmacodeTwoTrack = 53;

// zint's two rows (upper track, lower track) for our bars: one module a bar, one between bars.
std::vector<std::string> TrackRows(const std::string &bars)
{
    std::string upper;
    std::string lower;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i > 0) {
            upper += '0';
            lower += '0';
        }
        // Bar 1 lacks the upper track and bar 2 the lower one, while 0 fills both: "12" gives the
        // rows 001 and 100.
        upper += bars[i] != '1' ? '1' : '0';
        lower += bars[i] != '2' ? '1' : '0';
    }
    return {testsupport::PadToHexDigits(upper), testsupport::PadToHexDigits(lower)};
}

} // namespace

TEST(PharmacodeTwoTrack, BarsOfTheRangeEnds)
{
    EXPECT_EQ(EncodePharmacodeTT("4"), "11");
    EXPECT_EQ(EncodePharmacodeTT("5"), "12");
    EXPECT_EQ(EncodePharmacodeTT("6"), "10");
    // The digits count in threes with 0 standing for 3, so sixteen zeros are the largest value
    // sixteen bars hold: 3 + 9 + ... + 3^16 = 64570080.
    EXPECT_EQ(EncodePharmacodeTT("64570080"), std::string(16, '0'));
    for (const char *bad : {"3", "64570081", "0", "-5", "12a", "", " 12", "99999999999999999999"}) {
        try {
            EncodePharmacodeTT(bad);
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const BarcodeError &error) {
            EXPECT_STREQ(error.what(), "Must be digital from 4 to 64,570,080") << bad;
        }
    }
}

TEST(PharmacodeTwoTrack, BarsEqualZintAcrossTheRange)
{
    // Pairs such as 12 and 13, 39 and 40, or 120 and 121 sit where one more bar becomes necessary;
    // 21523360 is sixteen bars of 1.
    std::vector<long long> values = {4,  5,  6,   7,   8,        12,       13,       39,
                                     40, 41, 120, 121, 12345678, 21523360, 64570079, 64570080};
    std::mt19937 random(7);
    std::uniform_int_distribution<long long> anyValue(4, 64570080);
    for (int i = 0; i < 24; ++i)
        values.push_back(anyValue(random));
    for (long long value : values) {
        const std::string text = std::to_string(value);
        EXPECT_EQ(TrackRows(EncodePharmacodeTT(text)), testsupport::ZintDump(kZintPharmacodeTwoTrack, text))
            << text;
    }
}

TEST(PharmacodeTwoTrack, SymbolLaysBarsOutOnAnEvenHeight)
{
    TrptPTTDatabar symbol;
    EXPECT_EQ(symbol.ErrorText(), ""); // the default text encodes
    symbol.SetText("5");
    symbol.SetShowText(false);
    symbol.SetHeight(41);
    // An odd height is raised to the next even one, which gives both tracks 21.
    EXPECT_EQ(symbol.Height(), 42);
    EXPECT_EQ(symbol.SymbolColumns(), 12);
    const std::vector<TrptModuleRect> expected = {{0, 21, 4, 21}, {8, 0, 4, 21}}; // lower, then upper track
    EXPECT_EQ(symbol.VectorPrimitives(), expected);

    symbol.SetText("6");
    symbol.Height();
    const std::vector<TrptModuleRect> full = {{0, 21, 4, 21}, {8, 0, 4, 42}};
    EXPECT_EQ(symbol.VectorPrimitives(), full);
}

TEST(PharmacodeTwoTrack, FailedTextClearsTheSymbol)
{
    TrptPTTDatabar symbol;
    symbol.SetHeight(20);
    symbol.Height();
    // Without bars here, the empty list expected after the failure would prove nothing.
    ASSERT_FALSE(symbol.VectorPrimitives().empty());
    symbol.SetText("3");
    EXPECT_EQ(symbol.ErrorText(), "Must be digital from 4 to 64,570,080");
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
    EXPECT_EQ(symbol.Bars(), "");
    symbol.Height(); // a rebuild without encoding keeps the message and draws nothing
    EXPECT_EQ(symbol.ErrorText(), "Must be digital from 4 to 64,570,080");
    EXPECT_TRUE(symbol.VectorPrimitives().empty());

    TrptPTTDatabar copy;
    copy.Assign(symbol); // the copy shows the copied text's failure, not its own old bars
    EXPECT_EQ(copy.ErrorText(), "Must be digital from 4 to 64,570,080");
    EXPECT_EQ(copy.Bars(), "");
}
