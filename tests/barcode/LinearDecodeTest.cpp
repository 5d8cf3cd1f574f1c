/*
 * Renders linear barcodes with the TrptBarcode engine, hands the image to a decoder and compares
 * what comes back with the expected content. One table feeds LinearDecode, where
 * RenderLinearBarcode draws a single symbol; the other feeds LinearAddOn, which paints two engines
 * onto one QImage itself. Both repeat each row at 0, 90, 180 and 270 degrees with engines made
 * anew per angle, and both save the image once a check has failed. Small helper functions switch
 * on the reader options that single rows need.
 */
#include "BarcodeDecoder.h"
#include "GuiApplication.h"
#include "barcode/LinearBarcode.h"
#include "barcode/LinearBarcodeDrawing.h"
#include "barcode/draw/LinearBarcodeImage.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include <QPainter>
#include <gtest/gtest.h>

// Our rendered symbols read back by an independent decoder (zxing-cpp) at the four right angles.
namespace
{

using namespace barcode;

// Rows are filled by position, so a row that sets rightFill or symbologyId has to write {} for the
// options before them. The name becomes part of the test name and of the image file name, so it
// must be unique and consist of letters, digits and underscores.
struct DecodeCase {
    const char *name;
    TrptBarcodeType type;
    const char *text;
    bool checksum;
    const char *format;   // zxing's name
    // Includes what the engine adds to the text: 1234567 in Interleaved 2 of 5 comes back as
    // 01234567, because that code carries digits in pairs.
    const char *expected; // decoded content bytes
    testsupport::DecodeOptions options = {};
    // Handed to SetAddChecksumWhenEmpty. EAN13_right_fill has twelve digits and checksum off, and
    // still gets its final 1 through this setting.
    bool rightFill = false;
    const char *symbologyId = nullptr; // checked when given
};

// The symbology identifier of Code 128 with FNC1 in first position. It is what tells GS1-128 from
// plain Code 128, since the decoded data would look the same without that leading FNC1.
constexpr const char *kGs1 = "]C1";

// For a symbol drawn with a check character. The expected content of that row is the text alone,
// without the character.
testsupport::DecodeOptions Code39Checked()
{
    testsupport::DecodeOptions options;
    options.validateCode39CheckSum = true;
    return options;
}

// Extended Code 39 writes a lower-case letter as a pair, "a" as "+A". Without this option "Label"
// could come back as "L+A+B+E+L".
testsupport::DecodeOptions Code39Extended()
{
    testsupport::DecodeOptions options;
    options.code39Extended = true;
    return options;
}

// Only for rows whose last digit is a real check digit. I25_odd goes without it: 0123456 would
// need a 5, and its symbol ends in 7.
testsupport::DecodeOptions ItfChecked()
{
    testsupport::DecodeOptions options;
    options.validateItfCheckSum = true;
    return options;
}

// Makes the start and stop letters part of the result, so a row can prove which ones the engine
// chose, A and B when the text selects none.
testsupport::DecodeOptions CodabarStartEnd()
{
    testsupport::DecodeOptions options;
    options.codabarStartEnd = true;
    return options;
}

class LinearDecode : public testing::TestWithParam<DecodeCase>
{
  protected:
    // Runs before each test, because Qt needs its GUI application object before fonts can be used
    // for the text line.
    void SetUp() override { testsupport::EnsureGuiApplication(); }
};

// The checks are EXPECT, not ASSERT, so a miss at one angle still lets the remaining angles run
// and report.
TEST_P(LinearDecode, ReadsBackAtEveryRightAngle)
{
    const DecodeCase &c = GetParam();
    for (int angle : {0, 90, 180, 270}) {
        TrptBarcode engine;
        engine.SetTyp(c.type);
        engine.SetText(c.text);
        engine.SetChecksum(c.checksum);
        engine.SetAddChecksumWhenEmpty(c.rightFill);
        engine.SetAngle(angle);
        const QImage image = RenderLinearBarcode(engine, 3, 50, 45, true);
        const testsupport::DecodedSymbol symbol = testsupport::DecodeOne(image, c.options);
        EXPECT_EQ(symbol.format, c.format) << c.name << " at " << angle;
        EXPECT_EQ(symbol.bytes, c.expected) << c.name << " at " << angle;
        // Rows without an identifier leave the pointer null and skip this check.
        if (c.symbologyId != nullptr) {
            EXPECT_EQ(symbol.symbologyId, c.symbologyId) << c.name << " at " << angle;
        }
        // HasFailure covers the whole test so far, so after a miss at 90 the images for 180 and
        // 270 are saved as well.
        if (HasFailure())
            image.save(QString("%1/linear_decode_%2_%3.png")
                           .arg(qEnvironmentVariable("VORLA_BINARY_DIR"), c.name)
                           .arg(angle));
    }
}

// Worked rows: 12345 weighted 3, 1, 3 from the right sums to 33, so 7 is added and six digits need
// no padding; 123456 sums to 45, gets a 5 and then a leading zero to make the count even. In
// Code128_fnc4, FNC4 adds 128 to the next character, turning "3" (0x33) into 0xb3. UPC-E is
// reported with its number system in front and its check digit behind, so 123456 reads as 01234565
// in system 0 and 11234562 in system 1.
INSTANTIATE_TEST_SUITE_P(
    Symbologies, LinearDecode,
    testing::Values(
        DecodeCase{"I25_check", bcCode_2_5_interleaved, "12345", true, "ITF", "123457", ItfChecked()},
        DecodeCase{"I25_even_check", bcCode_2_5_interleaved, "123456", true, "ITF", "01234565", ItfChecked()},
        DecodeCase{"I25_odd", bcCode_2_5_interleaved, "1234567", false, "ITF", "01234567"},
        DecodeCase{"ITF14", bcCode_ITF_14, "10012345678902", false, "ITF", "10012345678902", ItfChecked()},
        DecodeCase{"Identcode", bcDeutsche_Post_Identcode, "56.310 243.031", false, "ITF", "563102430313"},
        DecodeCase{"Leitcode", bcDeutsche_Post_Leitcode, "2134807501640", false, "ITF", "21348075016401"},
        DecodeCase{"Code39", bcCode39, "CODE39-TEST $/+% 1.", false, "Code39", "CODE39-TEST $/+% 1."},
        DecodeCase{"Code39_check", bcCode39, "VORLA-2026", true, "Code39", "VORLA-2026", Code39Checked()},
        DecodeCase{"Code39_ext", bcCode39Extended, "Label#7 (ok)!", false, "Code39", "Label#7 (ok)!",
                   Code39Extended()},
        DecodeCase{"Code93", bcCode93, "CODE 93-TEST", false, "Code93", "CODE 93-TEST"},
        DecodeCase{"Code93_ext", bcCode93Extended, "Code 93 ext!\t~", false, "Code93", "Code 93 ext!\t~"},
        DecodeCase{"Codabar", bcCodeCodabar, "&C;1234-5678$:/.+&D;", false, "Codabar", "C1234-5678$:/.+D",
                   CodabarStartEnd()},
        // Only upper-case A to D choose the start and stop; any other "&x;" at an end is dropped.
        DecodeCase{"Codabar_lower_case_selectors", bcCodeCodabar, "&d;31117013206375&a;", false, "Codabar",
                   "A31117013206375B", CodabarStartEnd()},
        DecodeCase{"Codabar_other_selector", bcCodeCodabar, "&E;123&b;", false, "Codabar", "A123B",
                   CodabarStartEnd()},
        DecodeCase{"Codabar_default", bcCodeCodabar, "40156", false, "Codabar", "A40156B", CodabarStartEnd()},
        DecodeCase{"Code128_auto", bcCode128, "ab\tcdABC12345678x\x7f", false, "Code128",
                   "ab\tcdABC12345678x\x7f"},
        DecodeCase{"Code128_digits", bcCode128, "12345", false, "Code128", "12345"},
        DecodeCase{"Code128A", bcCode128A, "ABC\t12", false, "Code128", "ABC\t12"},
        DecodeCase{"Code128B", bcCode128B, "Vorla label 10.1", false, "Code128", "Vorla label 10.1"},
        DecodeCase{"Code128C", bcCode128C, "0123456789", false, "Code128", "0123456789"},
        DecodeCase{"Code128_fnc4", bcCode128C, "12&4;34", false, "Code128",
                   "12\xb3"
                   "4"},
        DecodeCase{"EAN128",
                   bcCodeEAN128,
                   "0104006381333931",
                   false,
                   "Code128",
                   "0104006381333931",
                   {},
                   false,
                   kGs1},
        DecodeCase{"EAN128C_paren",
                   bcCodeEAN128C,
                   "(01)04006381333931",
                   false,
                   "Code128",
                   "0104006381333931",
                   {},
                   false,
                   kGs1},
        DecodeCase{"EAN128_check",
                   bcCodeEAN128,
                   "0200614141999996",
                   true,
                   "Code128",
                   "02006141419999962",
                   {},
                   false,
                   kGs1},
        DecodeCase{"EAN128A_check", bcCodeEAN128A, "01234", true, "Code128", "012348", {}, false, kGs1},
        // an FNC1 after the variable-length batch, none after the fixed-length GTIN or at the end
        DecodeCase{"GS1_128",
                   bcGS1Code128,
                   "(01)04006381333931(10)ABC123(21)S-1",
                   false,
                   "Code128",
                   "010400638133393110ABC123\x1D"
                   "21S-1",
                   {},
                   false,
                   kGs1},
        DecodeCase{"EAN8", bcCodeEAN8, "9638507", true, "EAN-8", "96385074"},
        DecodeCase{"EAN13", bcCodeEAN13, "400638133393", true, "EAN-13", "4006381333931"},
        DecodeCase{"EAN13_given", bcCodeEAN13, "4006381333931", false, "EAN-13", "4006381333931"},
        DecodeCase{
            "EAN13_right_fill", bcCodeEAN13, "400638133393", false, "EAN-13", "4006381333931", {}, true},
        DecodeCase{"UPCA", bcCodeUPC_A, "03600029145", true, "UPC-A", "036000291452"},
        DecodeCase{"UPCE0", bcCodeUPC_E0, "123456", true, "UPC-E", "01234565"},
        DecodeCase{"UPCE0_4", bcCodeUPC_E0, "425261", true, "UPC-E", "04252614"},
        DecodeCase{"UPCE1", bcCodeUPC_E1, "123456", true, "UPC-E", "11234562"}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// A main symbol and its add-on side by side, as the composite barcode object lines them up: the reader
// takes them as one EAN/UPC symbol with add-on.
struct AddOnCase {
    TrptBarcodeType mainType;
    // Given without its check digit, which the engine adds because the test turns the checksum on.
    const char *mainText;
    TrptBarcodeType addOnType;
    const char *addOnText;
    // Main digits, one space, then the add-on digits. A short add-on is filled from the left, 5099
    // to 05099.
    const char *expected;
};

class LinearAddOn : public testing::TestWithParam<AddOnCase>
{
  protected:
    void SetUp() override { testsupport::EnsureGuiApplication(); }
};

TEST_P(LinearAddOn, ReadsAsOneSymbolWithItsAddOn)
{
    const AddOnCase &c = GetParam();
    constexpr int unit = 3;
    // Width() counts one free unit at each end, so the bars of the two symbols stand 7 + 1 + 1 = 9
    // units apart.
    constexpr int gap = 7 * unit; // between the two symbols (each keeps one free unit at its end too)
    constexpr int across = 60 * unit;
    constexpr int margin = 40;
    for (int angle : {0, 90, 180, 270}) {
        TrptBarcode main;
        main.SetTyp(c.mainType);
        main.SetText(c.mainText);
        main.SetChecksum(true);
        main.SetAngle(angle);
        TrptBarcode addOn;
        addOn.SetTyp(c.addOnType);
        addOn.SetText(c.addOnText);
        addOn.SetAngle(angle);
        // Sizing each rectangle to a whole multiple of Width() gives both symbols the same 3
        // pixels per unit. A 97-unit EAN-13 becomes 291 pixels long, and at angle 0 its add-on
        // starts at 291 + 21 = 312.
        const int mainLength = main.Width() * unit;
        const int addOnLength = addOn.Width() * unit;
        const int length = mainLength + gap + addOnLength;

        // Along the reading direction: the main symbol first, then the add-on.
        const bool horizontal = angle == 0 || angle == 180;
        // Image coordinates grow to the right and downwards, so for these two angles the symbol
        // that is read first must get the larger start.
        const bool reversed = angle == 90 || angle == 180; // reads right to left or bottom to top
        const int mainStart = reversed ? addOnLength + gap : 0;
        const int addOnStart = reversed ? 0 : mainLength + gap;
        // Maps a start and size along the reading axis to an image rectangle; the other axis spans
        // the fixed 180 pixels.
        const auto rect = [&](int start, int size) {
            return horizontal ? TrptRect{margin + start, margin, margin + start + size, margin + across}
                              : TrptRect{margin, margin + start, margin + across, margin + start + size};
        };
        QImage image(2 * margin + (horizontal ? length : across), 2 * margin + (horizontal ? across : length),
                     QImage::Format_RGB32);
        // A new QImage holds undefined pixels. The white also supplies the quiet zone, a little
        // over 13 units on every side.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is decoded or saved.
            QPainter painter(&image);
            QPainterBarcodeCanvas canvas(painter);
            DrawBarcode(main, canvas, rect(mainStart, mainLength), true);
            DrawBarcode(addOn, canvas, rect(addOnStart, addOnLength), false);
        }
        testsupport::DecodeOptions options;
        // Makes the add-on part of what the reader must find, so a main symbol read alone does not
        // pass.
        options.eanAddOnRequired = true;
        EXPECT_EQ(testsupport::DecodeOne(image, options).text, c.expected) << "at " << angle;
        if (HasFailure())
            image.save(QString("%1/linear_addon_%2_%3.png")
                           .arg(qEnvironmentVariable("VORLA_BINARY_DIR"), c.expected)
                           .arg(angle));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AddOns, LinearAddOn,
    testing::Values(AddOnCase{bcCodeEAN13, "400638133393", bcCodeUPC_Supp5, "54495", "4006381333931 54495"},
                    AddOnCase{bcCodeEAN13, "978020137962", bcCodeUPC_Supp5, "5099", "9780201379624 05099"},
                    AddOnCase{bcCodeUPC_A, "03600029145", bcCodeUPC_Supp2, "12", "036000291452 12"},
                    AddOnCase{bcCodeUPC_E0, "123456", bcCodeUPC_Supp2, "07", "01234565 07"},
                    AddOnCase{bcCodeEAN8, "9638507", bcCodeUPC_Supp2, "99", "96385074 99"}));

} // namespace
