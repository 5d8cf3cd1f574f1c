/*
 * Checks the bit order, word growth, concatenation and XOR of TBitArray, with arrays built inside
 * the tests and read back through Get, ToBytes, Words or ToString.
 */
#include "barcode/BitArray.h"

#include <gtest/gtest.h>

#include <array>

using barcode::TBitArray;

TEST(BitArray, AppendsMostSignificantFirstAndPacksBytes)
{
    TBitArray bits;
    bits.AppendBits(5, 3);
    EXPECT_EQ(bits.GetSize(), 3);
    EXPECT_TRUE(bits.Get(0));
    EXPECT_FALSE(bits.Get(1));
    EXPECT_TRUE(bits.Get(2));
    EXPECT_EQ(bits.GetSizeInBytes(), 1);
    std::array<std::uint8_t, 2> bytes{0xFF, 0xFF};
    // The bits 101 go to the top of the byte, 1010 0000, hence 0xA0.
    bits.ToBytes(0, bytes, 1, 1);
    EXPECT_EQ(bytes[0], 0xFF); // before the offset: untouched
    EXPECT_EQ(bytes[1], 0xA0); // bits past the end read as 0
    bits.AppendBits(0, 0);
    EXPECT_EQ(bits.GetSize(), 3);
}

TEST(BitArray, GrowsByWordsAndClears)
{
    TBitArray bits;
    for (int i = 0; i < 32; ++i)
        bits.AppendBit(i % 3 == 0);
    // 32 bits fill one word exactly, so the next append has to add the second. Clear goes back to
    // a single zero word, not to an empty list.
    EXPECT_EQ(bits.Words().size(), 1u);
    bits.AppendBit(true);
    EXPECT_EQ(bits.Words().size(), 2u);
    EXPECT_TRUE(bits.Get(32));
    bits.Clear();
    EXPECT_EQ(bits.GetSize(), 0);
    EXPECT_EQ(bits.Words(), std::vector<std::uint32_t>{0});
}

TEST(BitArray, ConcatenationXorAndText)
{
    TBitArray first;
    first.AppendBits(0xFF, 8);
    TBitArray second;
    second.AppendBits(0, 2);
    first.AppendBitArray(second);
    EXPECT_EQ(first.ToString(), " XXXXXXXX ^^");

    TBitArray sized(10);
    sized.SetBit(0);
    sized.SetItem(9, true);
    sized.SetItem(0, false); // false leaves a bit alone
    EXPECT_TRUE(sized.Get(0));
    // Bit 0 is 1 in both arrays and turns 0; bit 9 is 1 only in this one and stays 1.
    sized.XorOperation(first);
    EXPECT_EQ(sized.ToString(), " ^XXXXXXX ^X");
    TBitArray longer(40);
    const std::string before = sized.ToString();
    sized.XorOperation(longer); // other word count: no change
    EXPECT_EQ(sized.ToString(), before);
}
