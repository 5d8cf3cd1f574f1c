/*
 * Checks the Data Matrix encoder at two levels. Some tests call EncodeDataMatrix with bytes and
 * options and compare data codewords, size or error message with known values. Others drive the
 * TrptBarcodeDataMatrix object, which takes UTF-8 text and is read through Codewords, ErrorText or
 * an image from RenderBarcode2D. The images go to a separate reader, dmtxread for the raw
 * codewords and the test support's decoder for text and bytes, so a mistake shared by the encoder
 * and the expected values would still show.
 */
#include "barcode/DataMatrix.h"
#include "barcode/BarcodeError.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include "BarcodeDecoder.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace barcode;

namespace
{

// The result includes the padding but no error correction: an empty text gives the three data
// codewords of a 10 x 10 symbol.
std::vector<std::uint8_t> Data(const std::string &bytes, const DataMatrixOptions &options = {})
{
    return EncodeDataMatrix(bytes, options).DataCodewords;
}

// An empty result means that encoding succeeded, which is how a text that just fits is checked.
// Only BarcodeError is caught; another exception fails the test.
std::string ErrorOf(const std::string &bytes, const DataMatrixOptions &options)
{
    try {
        EncodeDataMatrix(bytes, options);
    } catch (const BarcodeError &error) {
        return error.what();
    }
    return {};
}

DataMatrixOptions With(DatamatrixEncoding encoding,
                       DatamatrixSymbolSize size = DatamatrixSymbolSize::AutoSize)
{
    DataMatrixOptions options;
    options.Encoding = encoding;
    options.SymbolSize = size;
    return options;
}

} // namespace

TEST(DataMatrix, WorkedExamplesAndSizes)
{
    TrptBarcodeDataMatrix symbol; // "12345678": ASCII digit pairs in a 12 x 12 symbol, one pad
    EXPECT_EQ(symbol.SymbolRows(), 12);
    // A digit pair is stored as 130 plus its value: 12 gives 142, 34 gives 164, 56 gives 186 and
    // 78 gives 208.
    EXPECT_EQ(std::vector<std::uint8_t>(symbol.Codewords().begin(), symbol.Codewords().begin() + 5),
              (std::vector<std::uint8_t>{142, 164, 186, 208, 129}));
    EXPECT_EQ(symbol.Width(), 48);

    const DataMatrixSymbol empty = EncodeDataMatrix("");
    EXPECT_EQ(empty.Rows, 10);
    // Only the first pad is a plain 129. Later ones are scrambled by their position p, as 129 +
    // (149 * p) % 253 + 1, less 254 if above 254: position 2 gives 175, position 3 gives 324 - 254
    // = 70.
    EXPECT_EQ(empty.DataCodewords, (std::vector<std::uint8_t>{129, 175, 70}));

    // Twenty digits make ten codewords. 14 x 14 holds 8 and 16 x 16 holds 12, so 8 x 32, which
    // holds exactly 10, is the tightest fit.
    const DataMatrixSymbol twentyDigits = EncodeDataMatrix(std::string(20, '4'));
    EXPECT_EQ(twentyDigits.Rows, 8);
    EXPECT_EQ(twentyDigits.Columns, 32);

    // 120 x 120 holds 1050 codewords, so 1051 letters in ASCII move on to 132 x 132. The largest
    // size, 144 x 144, holds 1558, which is 3116 digits in pairs; one more digit needs a codeword
    // of its own and fails.
    EXPECT_EQ(EncodeDataMatrix(std::string(1051, 'x'), With(DatamatrixEncoding::Ascii)).Rows, 132);
    EXPECT_EQ(EncodeDataMatrix(std::string(3116, '9')).Rows, 144);
    EXPECT_EQ(ErrorOf(std::string(3117, '9'), {}), "The text is too big.");
    // 10 x 10 holds three codewords: seven digits need four, six fit. With a fixed size the
    // message begins with a space, unlike the one for the automatic size.
    EXPECT_EQ(ErrorOf("1234567", With(DatamatrixEncoding::Auto, DatamatrixSymbolSize::Size10x10)),
              " The text is too big.");
    EXPECT_EQ(ErrorOf("123456", With(DatamatrixEncoding::Auto, DatamatrixSymbolSize::Size10x10)), "");
}

TEST(DataMatrix, EncodationChoice)
{
    // The first codeword shows the choice: 230, 239, 238 and 231 switch to C40, Text, X12 and Base
    // 256, while an ASCII character is its value plus one, so a space is 33. Three spaces cost 3
    // in ASCII and 1 + 2 in Text; six cost 6 against 1 + 4.
    EXPECT_EQ(Data("   ").front(), 33);           // ASCII and Text both take 3: ASCII
    EXPECT_EQ(Data("      ").front(), 239);       // Text and C40 both take 5: Text
    EXPECT_EQ(Data("ABCDEFGHIJKL").front(), 230); // C40
    EXPECT_EQ(Data("abcdefghijkl").front(), 239); // Text
    // Asking for X12 does not force it: these five letters come out as ASCII, while the six below,
    // two whole triples, do start with the X12 latch.
    const std::vector<std::uint8_t> x12 = Data("ABCDE", With(DatamatrixEncoding::X12));
    EXPECT_EQ(std::vector<std::uint8_t>(x12.begin(), x12.begin() + 5),
              (std::vector<std::uint8_t>{66, 67, 68, 69, 70}));
    EXPECT_EQ(Data("ABCDEF", With(DatamatrixEncoding::X12)).front(), 238);
    // A byte above 127 costs two codewords in ASCII, 14 for these seven. Base 256 takes a latch, a
    // length and the seven bytes, 9 in all.
    EXPECT_EQ(Data("\x80\x81\x82\x83\x84\x85\x86").front(), 231); // Base 256
}

TEST(DataMatrix, Fnc1IsCarriedOutOfBand)
{
    TrptBarcodeDataMatrix symbol;
    // In the text &1; stands for FNC1. The leading one becomes codeword 232 and is reported only
    // through the identifier ]d2; the later one is read back as the separator 0x1D.
    symbol.SetText("&1;0104012345678901&1;10ABC");
    ASSERT_TRUE(symbol.ErrorText().empty());
    EXPECT_EQ(symbol.Codewords()[0], 232);
    const testsupport::DecodedSymbol gs1 = testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 8));
    EXPECT_EQ(gs1.symbologyId, "]d2");
    // The literal is split because a hex escape takes in all hex digits that follow, so 10ABC
    // would become part of \x1D.
    EXPECT_EQ(gs1.text, "0104012345678901\x1D"
                        "10ABC");

    // In code page 1252 the letter è is byte 232, the same number as the FNC1 codeword. A marker
    // kept among the data bytes could not be told from it.
    symbol.SetCodePage(1252);
    symbol.SetText("è = e grave"); // byte 232 at the start is data, not FNC1
    EXPECT_NE(symbol.Codewords()[0], 232);
    const testsupport::DecodedSymbol plain = testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 8));
    EXPECT_EQ(plain.symbologyId, "]d1");
    EXPECT_EQ(plain.text, "è = e grave");
}

TEST(DataMatrix, GS1Rule)
{
    TrptBarcodeDataMatrix symbol;
    symbol.SetGS1Rule(true);
    symbol.SetText("(01)04012345678901(17)260101(10)LOT-7(21)SN42");
    ASSERT_TRUE(symbol.ErrorText().empty());
    const testsupport::DecodedSymbol decoded = testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 8));
    EXPECT_EQ(decoded.symbologyId, "]d2");
    // The brackets are gone. (01) and (17) have predefined lengths and need no separator; (10) is
    // variable and another element follows, so 0x1D comes after LOT-7.
    EXPECT_EQ(decoded.text, "010401234567890117260101"
                            "10LOT-7\x1D"
                            "21SN42");

    symbol.SetText("(01)0401234567890"); // 13 digits: not GS1 data
    EXPECT_FALSE(symbol.ErrorText().empty());
    // The valid symbol encoded above must not survive the rejected text, or the old barcode would
    // be drawn for the new one.
    EXPECT_EQ(symbol.SymbolRows(), 0);
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
}

TEST(DataMatrix, FailedEncodingLeavesNoSymbol)
{
    TrptBarcodeDataMatrix symbol;
    symbol.SetSymbolSize(DatamatrixSymbolSize::Size10x10);
    symbol.SetText("this text is far too long for ten by ten");
    EXPECT_EQ(symbol.ErrorText(), " The text is too big.");
    EXPECT_EQ(symbol.SymbolColumns(), 0);
    // With the message cleared by hand, setting the same text must report the failure again.
    // Skipping an unchanged text would leave an empty message beside a missing symbol.
    symbol.SetErrorText("");
    symbol.SetText("this text is far too long for ten by ten");
    EXPECT_EQ(symbol.ErrorText(), " The text is too big.");
    // A new size encodes the stored text again, so the error goes without another SetText.
    symbol.SetSymbolSize(DatamatrixSymbolSize::AutoSize);
    EXPECT_TRUE(symbol.ErrorText().empty());
}

// dmtxread (libdmtx 0.7.6) reads 144 x 144 with the block order of the other sizes, where readers such
// as zxing expect the rotated order of the published table; that size is covered by the decode test.
TEST(DataMatrix, CodewordsEqualDmtxreadsReading)
{
    struct Case {
        std::string text;
        DatamatrixEncoding encoding;
        DatamatrixSymbolSize size;
    };
    // Appended in place: GCC 12 takes the sum of a temporary string and a literal for a copy out of bounds.
    std::string longText(180, 'Q');
    longText += "end";
    // The last three texts land in sizes whose codewords are split into several interleaved error
    // correction blocks; the small sizes have just one.
    const std::vector<Case> cases = {
        {"123456", DatamatrixEncoding::Auto, DatamatrixSymbolSize::AutoSize},
        {"Hi 2026", DatamatrixEncoding::Ascii, DatamatrixSymbolSize::Size8x18},
        {"PART NO 4711", DatamatrixEncoding::C40, DatamatrixSymbolSize::Size8x32},
        {"shipping label: batch 7", DatamatrixEncoding::Txt, DatamatrixSymbolSize::Size12x36},
        {"ABC*123>XYZ\r987 654", DatamatrixEncoding::X12, DatamatrixSymbolSize::Size16x48},
        {"EDIFACT: UNB+UNOA:2+SENDER", DatamatrixEncoding::Edifact, DatamatrixSymbolSize::Size32x32},
        {"\x01\x80\xFF binary \x7F", DatamatrixEncoding::Base256, DatamatrixSymbolSize::Size18x18},
        {longText, DatamatrixEncoding::Auto, DatamatrixSymbolSize::Size52x52},
        {std::string(300, 'k'), DatamatrixEncoding::Ascii, DatamatrixSymbolSize::Size72x72},
        {std::string(900, 'z'), DatamatrixEncoding::Auto, DatamatrixSymbolSize::AutoSize},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int index = 0;
    for (const Case &test : cases) {
        TrptBarcodeDataMatrix symbol;
        symbol.SetShowText(false);
        // Code page 28591 is Latin-1, where U+0000 to U+00FF are the bytes of the same value. The
        // UTF-8 built below therefore ends up as the bytes of the case again.
        symbol.SetCodePage(28591);
        symbol.SetEncoding(test.encoding);
        symbol.SetSymbolSize(test.size);
        // The byte strings above are Latin-1: give the symbol their UTF-8 form.
        std::string utf8;
        // The unsigned type keeps bytes from 0x80 up positive for the comparison and the shift.
        // Such a byte becomes two: 0xFF gives 0xC3 0xBF.
        for (unsigned char c : test.text) {
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        symbol.SetText(utf8);
        ASSERT_TRUE(symbol.ErrorText().empty()) << symbol.ErrorText();
        const QString file = folder.filePath(QString("dm%1.png").arg(index++));
        ASSERT_TRUE(RenderBarcode2D(symbol, 1.0, 12).save(file));
        const testsupport::ToolResult result = testsupport::RunTool("dmtxread", {"-c", file});
        ASSERT_TRUE(result.started) << "dmtxread (dmtx-utils) is needed";
        // Only output lines with a colon as second character are taken as codewords, and the
        // number is what follows the colon. A reading that fails leaves the list short or empty
        // and shows up in the comparison.
        std::vector<std::uint8_t> read;
        for (const QByteArray &line : result.standardOutput.split('\n'))
            if (line.size() > 2 && line[1] == ':')
                read.push_back(static_cast<std::uint8_t>(line.mid(2).toInt()));
        EXPECT_EQ(read, symbol.Codewords())
            << test.text.substr(0, 30) << " " << symbol.SymbolRows() << "x" << symbol.SymbolColumns();
    }
}

TEST(DataMatrix, RenderedSymbolsDecode)
{
    struct Case {
        std::string text;
        DatamatrixEncoding encoding;
        DatamatrixSymbolSize size;
        int codePage;
        std::string bytes = {}; // what the reader gets when it differs from the text's UTF-8 (no ECI)
    };
    // 1304 * 3 / 2 is 1956 letters, which C40 packs into 1304 codewords. The latch makes 1305, one
    // more than 132 x 132 holds, so this case goes on to 144 x 144.
    const std::vector<Case> cases = {
        {"12345678", DatamatrixEncoding::Auto, DatamatrixSymbolSize::AutoSize, 437},
        {"Grüße aus Köln", DatamatrixEncoding::Auto, DatamatrixSymbolSize::AutoSize, 1252},
        {"条码标签打印", DatamatrixEncoding::Auto, DatamatrixSymbolSize::AutoSize, 437}, // UTF-8 under ECI 26
        {"条码标签打印", DatamatrixEncoding::Auto, DatamatrixSymbolSize::AutoSize, 936,
         "\xCC\xF5\xC2\xEB\xB1\xEA\xC7\xA9\xB4\xF2\xD3\xA1"},
        {"MIXED Case c40 with Ü", DatamatrixEncoding::C40, DatamatrixSymbolSize::AutoSize, 1252},
        {"lower TEXT with ~{|}", DatamatrixEncoding::Txt, DatamatrixSymbolSize::Size16x48, 437},
        {"X12X12X12 and then some ascii", DatamatrixEncoding::X12, DatamatrixSymbolSize::AutoSize, 437},
        {"EDIFACT ONLY THEN lower", DatamatrixEncoding::Edifact, DatamatrixSymbolSize::AutoSize, 437},
        {std::string(300, '#'), DatamatrixEncoding::Base256, DatamatrixSymbolSize::AutoSize, 437},
        {std::string(3116, '9'), DatamatrixEncoding::Auto, DatamatrixSymbolSize::AutoSize, 437}, // 144 x 144
        {std::string(1304 * 3 / 2, 'A'), DatamatrixEncoding::C40, DatamatrixSymbolSize::AutoSize, 437},
    };
    int rotationIndex = 0;
    for (const Case &test : cases) {
        TrptBarcodeDataMatrix symbol;
        symbol.SetShowText(false);
        symbol.SetCodePage(test.codePage);
        symbol.SetEncoding(test.encoding);
        symbol.SetSymbolSize(test.size);
        // Smaller modules keep the images of the two very long texts down in size.
        symbol.SetPixelSize(test.text.size() > 1000 ? 2 : 4);
        symbol.SetText(test.text);
        ASSERT_TRUE(symbol.ErrorText().empty()) << symbol.ErrorText();
        // Successive cases are turned by 0, 90, 180 and 270 degrees, then by 0 again.
        const int rotation = 90 * (rotationIndex++ % 4);
        symbol.SetRotation(rotation);
        const testsupport::DecodedSymbol decoded = testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 8));
        EXPECT_EQ(decoded.format, "DataMatrix") << test.text.substr(0, 30) << " at " << rotation;
        if (test.bytes.empty()) {
            // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing
            // thousands of characters; the message shows the first 40.
            EXPECT_TRUE(decoded.text == test.text) << decoded.text.substr(0, 40) << " at " << rotation << " "
                                                   << symbol.SymbolRows() << "x" << symbol.SymbolColumns();
        } else {
            EXPECT_EQ(decoded.bytes, test.bytes);
        }
    }
}

// The end of the data in each encodation: an unlatch where the symbol goes on, none where the decoder
// returns to ASCII by itself, and no value of the last group or triple read as a character of its own.
TEST(DataMatrix, EveryEncodationEndsSoThatReadersStopAtTheData)
{
    struct Case {
        std::string text;
        DatamatrixEncoding encoding;
    };
    // EDIFACT packs four values into three codewords, and C40, Text and X12 pack three into two.
    // The lengths are chosen to leave different remainders, because the ending depends on the
    // remainder and on the room left in the symbol.
    const std::vector<Case> cases = {
        {"WW:LQ7B-T7 P", DatamatrixEncoding::Auto},       // EDIFACT ending in a full 10 x 10
        {"%", DatamatrixEncoding::Edifact},               // one value, then the end of the symbol
        {"AB", DatamatrixEncoding::Edifact},              // two values
        {"ABC", DatamatrixEncoding::Edifact},             // three values
        {"ABCD", DatamatrixEncoding::Edifact},            // a whole group, then the unlatch or the end
        {"ABCDE", DatamatrixEncoding::Edifact},           // an ASCII character left for the end
        {"ABCDabc", DatamatrixEncoding::Edifact},         // unlatch in the middle of the data
        {"GCXVINFMIS5CKBGOLH", DatamatrixEncoding::Auto}, // C40 whose last codeword is 254
        {"ABCDEa", DatamatrixEncoding::C40},              // a shifted character straddling a triple
        {"ABCDEFGa", DatamatrixEncoding::C40},            // two values short: Shift 1 completes
        {"ABCD", DatamatrixEncoding::C40},                // one value left: ASCII
        {"abcdeA", DatamatrixEncoding::Txt},
        {"ABCDEFG", DatamatrixEncoding::X12},          // one byte after the triples
        {"ABCDEFGHI", DatamatrixEncoding::X12},        // triples to the end
        {"ABCDEF*ab>CDEFGH", DatamatrixEncoding::X12}, // X12, ASCII, X12
    };
    for (const Case &test : cases) {
        TrptBarcodeDataMatrix symbol;
        symbol.SetShowText(false);
        symbol.SetEncoding(test.encoding);
        symbol.SetText(test.text);
        ASSERT_TRUE(symbol.ErrorText().empty()) << symbol.ErrorText();
        // The raw bytes are compared whole, so a stray character read after the data fails the
        // test as surely as a lost one.
        EXPECT_EQ(testsupport::DecodeOne(RenderBarcode2D(symbol, 1.0, 8)).bytes, test.text)
            << test.text << " in " << symbol.SymbolRows() << "x" << symbol.SymbolColumns();
    }
}

TEST(DataMatrix, EciNumbersOfEveryLength)
{
    DataMatrixOptions options;
    // Returns codeword 241, which announces an ECI, with the one, two or three codewords that hold
    // the number. The shared options keep the last number set.
    const auto prefix = [&](int eci) {
        options.Eci = eci;
        const std::vector<std::uint8_t> words = Data("A", options);
        return std::vector<std::uint8_t>(words.begin(), words.begin() + (eci <= 126     ? 2
                                                                         : eci <= 16382 ? 3
                                                                                        : 4));
    };
    // Up to 126 the number is stored plus one. From 127, n = number - 127 is stored as n / 254 +
    // 128 and n % 254 + 1: 899 gives n = 772, so 131 and 11.
    EXPECT_EQ(prefix(26), (std::vector<std::uint8_t>{241, 27}));
    EXPECT_EQ(prefix(127), (std::vector<std::uint8_t>{241, 128, 1}));
    EXPECT_EQ(prefix(899), (std::vector<std::uint8_t>{241, 131, 11}));
    // From 16383 three codewords are used, with n = number - 16383 stored as n / 64516 + 192, n /
    // 254 % 254 + 1 and n % 254 + 1. For 999999, n is 983616 and the result 207, 63, 129.
    EXPECT_EQ(prefix(16383), (std::vector<std::uint8_t>{241, 192, 1, 1}));
    EXPECT_EQ(prefix(999999), (std::vector<std::uint8_t>{241, 207, 63, 129}));
    EXPECT_EQ(ErrorOf("A",
                      [] {
                          DataMatrixOptions tooBig;
                          tooBig.Eci = 1000000;
                          return tooBig;
                      }()),
              "The ECI number must be 0 to 999999.");
}
