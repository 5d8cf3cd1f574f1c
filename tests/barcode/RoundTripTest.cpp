// Random label texts through every 2D symbology, read back with zxing-cpp: the symbol must carry exactly
// its text whatever mode, size and end of data the encoder picks.
#include "barcode/AztecSymbol.h"
#include "barcode/DataMatrix.h"
#include "barcode/DatabarSymbol.h"
#include "barcode/MaxiCodeSymbol.h"
#include "barcode/PDF417.h"
#include "barcode/QRSymbol.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include "BarcodeDecoder.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <string>

using namespace barcode;

namespace
{

// Each test adds its own offset, so the tests draw from different sequences and a failure repeats
// on the next run. An extra draw anywhere in a test changes the texts after it.
constexpr unsigned kSeed = 20261217;

// Alphabets of label texts: capitals and digits with the punctuation of part numbers, digits only,
// lower case, all printable ASCII, and Latin-1 letters (written here as UTF-8).
const std::vector<std::string> kLabel = {"A", "B", "C", "D", "E", "K", "L", "Q", "W", "X", "Z", "0",
                                         "1", "2", "3", "5", "7", "9", " ", "-", ".", "/", ":"};
// Strings, not chars, because these letters take two bytes each in UTF-8; a text can therefore
// have more bytes than its counted length.
const std::vector<std::string> kLatin = {"ä", "ö", "Ü", "ß", "é", "ñ", "ø", "°", "µ"};

// Turns one seeded generator into random numbers and texts. The generator's state is all that
// passes from call to call, so the order of calls decides what comes out.
class TextMaker
{
  public:
    explicit TextMaker(unsigned seed) : random_(seed) {}

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A text of length 1..maxLength from one of the alphabets (Latin-1 letters only when latin).
    std::string Next(int maxLength, bool latin)
    {
        // Kinds 0 and 1 share the label alphabet, which doubles its weight: two in six with
        // Latin-1 letters, two in five without.
        const int kind = Between(0, latin ? 5 : 4);
        const int length = Between(1, maxLength);
        std::string text;
        for (int i = 0; i < length; ++i) {
            switch (kind) {
            case 0:
            case 1:
                text += kLabel[static_cast<std::size_t>(Between(0, static_cast<int>(kLabel.size()) - 1))];
                break;
            case 2:
                text += static_cast<char>('0' + Between(0, 9));
                break;
            case 3:
                text += Between(0, 3) == 0 ? static_cast<char>('0' + Between(0, 9))
                                           : static_cast<char>('a' + Between(0, 25));
                break;
            case 4:
                text += static_cast<char>(Between(32, 126));
                break;
            default:
                // About one character in three is a Latin-1 letter and the rest are printable
                // ASCII, so encoders must switch in and out of extended characters within a text.
                if (Between(0, 2) == 0)
                    text += kLatin[static_cast<std::size_t>(Between(0, static_cast<int>(kLatin.size()) - 1))];
                else
                    text += static_cast<char>(Between(32, 126));
            }
        }
        return text;
    }

  private:
    std::mt19937 random_;
};

// The text as Latin-1 bytes: what a symbol without ECI carries for it.
std::string Latin1(const std::string &utf8)
{
    const QByteArray bytes = QString::fromStdString(utf8).toLatin1();
    return bytes.toStdString();
}

// The bytes zxing reads from the symbol (its text would be a guess of the character set).
std::string Read(TrptBarcode2DBase &symbol, double scale, bool pure)
{
    symbol.SetShowText(false);
    testsupport::DecodeOptions options;
    options.pure = pure;
    options.maxSymbols = 1;
    // The last argument of the rendering call grows with the scale, from 10 at 1.0 to 30 at 3.0.
    // The cast drops fractions, so a scale of 1.5 would get 10 rather than 15.
    return testsupport::DecodeOne(RenderBarcode2D(symbol, scale, 10 * static_cast<int>(scale)), options)
        .bytes;
}

} // namespace

TEST(RoundTrip, DataMatrixEveryEncodation)
{
    TextMaker maker(kSeed);
    const DatamatrixEncoding encodings[] = {DatamatrixEncoding::Auto,    DatamatrixEncoding::Ascii,
                                            DatamatrixEncoding::C40,     DatamatrixEncoding::Txt,
                                            DatamatrixEncoding::Base256, DatamatrixEncoding::X12,
                                            DatamatrixEncoding::Edifact};
    TrptBarcodeDataMatrix symbol;
    // Code page 28591 is ISO 8859-1, which is why the bytes read are compared with Latin1(text).
    symbol.SetCodePage(28591);
    symbol.SetPixelSize(2);
    for (int i = 0; i < 2100; ++i) {
        // This gives 300 texts to each of the seven encodations. The texts are not fitted to the
        // encodation: X12 can get lower case and Latin-1 letters too and must still encode them
        // without an error.
        const DatamatrixEncoding encoding = encodings[i % 7];
        symbol.SetEncoding(encoding);
        const std::string text = maker.Next(60, true);
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        EXPECT_EQ(Read(symbol, 1.0, false), Latin1(text)) << "encoding " << static_cast<int>(encoding);
    }
}

TEST(RoundTrip, QRCode)
{
    TextMaker maker(kSeed + 1);
    const TQRErrorLevels levels[] = {TQRErrorLevels::ecL, TQRErrorLevels::ecM, TQRErrorLevels::ecQ,
                                     TQRErrorLevels::ecH};
    TrptBarcodeQR symbol;
    symbol.SetPixelSize(2);
    // Code page 65001 is UTF-8, so the reader's bytes are compared with the text itself.
    symbol.SetCodepage(65001);
    for (int i = 0; i < 1200; ++i) {
        symbol.SetErrorLevels(levels[i % 4]);
        const std::string text = maker.Next(120, true);
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        EXPECT_EQ(Read(symbol, 1.0, false), text);
    }
}

TEST(RoundTrip, PDF417EveryCompaction)
{
    TextMaker maker(kSeed + 2);
    const PDF417CompactionMode modes[] = {PDF417CompactionMode::AutoCompaction,
                                          PDF417CompactionMode::TextComp, PDF417CompactionMode::Numeric,
                                          PDF417CompactionMode::Binary};
    TrptBarcodePDF417 symbol;
    symbol.SetCodePage(28591);
    for (int i = 0; i < 1200; ++i) {
        symbol.SetCompactionMode(modes[i % 4]);
        std::string text = maker.Next(100, true);
        // A number of one to five digits is followed by up to 60 copies of one digit, such as 407
        // and three 5s giving 407555. The language leaves the order of these Between calls open,
        // so the digits may differ between compilers.
        if (modes[i % 4] == PDF417CompactionMode::Numeric) // takes digits only
            text = std::to_string(maker.Between(0, 99999)) +
                   std::string(static_cast<std::size_t>(maker.Between(0, 60)),
                               '0' + static_cast<char>(maker.Between(0, 9)));
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        EXPECT_EQ(Read(symbol, 2.0, false), Latin1(text)) << "mode " << i % 4;
    }
}

TEST(RoundTrip, Aztec)
{
    TextMaker maker(kSeed + 3);
    // No code page is set here, so the expected bytes rest on the symbol's default being Latin-1.
    TrptBarcodeAztec symbol;
    symbol.SetPixelSize(2);
    for (int i = 0; i < 1200; ++i) {
        const std::string text = maker.Next(100, true);
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        EXPECT_EQ(Read(symbol, 1.0, false), Latin1(text));
    }
}

TEST(RoundTrip, MaxiCodeMode4)
{
    TextMaker maker(kSeed + 4);
    TrptBarcodeMaxiCode symbol;
    for (int i = 0; i < 600; ++i) {
        const std::string text = maker.Next(40, true);
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        // The one test here that reads with the pure option; it sets no pixel size and renders at
        // a scale of 3 instead.
        EXPECT_EQ(Read(symbol, 3.0, true), Latin1(text));
    }
}

TEST(RoundTrip, DatabarExpanded)
{
    TextMaker maker(kSeed + 5);
    const auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + maker.Between(0, 9));
        return text;
    };
    const auto gtin = [&] {
        std::string number = digits(13);
        // Weights 3 and 1 alternate from the left over 13 digits. 0400638133393 sums to 89, so the
        // check digit is 1; the outer remainder turns the 10 that a sum ending in 0 would give
        // into 0.
        int sum = 0;
        for (int i = 0; i < 13; ++i)
            sum += (number[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 3 : 1);
        return number + static_cast<char>('0' + (10 - sum % 10) % 10);
    };
    const auto alphanumeric = [&](int maxLength) {
        // There are no brackets among the characters, since brackets mark the application
        // identifiers in the text.
        static const std::string characters =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./";
        std::string text;
        const int length = maker.Between(1, maxLength);
        for (int i = 0; i < length; ++i)
            text += characters[static_cast<std::size_t>(
                maker.Between(0, static_cast<int>(characters.size()) - 1))];
        return text;
    };
    TrptGS1DatabarE symbol;
    symbol.SetHeight(40);
    for (int i = 0; i < 600; ++i) {
        std::string text;
        // Four shapes in turn: a GTIN with a batch, a GTIN with a weight, two fields of variable
        // length, and a GTIN with a date and a serial number. In the date the year alone is
        // random; the fixed 1231 keeps month and day valid.
        switch (i % 4) {
        case 0:
            text = "(01)" + gtin() + "(10)" + alphanumeric(12);
            break;
        case 1:
            text = "(01)" + gtin() + "(3103)" + digits(6);
            break;
        case 2:
            text = "(10)" + alphanumeric(10) + "(21)" + alphanumeric(10);
            break;
        default:
            text = "(01)" + gtin() + "(17)" + digits(2) + "1231" + "(21)" + alphanumeric(8);
        }
        symbol.SetText(text);
        ASSERT_EQ(symbol.ErrorText(), "") << text;
        // The reader gives the brackets back, so the text is compared as typed.
        EXPECT_EQ(Read(symbol, 3.0, false), text);
    }
}
