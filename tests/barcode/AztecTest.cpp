#include "barcode/Aztec.h"
#include "BarcodeDecoder.h"
#include "barcode/AztecSymbol.h"
#include "barcode/BarcodeError.h"
#include "barcode/TextCodec.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include <gtest/gtest.h>

using namespace barcode;

namespace
{

// The bytes zxing reads from the symbol drawn at two pixels a module (its text would be the bytes in a
// character set that zxing guesses).
std::string DecodedBytes(TrptBarcodeAztec &symbol)
{
    symbol.SetShowText(false);
    symbol.SetPixelSize(2);
    const testsupport::DecodedSymbol decoded = testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 20));
    EXPECT_EQ(decoded.format, "Aztec");
    return decoded.bytes;
}

std::string Latin1Bytes(const std::string &utf8)
{
    std::string bytes;
    EXPECT_TRUE(ConvertFromUtf8(utf8, 28591, bytes));
    return bytes;
}

std::string Latin1(int byte, int count)
{
    std::string utf8 = byte < 0x80 ? std::string(1, static_cast<char>(byte))
                                   : std::string{static_cast<char>(0xC0 | byte >> 6),
                                                 static_cast<char>(0x80 | (byte & 0x3F))};
    std::string text;
    for (int i = 0; i < count; ++i)
        text += utf8;
    return text;
}

// The length of the shortest run of c that needs a full-range symbol.
int FirstFullRangeLength(char c)
{
    for (int n = 1;; ++n)
        if (!TEncoder::Encode(std::string(static_cast<size_t>(n), c), 33).Compact())
            return n;
}

} // namespace

TEST(Aztec, DefaultTextIsADigitLatchAndEightDigitsInOneCompactLayer)
{
    const TBitArray bits = THighLevelEncoder("12345678").Encode();
    EXPECT_EQ(bits.GetSize(), 37);
    EXPECT_EQ(StuffBits(bits, 6), (std::vector<int>{60, 26, 10, 51, 49, 13, 31}));
    const TEncoder symbol = TEncoder::Encode("12345678", 33);
    EXPECT_TRUE(symbol.Compact());
    EXPECT_EQ(symbol.Layers(), 1);
    EXPECT_EQ(symbol.MatrixSize(), 15);
    EXPECT_EQ(symbol.CodeWords(), 7); // of 17: 10 check words
}

TEST(Aztec, StuffingBreaksWordsOfAllOnesOrAllZeros)
{
    TBitArray bits;
    bits.AppendBits(0b111110, 6); // upper five ones: written 111110, the sixth bit starts the next word
    bits.AppendBits(0b00000, 5);
    EXPECT_EQ(StuffBits(bits, 6), (std::vector<int>{0b111110, 0b000001, 0b011111}));
}

// Every mode, shift, pair and binary-shift form reads back as written.
TEST(Aztec, DecodesBackToTheTextOverModesShiftsAndBinaryRuns)
{
    const std::string texts[] = {
        "ABC DEF XYZ",
        "abc def xyz",
        "0123456789 9876543210",
        "\x01\x1B@\\^_`|~\x7F \x1C",
        "!\"#$%&'()*+,-./:;<=>?[]{}",
        "Dear Sir. Yes, it is: fine\r\nBye.",
        "12.34, 56.78",
        "aBcDeF", // upper shift from lower
        "12A34B", // upper shift from digit
        "a!b?c",  // punct shift
        "A\\B",   // backslash in mixed
        "x\"y'z",
        Latin1(0xE9, 1) + "t" + Latin1(0xE9, 1),
        Latin1(0xFF, 31), // one short binary header
        Latin1(0xFF, 32), // two short headers
        Latin1(0xFF, 62),
        Latin1(0xFF, 63), // long header
        "ABC" + Latin1(0xC4, 40) + "def123" + Latin1(0xD6, 2),
        std::string(1000, '7'),
    };
    for (const std::string &text : texts) {
        TrptBarcodeAztec symbol;
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "");
        EXPECT_EQ(DecodedBytes(symbol), Latin1Bytes(text)) << text;
    }
}

TEST(Aztec, CompactSizesThenFullRangeFromFourLayers)
{
    std::vector<int> sizes;
    for (int n = 1; n < FirstFullRangeLength('A'); ++n) {
        const TEncoder symbol = TEncoder::Encode(std::string(static_cast<size_t>(n), 'A'), 33);
        if (sizes.empty() || sizes.back() != symbol.MatrixSize())
            sizes.push_back(symbol.MatrixSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{15, 19, 23, 27}));

    // The largest compact symbol and the next text, one character longer, in full range with 4 layers
    // (31 modules, the reference grid on the central row and column).
    for (char c : {'A', '5'}) {
        const int n = FirstFullRangeLength(c);
        const TEncoder full = TEncoder::Encode(std::string(static_cast<size_t>(n), c), 33);
        EXPECT_FALSE(full.Compact());
        EXPECT_EQ(full.Layers(), 4);
        EXPECT_EQ(full.MatrixSize(), 31);
        for (int k = 1; k < 31; k += 2)
            EXPECT_TRUE(full.GetMatrix(15, k) && full.GetMatrix(k, 15)) << k;
        for (int length : {n - 1, n}) {
            TrptBarcodeAztec symbol;
            symbol.SetText(std::string(static_cast<size_t>(length), c));
            EXPECT_EQ(DecodedBytes(symbol), std::string(static_cast<size_t>(length), c));
        }
    }
}

TEST(Aztec, LargestSymbolAndOneByteMore)
{
    // With no error correction asked for, binary runs longer than one long header (2078 bytes) split.
    int fits = 2000;
    while (true) {
        try {
            TEncoder::Encode(std::string(static_cast<size_t>(fits + 1), '\xFF'), 0);
            ++fits;
        } catch (const BarcodeError &error) {
            EXPECT_STREQ(error.what(), "Data too large for an Aztec code");
            break;
        }
    }
    EXPECT_GT(fits, 2078);
    const TEncoder largest = TEncoder::Encode(std::string(static_cast<size_t>(fits), '\xFF'), 0);
    EXPECT_EQ(largest.Layers(), 32);
    EXPECT_EQ(largest.MatrixSize(), 151);

    TrptBarcodeAztec symbol;
    symbol.SetMinECCPercent(0);
    symbol.SetText(Latin1(0xFF, fits));
    ASSERT_EQ(symbol.ErrorText(), "");
    EXPECT_EQ(DecodedBytes(symbol), std::string(static_cast<size_t>(fits), '\xFF'));
}

TEST(Aztec, ErrorCorrectionShareSizesTheSymbol)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "ABCDEFGHIJ";
    const TEncoder none = TEncoder::Encode(text, 0);
    const TEncoder usual = TEncoder::Encode(text, 33);
    const TEncoder all = TEncoder::Encode(text, 100);
    EXPECT_LT(none.MatrixSize(), usual.MatrixSize());
    EXPECT_LT(usual.MatrixSize(), all.MatrixSize());
    for (int percent : {0, 100}) {
        TrptBarcodeAztec symbol;
        symbol.SetMinECCPercent(percent);
        symbol.SetText(text);
        EXPECT_EQ(DecodedBytes(symbol), text) << percent;
    }
    // Even 0 % keeps 11 bits of check words: the default text keeps its 10 check words.
    EXPECT_EQ(TEncoder::Encode("12345678", 0).CodeWords(), 7);
    EXPECT_EQ(TEncoder::Encode("12345678", 0).MatrixSize(), 15);
}

TEST(AztecSymbol, CharactersOutsideLatin1FailAndClearTheSymbol)
{
    TrptBarcodeAztec symbol;
    ASSERT_EQ(symbol.ErrorText(), "");
    ASSERT_FALSE(symbol.VectorPrimitives().empty());
    symbol.SetText("\xE4\xB8\xAD"); // a CJK character
    EXPECT_EQ(symbol.ErrorText(), "Aztec data holds characters outside ISO 8859-1");
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
    EXPECT_TRUE(symbol.GetDotsR().empty());
    EXPECT_EQ(symbol.SymbolColumns(), 0);
    symbol.SetText("\xE4\xB8\xAD"); // the same text fails again
    EXPECT_EQ(symbol.ErrorText(), "Aztec data holds characters outside ISO 8859-1");
    symbol.SetText("OK");
    EXPECT_EQ(symbol.ErrorText(), "");
    EXPECT_EQ(symbol.SymbolColumns(), 15);
}

TEST(AztecSymbol, ErrorCorrectionSetterReportsToItsCaller)
{
    TrptBarcodeAztec symbol;
    EXPECT_THROW(symbol.SetMinECCPercent(-1), BarcodeError);
    EXPECT_EQ(symbol.MinECCPercent(), 33); // refused, not stored
    EXPECT_EQ(symbol.ErrorText(), "");

    symbol.SetMinECCPercent(0);
    symbol.SetText(Latin1(0xFF, 2000)); // fits only without error correction
    ASSERT_EQ(symbol.ErrorText(), "");
    try {
        symbol.SetMinECCPercent(50);
        ADD_FAILURE() << "no error";
    } catch (const BarcodeError &error) {
        EXPECT_STREQ(error.what(), "Data too large for an Aztec code");
    }
    EXPECT_EQ(symbol.MinECCPercent(), 50);
    EXPECT_EQ(symbol.ErrorText(), "Data too large for an Aztec code");
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
}

TEST(AztecSymbol, AssignEncodesTheCopiedText)
{
    TrptBarcodeAztec source;
    source.SetMinECCPercent(80);
    source.SetPixelSize(3);
    source.SetText("COPIED");
    TrptBarcodeAztec copy;
    copy.SetText("ORIGINAL TEXT THAT IS LONGER");
    copy.Assign(source);
    EXPECT_EQ(copy.MinECCPercent(), 80);
    EXPECT_EQ(copy.PixelSize(), 3);
    EXPECT_EQ(copy.Encoder().Data(), "COPIED");
    EXPECT_EQ(copy.Encoder().Elements(), source.Encoder().Elements());
    EXPECT_EQ(copy.VectorPrimitives(), source.VectorPrimitives());
}
