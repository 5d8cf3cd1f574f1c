#include "barcode/Gs1ApplicationIdentifiers.h"

#include <gtest/gtest.h>

namespace
{

struct Gs1Case {
    const char *text;
    const char *code128; // empty: not valid GS1 input
};

class Gs1ToCode128Cases : public testing::TestWithParam<Gs1Case>
{
};

TEST_P(Gs1ToCode128Cases, ConvertsOrRejects)
{
    EXPECT_EQ(barcode::Gs1ToCode128(GetParam().text), GetParam().code128) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Gs1, Gs1ToCode128Cases,
    testing::Values(
        // no FNC1 after predefined lengths, none at the end
        Gs1Case{"(01)04012345678901(17)251231(10)AB-12", "&1;01040123456789011725123110AB-12"},
        // a variable-length element followed by another one gets its FNC1
        Gs1Case{"(10)ABC123(21)S1", "&1;10ABC123&1;21S1"},
        Gs1Case{"(3103)001250", "&1;3103001250"}, // a range of AIs, written with its own digits
        Gs1Case{"(90)X(91)Y", "&1;90X&1;91Y"},    // 90 and 91-99 are different rows
        Gs1Case{"(00)123456789012345675", "&1;00123456789012345675"},
        Gs1Case{"(8200)http://a.b/(c)", "&1;8200http://a.b/(c)"}, // "(" that starts no AI is data
        Gs1Case{"(01)0401234567890", ""},                         // 13 digits for a 14-digit AI
        Gs1Case{"(01)040123456789012", ""},                       // a 15th digit is not silently dropped
        Gs1Case{"(10)", ""},                                      // no data
        Gs1Case{"(10)(21)5", ""},                                 // empty batch before the next AI
        Gs1Case{"(99)"
                "123456789012345678901234567890123456789012345678901234567890"
                "1234567890123456789012345678901",
                ""},                          // 91 characters, at most 90
        Gs1Case{"(01", ""},                   // too short
        Gs1Case{"(01)12345678901234(10", ""}, // unfinished element
        Gs1Case{"(0112345678901234", ""},     // missing ")"
        Gs1Case{"(23)12", ""},                // unknown AI
        Gs1Case{"0112345678901234", ""},      // no parentheses
        Gs1Case{"x(01)12345678901234", ""})); // text before the first element

TEST(Gs1ElementString, SeparatesVariableLengthElementsWithGroupSeparator)
{
    EXPECT_EQ(barcode::Gs1ElementString("(01)04012345678901(10)AB(17)251231"), "0104012345678901"
                                                                               "10AB\x1D"
                                                                               "17251231");
    EXPECT_EQ(barcode::Gs1ElementString("(10)AB(21)C", '|'), "10AB|21C");
    EXPECT_EQ(barcode::Gs1ElementString("(10)"), "");
}

TEST(Gs1ParseElements, ReportsEachElementWithItsKind)
{
    const auto elements = barcode::Gs1ParseElements("(01)04012345678901(3922)1995(21)A");
    ASSERT_TRUE(elements.has_value());
    ASSERT_EQ(elements->size(), 3u);
    EXPECT_EQ((*elements)[0].ai, "01");
    EXPECT_FALSE((*elements)[0].variableLength);
    EXPECT_EQ((*elements)[1].ai, "3922");
    EXPECT_EQ((*elements)[1].data, "1995");
    EXPECT_TRUE((*elements)[1].variableLength);
    EXPECT_EQ((*elements)[2].data, "A");
}

} // namespace
