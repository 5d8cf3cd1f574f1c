/*
 * Checks the MaxiCode encoder at three depths: codewords and error messages taken straight from
 * TMaxiCodeImpl, the module grid against zint's, and the drawn image read back by a decoder. The
 * small helpers reduce a symbol to something comparable: rows of '0' and '1', leading codewords,
 * or an error text. TrptBarcodeMaxiCode encodes again whenever its text or mode is set, so the
 * tests read ErrorText, Image and Mode right after a setter. SetText only records a failure, while
 * SetMode throws as well, which makes the order of the two calls matter.
 */
#include "barcode/MaxiCode.h"
#include "BarcodeDecoder.h"
#include "ZintOracle.h"
#include "barcode/BarcodeError.h"
#include "barcode/MaxiCodeSymbol.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include <gtest/gtest.h>

using namespace barcode;

namespace
{

// The number by which zint selects MaxiCode.
constexpr int kZintMaxiCode = 57;

// Gives the grid the form of a zint dump, which is written in hex digits of four modules each. A
// row that is no multiple of four has to be padded, or it would differ from zint's in length
// alone.
std::vector<std::string> GridRows(const TMaxiCodeImpl &symbol)
{
    std::vector<std::string> rows;
    for (int r = 0; r < TMaxiCodeImpl::kRows; ++r) {
        std::string row;
        for (int c = 0; c < TMaxiCodeImpl::kColumns; ++c)
            row += symbol.IsDark(r, c) ? '1' : '0';
        rows.push_back(testsupport::PadToHexDigits(row));
    }
    return rows;
}

// count must not exceed the number of codewords, as the range is not checked. An encoding error is
// not caught here and fails the calling test.
std::vector<int> Codewords(std::string_view bytes, int mode, int count)
{
    TMaxiCodeImpl symbol;
    symbol.Encode(bytes, mode);
    return std::vector<int>(symbol.Codewords().begin(), symbol.Codewords().begin() + count);
}

// An empty result means that the text was encoded, so the capacity test can state both outcomes as
// strings.
std::string Message(std::string_view bytes, int mode)
{
    try {
        TMaxiCodeImpl().Encode(bytes, mode);
    } catch (const BarcodeError &error) {
        return error.what();
    }
    return "";
}

// What zxing reads from the symbol drawn at three pixels a raster pixel.
testsupport::DecodedSymbol Decode(TrptBarcodeMaxiCode &symbol)
{
    // Text under the symbol would spoil the pure mode set below, which expects an image of the
    // symbol alone. The setting stays on the caller's object.
    symbol.SetShowText(false);
    testsupport::DecodeOptions pure;
    pure.pure = true;
    return testsupport::DecodeOne(RenderBarcode2D(symbol, 3.0, 30), pure);
}

} // namespace

// The module grid (codewords, code sets, shifts, latches, numeric compression, both Reed-Solomon
// blocks, the module order) equals zint's for modes 4 to 6.
TEST(MaxiCode, GridEqualsZintForModes4To6)
{
    // These are raw Latin-1 bytes. Some literals are split because a hex escape takes every hex
    // digit that follows: "\xC0cd" would be read as one escape, not as \xC0, c and d.
    const std::string inputs[] = {
        "12345678",
        "Hello World",
        "hello world",
        "A b", // space after a capital: set A
        "a B",
        "123456789", // numeric compression
        "abc123456789def1234567890123456789",
        "ABC,DEF.GHI/JKL:MNO",
        "a,b.c/d:e",
        "x\x1Dy\x1Ez\x1C",
        "\rA\rb",
        "Ab!@#$%^&*()[]{}",
        "\xE9\xE8\xEA\xEB",     // set E and D characters
        "\xC0\xC1\xC2\xC3\xC4", // lock-in to set C
        "ab\xC0\xC0\xC0\xC0"
        "cd", // lock-in, then latch to B
        "\xC0\xC0\xC0\xC0"
        "A1234567890", // lock-in, latch to A, numeric
        "\xE0\xE0\xE0\xE0\xC0x",
        "\x01\x02\x03\x04x",
        "abcABdefABCdefABCDghi", // two and three shifts to A, latch
        std::string(93, 'A'),    // mode 4 and 6 capacity
        std::string(77, 'A'),    // mode 5 capacity
        std::string(138, '7'),
    };
    for (const std::string &input : inputs) {
        for (int mode = 4; mode <= 6; ++mode) {
            // With --binary zint takes the bytes as they are, as Encode does.
            const std::vector<std::string> zint =
                testsupport::ZintDump(kZintMaxiCode, input, {"--binary", "--mode=" + std::to_string(mode)});
            TMaxiCodeImpl symbol;
            try {
                symbol.Encode(input, mode);
            } catch (const BarcodeError &error) {
                // Our encoder may refuse an input only where zint gives no symbol either, such as
                // 93 letters in mode 5, which holds 77. There is then no grid to compare.
                EXPECT_TRUE(zint.empty()) << input << " in mode " << mode << ": " << error.what();
                continue;
            }
            ASSERT_EQ(zint.size(), 33u) << input << " in mode " << mode;
            EXPECT_EQ(GridRows(symbol), zint) << input << " in mode " << mode;
        }
    }
}

TEST(MaxiCode, PrimaryCodewordsAndNumericCompression)
{
    // The first codeword is the mode. Eight digits are too few for numeric compression and go
    // singly as 49 to 56; 33 is the first pad.
    EXPECT_EQ(Codewords("12345678", 4, 10), (std::vector<int>{4, 49, 50, 51, 52, 53, 54, 55, 56, 33}));
    // 31 announces nine digits packed into five base-64 codewords: 7*64^4 + 22*64^3 + 60*64^2 +
    // 52*64 + 21 = 123456789.
    EXPECT_EQ(Codewords("123456789", 4, 7), (std::vector<int>{4, 31, 7, 22, 60, 52, 21}));
    // A space between lower-case letters is in set B (47); between a capital and a lower-case letter the
    // lower set, A (32).
    EXPECT_EQ(Codewords("a b", 4, 4), (std::vector<int>{4, 63, 1, 47}));
    // Here 1 is the A, 32 the space, 63 the change to set B and 2 the b.
    EXPECT_EQ(Codewords("A b", 4, 5), (std::vector<int>{4, 1, 32, 63, 2})); // B up to the padding: latch
}

TEST(MaxiCode, CapacityOfTheModes)
{
    // 138 digits are 15 groups of nine at six codewords each, plus three single digits: 90 + 3 =
    // 93, the limit of mode 4. One more digit needs a 94th codeword.
    EXPECT_EQ(Message(std::string(139, '1'), 4), "Input data too long");
    EXPECT_EQ(Message(std::string(93, 'A'), 4), "");
    EXPECT_EQ(Message(std::string(94, 'A'), 4), "Input data too long");
    EXPECT_EQ(Message(std::string(93, 'A'), 6), "");
    // Mode 5 gives more codewords to error correction, which costs 16 characters against modes 4
    // and 6.
    EXPECT_EQ(Message(std::string(77, 'A'), 5), "");
    EXPECT_EQ(Message(std::string(78, 'A'), 5), "Input data too long");
}

TEST(MaxiCode, DecodesFromThePureImageInModes4To6)
{
    const std::pair<std::string, int> cases[] = {
        {"12345678", 4},           {"Hello World, 123456789!", 4},
        {std::string(93, 'A'), 4}, {"Full error correction", 5},
        {"Reader programming", 6},
    };
    for (const auto &[text, mode] : cases) {
        TrptBarcodeMaxiCode symbol;
        symbol.SetMode(mode);
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "");
        const testsupport::DecodedSymbol decoded = Decode(symbol);
        EXPECT_EQ(decoded.format, "MaxiCode");
        EXPECT_EQ(decoded.text, text);
        // For MaxiCode the decoder reports the mode in the error correction field.
        EXPECT_EQ(decoded.ecLevel, std::to_string(mode));
    }
}

TEST(MaxiCode, RasterHoldsThreeRingsAroundTheCentre)
{
    TrptBarcodeMaxiCode symbol;
    // A new object already holds a symbol, so no text is set here.
    EXPECT_EQ(symbol.Encoder().Width(), 182);
    EXPECT_EQ(symbol.Encoder().Height(), 182);
    EXPECT_EQ(symbol.SymbolColumns(), 182);
    const TMaxiRaster &raster = symbol.Encoder().Bitmap();
    // Down the centre column through the bull's-eye: three rings cross it twice each.
    int rings = 0;
    // Holds the colour of the pixel above, so that a ring several pixels thick counts once, where
    // light turns to dark.
    bool black = false;
    for (int y = 60; y <= 115; ++y) {
        if (raster.IsBlack(88, y) && !black)
            ++rings;
        black = raster.IsBlack(88, y);
    }
    EXPECT_EQ(rings, 6);
    EXPECT_TRUE(raster.IsBlack(88, 63));  // the outer ring's top, in the rectangle (64, 63) - (114, 113)
    EXPECT_FALSE(raster.IsBlack(88, 88)); // white centre
}

// Modes 2 and 3 take postal code, country and class of service from the start of the text; readers
// return the same text.
TEST(MaxiCode, StructuredCarrierMessageFromTheText)
{
    // The number is the mode asked for, not always the one used. The third text carries a header
    // before the postal code, which must be skipped to find the three fields.
    const std::pair<std::string, int> cases[] = {
        {"152382802\x1D"
         "840\x1D"
         "001\x1D"
         "1Z00004951\x1DUPSN\x1D",
         2},
        {"01234\x1D"
         "840\x1D"
         "001\x1D"
         "PARCEL",
         2},
        {"[)>\x1E"
         "01\x1D"
         "96"
         "152382802\x1D"
         "840\x1D"
         "001\x1D"
         "1Z00004951\x1DUPSN\x1D\x1E\x04",
         2},
        {"B1050R\x1D"
         "056\x1D"
         "999\x1D"
         "SECONDARY",
         3},
        {"W1A1AA\x1D"
         "826\x1D"
         "012\x1D"
         "ALPHA POSTCODE IN MODE 2",
         2}, // becomes mode 3
    };
    for (const auto &[text, mode] : cases) {
        TrptBarcodeMaxiCode symbol;
        // The text goes first: SetMode(2) throws unless the current text already starts with the
        // three fields.
        symbol.SetText(text);
        symbol.SetMode(mode);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        const testsupport::DecodedSymbol decoded = Decode(symbol);
        EXPECT_EQ(decoded.text, text);
    }
    // A postal code with letters does not fit the numeric field of mode 2, so the split itself
    // moves to mode 3.
    EXPECT_EQ(SplitCarrierMessage("W1A1AA\x1D"
                                  "826\x1D"
                                  "012\x1D",
                                  2)
                  .mode,
              3);
    // The postal code is filled with spaces to nine characters, then country and class follow: 9 +
    // 3 + 3 = 15.
    EXPECT_EQ(SplitCarrierMessage("01234\x1D"
                                  "840\x1D"
                                  "001\x1Dx",
                                  2)
                  .primary,
              "01234    840001");

    TrptBarcodeMaxiCode symbol;
    const char *refused =
        "Modes 2 and 3 need a text that starts with the postal code, the 3-digit country code "
        "and the 3-digit class of service, each followed by GS";
    // Each text breaks one rule: no fields at all, a two-digit country, ten digits of postal code,
    // seven characters with letters, and a hyphen.
    for (const char *text : {"12345678",
                             "12345\x1D"
                             "84\x1D"
                             "001\x1D",
                             "1234567890\x1D"
                             "840\x1D"
                             "001\x1D",
                             "ABC1234\x1D"
                             "840\x1D"
                             "001\x1D",
                             "AB-12\x1D"
                             "840\x1D"
                             "001\x1D"}) {
        symbol.SetText(text);
        EXPECT_THROW(symbol.SetMode(2), BarcodeError) << text;
        EXPECT_EQ(symbol.ErrorText(), refused) << text;
        EXPECT_TRUE(symbol.Image().empty() || std::all_of(symbol.Image().begin(), symbol.Image().end(),
                                                          [](std::uint8_t b) { return b == 0; }));
        // The refused mode 2 stays set, so going back to 4 lets the next text encode and makes
        // SetMode(2) the call that fails again.
        symbol.SetMode(4);
    }
}

TEST(MaxiCodeSymbol, ModeOutsideTwoToSixIsRefusedAndKept)
{
    TrptBarcodeMaxiCode symbol;
    symbol.SetMode(5);
    try {
        symbol.SetMode(7);
        ADD_FAILURE() << "no error";
    } catch (const BarcodeError &error) {
        EXPECT_STREQ(error.what(), "Invalid MaxiCode mode: 7");
    }
    // Mode 7 is rejected before anything changes: the old mode and its valid symbol remain.
    EXPECT_EQ(symbol.Mode(), 5);
    EXPECT_EQ(symbol.ErrorText(), "");
    // An accepted mode stays even when the text does not encode in it.
    symbol.SetText(std::string(80, 'A'));
    // 80 letters lie between the limits of mode 5 (77) and mode 4 (93), so the mode alone decides
    // whether this text encodes.
    EXPECT_EQ(symbol.ErrorText(), "Input data too long");
    symbol.SetMode(4);
    EXPECT_EQ(symbol.ErrorText(), "");
    EXPECT_THROW(symbol.SetMode(5), BarcodeError);
    EXPECT_EQ(symbol.Mode(), 5);
    EXPECT_EQ(symbol.ErrorText(), "Input data too long");
}

TEST(MaxiCodeSymbol, FailedTextClearsTheSymbol)
{
    TrptBarcodeMaxiCode symbol;
    ASSERT_FALSE(symbol.Image().empty());
    symbol.SetText(std::string(139, 'A'));
    EXPECT_EQ(symbol.ErrorText(), "Input data too long");
    EXPECT_TRUE(symbol.Image().empty());
    EXPECT_EQ(symbol.SymbolColumns(), 0);
    // Each byte alone would be a valid Latin-1 character, so the refusal shows that SetText reads
    // its argument as UTF-8.
    for (const char *beyondLatin1 : {"\xF0\x9F\x98\x80", "条码"}) { // readers would show other characters
        symbol.SetText(beyondLatin1);
        EXPECT_EQ(symbol.ErrorText(), "MaxiCode carries only Latin-1 characters");
        EXPECT_TRUE(symbol.Image().empty());
    }
    symbol.SetText("OK");
    EXPECT_EQ(symbol.ErrorText(), "");
    EXPECT_EQ(symbol.SymbolColumns(), 182);

    // Assign must bring the finished image along, with no setter called on the copy.
    TrptBarcodeMaxiCode copy;
    copy.Assign(symbol);
    EXPECT_EQ(copy.Image(), symbol.Image());
}
