/*
 * Pins down how money amounts become label text: rounding to cents, plain decimal text, Chinese
 * capital numerals and single digits by place. The tests are tables of input and expected output,
 * and the odd rows mark the borders, such as amounts that binary floating point cannot hold
 * exactly, negative zero, and numbers too large for the unit names.
 */
#include "printing/AmountText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace printing;

TEST(AmountTextTest, RoundAmountTakesHalfCentsAwayFromZero)
{
    // 1.005 is stored slightly below its decimal value, so scaling by 100 and rounding would give
    // 1.00; the expected 1.01 needs rounding by the decimal digits as written.
    const struct {
        double amount;
        double rounded;
    } cases[] = {{1.005, 1.01},   {2.675, 2.68},      {-1.005, -1.01}, {0.004, 0},
                 {-0.005, -0.01}, {1.23456789, 1.23}, {1e17, 1e17},    {-9e18, -9e18}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundAmount(c.amount), c.rounded) << c.amount;
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check; otherwise a
    // minus could appear before 0.00.
    EXPECT_FALSE(std::signbit(RoundAmount(-0.004))); // a positive zero
}

TEST(AmountTextTest, AmountsInCapitals)
{
    // Digits are read in groups of four: 1234567.89 splits into 123 (万) and 4567 (元), then 8 角 and
    // 9 分. A run of zeros inside the number gives a single 零, and 整 ends only amounts without
    // cents.
    const struct {
        double amount;
        const char *text;
        const char *capitals;
    } cases[] = {
        {0, "0.00", "零元整"},
        {0.004, "0.00", "零元整"},
        {0.05, "0.05", "伍分"},
        {0.5, "0.50", "伍角"},
        {-0.5, "-0.50", "负伍角"},
        {1.005, "1.01", "壹元零壹分"},
        {10, "10.00", "壹拾元整"},
        {10.5, "10.50", "壹拾元伍角"},
        {-3, "-3.00", "负叁元整"},
        {1010, "1010.00", "壹仟零壹拾元整"},
        {1000.05, "1000.05", "壹仟元零伍分"},
        {20000, "20000.00", "贰万元整"},
        {100010.07, "100010.07", "壹拾万零壹拾元零柒分"},
        {1234567.89, "1234567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        {10000001, "10000001.00", "壹仟万零壹元整"},
        {30000000.3, "30000000.30", "叁仟万元叁角"},
        {100000000, "100000000.00", "壹亿元整"},
        {100000001, "100000001.00", "壹亿零壹元整"},
        {100010000, "100010000.00", "壹亿零壹万元整"},
        {123456789012.34, "123456789012.34", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
        {1000000000000, "1000000000000.00", "壹万亿元整"},
        // Beyond the examples: many decimals, the top of the unit table and past it.
        {1.23456789, "1.23", "壹元贰角叁分"},
        {-0.004, "0.00", "零元整"},
        {10000000000000000, "10000000000000000.00", "壹亿亿元整"},
        {1e19, "10000000000000000000.00", "壹仟亿亿元整"},
        {1e20, "100000000000000000000.00", ""}, // 21 integer digits
        {1e25, "10000000000000000905969664.00", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AmountText(c.amount), QString::fromUtf8(c.text)) << c.amount;
        EXPECT_EQ(AmountToChinese(c.amount), QString::fromUtf8(c.capitals)) << c.amount;
    }
    // A minus sign, 301 integer digits, the point and two decimals make 305 characters.
    EXPECT_EQ(AmountText(-1e300).size(), 305); // every digit, no overflow
    EXPECT_EQ(AmountToChinese(-1e300), QString());
    EXPECT_EQ(AmountToChinese(std::numeric_limits<double>::infinity()), QString());
    EXPECT_EQ(AmountToChinese(std::numeric_limits<double>::quiet_NaN()), QString());
}

TEST(AmountTextTest, DigitsInCapitals)
{
    // Exactly one ASCII digit or the minus sign is translated; anything else, even two digits,
    // falls back to 零.
    const struct {
        const char *digit;
        const char *capital;
    } cases[] = {{"0", "零"}, {"5", "伍"},  {"9", "玖"}, {"-", "负"},
                 {"", "零"},  {"12", "零"}, {".", "零"}, {"五", "零"}};
    for (const auto &c : cases)
        EXPECT_EQ(DigitToChinese(QString::fromUtf8(c.digit)), QString::fromUtf8(c.capital)) << c.digit;
}

TEST(AmountTextTest, AmountDigitsByPosition)
{
    // Positions count leftwards from the cents: 0 is the hundredths, 1 the tenths, 2 the units.
    // Position 9 takes all that is left, so 1234567890.12 gives 123 there, and a minus sign fills
    // the place before the first digit.
    const struct {
        double amount;
        int position;
        const char *digit;
    } cases[] = {
        {1234567890.12, 0, "2"},
        {1234567890.12, 1, "1"},
        {1234567890.12, 2, "0"},
        {1234567890.12, 3, "9"},
        {1234567890.12, 4, "8"},
        {1234567890.12, 5, "7"},
        {1234567890.12, 6, "6"},
        {1234567890.12, 7, "5"},
        {1234567890.12, 8, "4"},
        {1234567890.12, 9, "123"},
        {1234567890.12, 10, ""},
        {1234567890.12, -1, ""},
        {100010.07, 7, "1"},
        {100010.07, 8, ""},
        {100010.07, 9, ""},
        {-3, 2, "3"},
        {-3, 3, "-"},
        {-3, 4, ""},
        {0.5, 1, "5"},
        {0.5, 2, "0"},
        {0.5, 3, ""},
        {-12345678901.5, 9, "-1234"},
        {1e20, 9, "10000000000000"},
        {1e300, 0, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountDigit(c.position, c.amount), QString::fromUtf8(c.digit))
            << c.amount << " " << c.position;
}

} // namespace
