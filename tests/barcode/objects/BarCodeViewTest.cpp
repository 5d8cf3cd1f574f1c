/*
 * Builds label reports holding a barcode object and judges the printed page images by decoding
 * them or by measuring their ink, so settings, data binding, painting and PDF export are covered
 * together. PrintedLabels sets up the report and keeps a pointer to the object in it;
 * PrepareReport has to run before pages are rendered or exported. Kinds no reader knows are
 * compared bar by bar with the pattern of a bare engine. Other tests examine an object without
 * printing, or save the report as a template and load it again. Positions are in report units of
 * 1/96 inch, images have 300 dots per inch.
 */
#include "BarcodeDecoder.h"
#include "GuiApplication.h"
#include "LabelReports.h"

#include "barcode/LinearBarcode.h"
#include "barcode/LinearElements.h"
#include "barcode/objects/BarCodeView.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TableDataSource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

using namespace barcode;

constexpr int Dpi = 300;

class BarCodeViewTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // Both calls run once for each suite built on this fixture, the parameterised one
        // included, so they have to stand being repeated within one process.
        testsupport::EnsureGuiApplication();
        RegisterBarcodeObjects();
    }
};

// A 160 x 30 mm label with one linear barcode over the row's code, 20 units from the left and 10 from the
// top.
struct PrintedLabels {
    // Owns the band and through it the barcode object that view points to, so view is valid as
    // long as this report is.
    report::Report report;
    TrptBarCodeView *view = nullptr;

    PrintedLabels(TrptBarcodeType type, const QStringList &codes)
    {
        // One row per code makes one label page per code. An empty list gives a report without
        // rows, which is enough for saving a template.
        std::vector<QVariantList> rows;
        for (const QString &code : codes)
            rows.push_back({code});
        report::Band *band =
            testsupport::MakeSingleLabelReport(report, 160, 30, {QStringLiteral("条码")}, rows);
        auto object = std::make_unique<TrptBarCodeView>();
        // DesignCreate comes first so that nothing it sets can replace the position, height and
        // data binding given below.
        object->DesignCreate(type);
        object->name = QStringLiteral("BarCode1");
        object->left = 20;
        object->top = 10;
        object->height = 70;
        object->dataSetName = QStringLiteral("rptDBDataset1");
        object->dataField = QStringLiteral("条码");
        // The band takes ownership. The cast back to the concrete type relies on AddChild
        // returning the object just moved in.
        view = static_cast<TrptBarCodeView *>(band->AddChild(std::move(object)));
    }
};

// The element widths of a printed symbol in modules: columns that hold any ink are bars.
std::vector<int> PrintedElements(const QImage &image, double pixelsPerModule)
{
    // Finds the dark columns, then walks from the first to the last of them and turns run lengths
    // into modules. The result starts and ends with a bar and alternates bar, space, bar; an image
    // without ink gives an empty list because first stays -1.
    std::vector<int> runs;
    bool previous = false;
    int run = 0, first = -1, last = -1;
    std::vector<bool> dark(static_cast<size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x) {
        // The scan of a column stops at its first dark pixel, so a bar of any height counts, and
        // so would text under the bars.
        for (int y = 0; y < image.height() && !dark[static_cast<size_t>(x)]; ++y)
            dark[static_cast<size_t>(x)] = qGray(image.pixel(x, y)) < 128;
        if (dark[static_cast<size_t>(x)]) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    // One step beyond the last dark column closes the final bar, which would otherwise be missing
    // from the result.
    for (int x = first; x >= 0 && x <= last + 1; ++x) {
        const bool ink = x <= last && dark[static_cast<size_t>(x)];
        if (x > first && ink != previous) {
            // At zoom 2 and 300 dots per inch a module is 6.25 pixels: a run of 12 gives 1.92 and
            // rounds to 2, a run of 19 gives 3.04 and rounds to 3. Rounding absorbs the pixel
            // grid.
            runs.push_back(static_cast<int>(std::lround(run / pixelsPerModule)));
            run = 0;
        }
        previous = ink;
        ++run;
    }
    return runs;
}

std::vector<int> PatternElements(TrptBarcode &engine)
{
    // Brings the engine's pattern into the form PrintedElements returns, so that the two vectors
    // can be compared directly.
    std::vector<int> widths;
    std::string pattern = engine.BuildPattern().pattern;
    // Spaces at the ends print no ink.
    const auto isSpace = [&](char element) {
        return ElementWidth(element, engine.Modules()).kind == ElementKind::Space;
    };
    while (!pattern.empty() && isSpace(pattern.front()))
        pattern.erase(pattern.begin());
    while (!pattern.empty() && isSpace(pattern.back()))
        pattern.pop_back();
    for (char element : pattern) {
        const int width = ElementWidth(element, engine.Modules()).width;
        // Neighbouring elements of one colour print as one.
        const bool bar = ElementWidth(element, engine.Modules()).kind != ElementKind::Space;
        // After trimming, the first element is a bar, so an odd number of widths means the last
        // one is a bar. Bar 2, bar 1, space 1 become 3, 1. Without the merging, printed bars that
        // touch would not match.
        if (!widths.empty() && (widths.size() % 2 == 1) == bar)
            widths.back() += width;
        else
            widths.push_back(width);
    }
    return widths;
}

// One kind of barcode with the texts to print and what a reader must return. codes and decoded run
// in parallel, one page per entry; decoded stays empty when format is null.
struct LinearCase {
    TrptBarcodeType type;
    QStringList codes;
    const char *format;  // zxing's name; null: no reader knows it, the bars are compared instead
    QStringList decoded; // the bytes the reader gives back
    bool checksum = false;
    testsupport::DecodeOptions options = {};
    double zoom = 2; // modules of 0.53 mm, as labels print them; the long postal symbols at 0.26 mm
};

// One case per kind, in enumeration order.
const std::vector<LinearCase> &LinearCases()
{
    using Case = LinearCase;
    // These options change what the reader returns: Code 39 pairs are folded into full ASCII, and
    // Codabar's start and stop letters are kept, which is why 40156 is expected as A40156B.
    testsupport::DecodeOptions fullAscii, startStop;
    fullAscii.code39Extended = true;
    startStop.codabarStartEnd = true;
    // The position in the list is the enumeration value, so a new kind goes in at its own place.
    // With checksum set the symbol gains a digit: 9638507 sums to 86 with weights 3 and 1 and is
    // read as 96385074. The two Deutsche Post kinds gain theirs with checksum false. In the
    // bracketed GS1 texts a 0x1D stands between the serial number, whose length varies, and the
    // next field, while the fixed-length 01 needs none.
    static const std::vector<Case> cases{
        {bcCode_2_5_interleaved,
         {QStringLiteral("12345670"), QStringLiteral("98765432")},
         "ITF",
         {QStringLiteral("12345670"), QStringLiteral("98765432")}},
        {bcCode_2_5_industrial, {QStringLiteral("1234"), QStringLiteral("567")}, nullptr, {}},
        {bcCode_2_5_matrix, {QStringLiteral("1234"), QStringLiteral("567")}, nullptr, {}},
        {bcCode_ITF_14,
         {QStringLiteral("10012345678902"), QStringLiteral("15400141288763")},
         "ITF",
         {QStringLiteral("10012345678902"), QStringLiteral("15400141288763")}},
        {bcCode11, {QStringLiteral("123-45"), QStringLiteral("9")}, nullptr, {}},
        {bcCode39,
         {QStringLiteral("P0001"), QStringLiteral("CODE-39 X")},
         "Code39",
         {QStringLiteral("P0001"), QStringLiteral("CODE-39 X")}},
        {bcCode39Extended,
         {QStringLiteral("p0001"), QStringLiteral("Ab#1")},
         "Code39",
         {QStringLiteral("p0001"), QStringLiteral("Ab#1")},
         false,
         fullAscii},
        {bcCode128,
         {QStringLiteral("P0001"), QStringLiteral("6901234567892")},
         "Code128",
         {QStringLiteral("P0001"), QStringLiteral("6901234567892")}},
        {bcCode128A,
         {QStringLiteral("ABC"), QStringLiteral("XYZ 9")},
         "Code128",
         {QStringLiteral("ABC"), QStringLiteral("XYZ 9")}},
        {bcCode128B,
         {QStringLiteral("abc"), QStringLiteral("Label 2")},
         "Code128",
         {QStringLiteral("abc"), QStringLiteral("Label 2")}},
        {bcCode128C,
         {QStringLiteral("123456"), QStringLiteral("0099")},
         "Code128",
         {QStringLiteral("123456"), QStringLiteral("0099")}},
        {bcCode93,
         {QStringLiteral("CODE93"), QStringLiteral("P-1")},
         "Code93",
         {QStringLiteral("CODE93"), QStringLiteral("P-1")}},
        {bcCode93Extended,
         {QStringLiteral("code93"), QStringLiteral("x!")},
         "Code93",
         {QStringLiteral("code93"), QStringLiteral("x!")}},
        {bcCodeMSI, {QStringLiteral("1234"), QStringLiteral("56")}, nullptr, {}},
        {bcCodePostNet, {QStringLiteral("12345"), QStringLiteral("802")}, nullptr, {}},
        {bcCodeCodabar,
         {QStringLiteral("40156"), QStringLiteral("123")},
         "Codabar",
         {QStringLiteral("A40156B"), QStringLiteral("A123B")},
         false,
         startStop},
        {bcCodeEAN8,
         {QStringLiteral("9638507"), QStringLiteral("1234567")},
         "EAN-8",
         {QStringLiteral("96385074"), QStringLiteral("12345670")},
         true},
        {bcCodeEAN13,
         {QStringLiteral("400638133393"), QStringLiteral("690123456789")},
         "EAN-13",
         {QStringLiteral("4006381333931"), QStringLiteral("6901234567892")},
         true},
        {bcCodeUPC_A,
         {QStringLiteral("03600029145"), QStringLiteral("01234567890")},
         "UPC-A",
         {QStringLiteral("036000291452"), QStringLiteral("012345678905")},
         true},
        {bcCodeUPC_E0,
         {QStringLiteral("123456"), QStringLiteral("425261")},
         "UPC-E",
         {QStringLiteral("01234565"), QStringLiteral("04252614")},
         true},
        {bcCodeUPC_E1, {QStringLiteral("123456")}, "UPC-E", {QStringLiteral("11234562")}, true},
        {bcCodeUPC_Supp2, {QStringLiteral("12"), QStringLiteral("99")}, nullptr, {}},
        {bcCodeUPC_Supp5, {QStringLiteral("54495"), QStringLiteral("12345")}, nullptr, {}},
        {bcCodeEAN128, {QStringLiteral("0104006381333931")}, "Code128", {QStringLiteral("0104006381333931")}},
        {bcCodeEAN128A, {QStringLiteral("01234")}, "Code128", {QStringLiteral("01234")}},
        {bcCodeEAN128B, {QStringLiteral("10ABC")}, "Code128", {QStringLiteral("10ABC")}},
        {bcCodeEAN128C,
         {QStringLiteral("(01)04006381333931")},
         "Code128",
         {QStringLiteral("0104006381333931")}},
        {bcCodeUSPSIntelligentMail,
         {QStringLiteral("01234567094987654321"), QStringLiteral("0123456709498765432101234567891")},
         nullptr,
         {},
         false,
         {},
         1},
        {bcCodePlessey, {QStringLiteral("0123456789ABCDEF"), QStringLiteral("12AB")}, nullptr, {}},
        {bcGS1Code128,
         {QStringLiteral("(01)04006381333931(10)ABC123"), QStringLiteral("(21)S-1(10)X")},
         "Code128",
         {QStringLiteral("010400638133393110ABC123"), QStringLiteral("21S-1\x1D"
                                                                     "10X")}},
        {bcPharmacode, {QStringLiteral("123456"), QStringLiteral("3")}, nullptr, {}},
        {bcDeutsche_Post_Identcode,
         {QStringLiteral("56310243031"), QStringLiteral("12345678901")},
         "ITF",
         {QStringLiteral("563102430313"), QStringLiteral("123456789016")}},
        {bcDeutsche_Post_Leitcode,
         {QStringLiteral("2134807501640"), QStringLiteral("1234567890123")},
         "ITF",
         {QStringLiteral("21348075016401"), QStringLiteral("12345678901236")}},
    };
    return cases;
}

class EveryLinearKind : public BarCodeViewTest, public testing::WithParamInterface<int>
{
};

TEST_P(EveryLinearKind, PrintsEachRowToPngAndPdf)
{
    // The count is checked before indexing and the type after it, so a case missing or out of
    // order stops the test here.
    ASSERT_EQ(LinearCases().size(), static_cast<size_t>(kLinearTypeCount));
    const LinearCase &c = LinearCases()[static_cast<size_t>(GetParam())];
    ASSERT_EQ(c.type, GetParam());
    {
        PrintedLabels labels(c.type, c.codes);
        labels.view->SetCalcCheckSum(c.checksum);
        labels.view->SetZoom(c.zoom);
        // These bars are compared by column, and digits under them would darken the gaps between
        // bars.
        if (!c.format)
            labels.view->SetShowText(false);
        ASSERT_TRUE(labels.report.PrepareReport());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        ASSERT_EQ(report::ExportReport(labels.report, report::ExportFormat::Pdf, pdf), QString());
        const std::vector<QImage> pdfPages = testsupport::PdfPageImages(pdf, Dpi);
        ASSERT_EQ(pdfPages.size(), static_cast<size_t>(c.codes.size()));
        for (int page = 0; page < c.codes.size(); ++page) {
            const QImage png = report::RenderPageImage(labels.report, page, Dpi);
            // The rendered page and the exported PDF page go through the same checks, so both
            // output paths must give the same symbol.
            for (const QImage &printed : {png, pdfPages[static_cast<size_t>(page)]}) {
                if (c.format) {
                    const testsupport::DecodedSymbol symbol = testsupport::DecodeOne(printed, c.options);
                    EXPECT_EQ(symbol.format, c.format) << page;
                    EXPECT_EQ(QString::fromStdString(symbol.bytes), c.decoded[page]);
                } else {
                    TrptBarcode engine;
                    engine.SetTyp(c.type);
                    engine.SetText(c.codes[page].toStdString());
                    // Takes the flag from the view, so that both build the same pattern whatever
                    // the view holds.
                    engine.SetChecksum(labels.view->CalcCheckSum());
                    // The printed bars at one report pixel a module, read column by column.
                    EXPECT_EQ(PrintedElements(printed, c.zoom * Dpi / 96.0), PatternElements(engine)) << page;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryLinearKind, testing::Range(0, kLinearTypeCount),
                         [](const testing::TestParamInfo<int> &info) {
                             // These strings become part of the test names, so they have to be
                             // unique and made of letters, digits and underscores.
                             return LinearTypeNames()[info.param].toStdString();
                         });

TEST_F(BarCodeViewTest, ANewObjectAndItsSampleTexts)
{
    TrptBarCodeView view;
    EXPECT_EQ(view.BarType(), bcCode39);
    EXPECT_EQ(view.GetText(), QStringLiteral("12345678"));
    TrptBarcode engine;
    engine.SetTyp(bcCode39);
    engine.SetText("12345678");
    // A new object is as wide as its engine's symbol at zoom 1, one report unit per module.
    EXPECT_DOUBLE_EQ(view.width, engine.Width());

    view.SetText(QStringLiteral("kept"));
    view.SetBarType(bcCode39); // the same type keeps the text
    EXPECT_EQ(view.GetText(), QStringLiteral("kept"));
    // Each kind starts with a sample text that makes a valid symbol (check digits included).
    for (int type = 0; type < kLinearTypeCount; ++type) {
        // A fresh object is made for each type, so the sample text cannot be left over from the
        // type before.
        TrptBarCodeView fresh;
        fresh.SetBarType(static_cast<TrptBarcodeType>(type));
        EXPECT_EQ(fresh.ErrorText(), QString()) << LinearTypeNames()[type].toStdString();
        EXPECT_FALSE(fresh.GetText().isEmpty());
    }
    view.SetBarType(bcCodeEAN13);
    EXPECT_EQ(view.GetText(), QStringLiteral("1234567890128"));
    view.SetBarType(bcCodePlessey);
    EXPECT_TRUE(view.CalcCheckSum());

    // The main font is at most 9 points.
    report::FindProperty(view.Properties(), QStringLiteral("BarcodeText.TextSettings.Font.Size"))
        ->SetValue(12);
    EXPECT_EQ(view.GetBarcodeText().TextSettings.Font.Size, 9);
}

TEST_F(BarCodeViewTest, DigitsOutsideTheBarsHaveTheirMargins)
{
    struct Case {
        TrptBarcodeType type;
        int rotation;
        int left, right;
    };
    // EAN-13 has a margin of 8 on the left, UPC-A one on either side and UPC-E0 one of 9 on the
    // right, while EAN-8 and Code 128 have none. Turning by 180 or 270 degrees swaps the two
    // sides, so the 8, 0 of EAN-13 becomes 0, 8.
    const Case cases[] = {{bcCodeEAN13, 0, 8, 0},   {bcCodeUPC_A, 0, 8, 9},   {bcCodeUPC_E0, 0, 0, 9},
                          {bcCodeEAN13, 180, 0, 8}, {bcCodeUPC_A, 270, 9, 8}, {bcCodeEAN8, 0, 0, 0},
                          {bcCode128, 90, 0, 0}};
    for (const Case &c : cases) {
        TrptBarCodeView view;
        view.SetBarType(c.type);
        view.SetRotation(c.rotation);
        EXPECT_EQ(view.LeftMargin(), c.left) << c.type << " " << c.rotation;
        EXPECT_EQ(view.RightMargin(), c.right) << c.type << " " << c.rotation;
    }
    TrptBarCodeView ean;
    ean.SetBarType(bcCodeEAN13);
    ean.SetText(QStringLiteral("4006381333931"));
    TrptBarcode engine;
    engine.SetTyp(bcCodeEAN13);
    engine.SetText("4006381333931");
    // The width of the object covers the margins as well as the bars: the right margin of EAN-13
    // is 0, so 8 is all that is added.
    EXPECT_DOUBLE_EQ(ean.width, engine.Width() + 8);
}

TEST_F(BarCodeViewTest, WithoutAutoSizeTheZoomFitsTheWidth)
{
    TrptBarCodeView view;
    view.SetBarType(bcCode128);
    view.SetText(QStringLiteral("P0001"));
    // Code 128 has no outside digits and the zoom is still 1, so this width is the module count.
    const double modules = view.width;
    // Must be off before the width is set: with automatic sizing the symbol determines the width,
    // whereas here the width is to determine the zoom, twice the modules giving 2.
    view.SetAutoSize(false);
    report::FindProperty(view.Properties(), QStringLiteral("Width"))->SetValue(2 * modules);
    EXPECT_DOUBLE_EQ(view.GetZoom(), 2.0);
    // A zoom of 0 in a template is taken as 1.
    report::Report report;
    report::Band *band = testsupport::MakeSingleLabelReport(report, 60, 40, {}, {});
    auto *stored = static_cast<TrptBarCodeView *>(band->AddChild(std::make_unique<TrptBarCodeView>()));
    stored->name = QStringLiteral("B");
    QByteArray data = report.SaveToData();
    // The saved template is text, so its zoom can be rewritten in place before loading.
    data.replace("Zoom=\"1\"", "Zoom=\"0\"");
    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromData(data));
    EXPECT_DOUBLE_EQ(loaded.FindObjectAs<TrptBarCodeView>(QStringLiteral("B"))->GetZoom(), 1.0);
}

TEST_F(BarCodeViewTest, AnEncoderErrorIsPrintedInRedAndTheSizeStays)
{
    // Nine digits are too many for EAN-8. Binding them as data does not touch the object yet,
    // which still has its sample text and reports no error.
    PrintedLabels labels(bcCodeEAN8, {QStringLiteral("123456789")});
    const double width = labels.view->width;
    EXPECT_EQ(labels.view->ErrorText(), QString());
    labels.view->SetText(QStringLiteral("123456789"));
    EXPECT_EQ(labels.view->ErrorText(), QStringLiteral("Invalid Text len (EAN8)"));
    // The last width that held a symbol stays, so an error does not collapse the object in the
    // layout.
    EXPECT_DOUBLE_EQ(labels.view->width, width);
    ASSERT_TRUE(labels.report.PrepareReport());
    const QImage image = report::RenderPageImage(labels.report, 0, Dpi);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 100;
    EXPECT_GT(red, 50);
    EXPECT_TRUE(testsupport::DecodeAll(image).empty());
}

TEST_F(BarCodeViewTest, Itf14BearersFrameTheBarsAndTheTestLineDropsTheEnds)
{
    PrintedLabels labels(bcCode_ITF_14, {QStringLiteral("10012345678902")});
    // The digits are left out so that their ink cannot be taken for a bearer.
    labels.view->SetShowText(false);
    const auto inkAt = [&](const QImage &image, double xUnits, double yUnits) {
        return qGray(image.pixel(static_cast<int>(xUnits * Dpi / 96), static_cast<int>(yUnits * Dpi / 96))) <
               128;
    };
    ASSERT_TRUE(labels.report.PrepareReport());
    const QImage framed = report::RenderPageImage(labels.report, 0, Dpi);
    const double left = labels.view->left, top = labels.view->top;
    const double right = left + labels.view->width, bottom = top + labels.view->height;
    const double middleY = (top + bottom) / 2, middleX = (left + right) / 2;
    // The samples lie one unit, about three pixels, inside the edges, so the bearers must be drawn
    // within the object's bounds.
    EXPECT_TRUE(inkAt(framed, middleX, top + 1));    // along the top
    EXPECT_TRUE(inkAt(framed, middleX, bottom - 1)); // along the bottom
    EXPECT_TRUE(inkAt(framed, left + 1, middleY));   // both ends
    EXPECT_TRUE(inkAt(framed, right - 1, middleY));
    EXPECT_EQ(testsupport::DecodeOne(framed).text, "10012345678902");

    labels.view->SetTestLine(true);
    // The report is not prepared again, so the test rests on the page being painted with the
    // object's current flag.
    const QImage lines = report::RenderPageImage(labels.report, 0, Dpi);
    EXPECT_TRUE(inkAt(lines, middleX, top + 1));
    EXPECT_TRUE(inkAt(lines, middleX, bottom - 1));
    EXPECT_FALSE(inkAt(lines, left + 1, middleY));
    EXPECT_FALSE(inkAt(lines, right - 1, middleY));
}

// The digits of a printed POSTNET symbol, read along a line through the full bars only and one through all
// bars: between the two frame bars, five bars a digit, whose full bars weigh 7, 4, 2, 1 and 0 (7 + 4 is 0).
std::string ReadPostNet(const QImage &image, int upperY, int lowerY)
{
    std::vector<bool> full;
    // Runs one column past the image so that a bar touching the right edge is closed too.
    for (int x = 0, start = -1; x <= image.width(); ++x) {
        const bool dark = x < image.width() && qGray(image.pixel(x, lowerY)) < 128;
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0) {
            // The bar's middle column decides whether it is full, as its edges may be blurred: a
            // bar in columns 10 to 13 is closed at x = 14 and column 11 is looked at.
            full.push_back(qGray(image.pixel((start + x - 1) / 2, upperY)) < 128);
            start = -1;
        }
    }
    // Two frame bars plus five per digit: six digits need 32 bars. The size is tested first
    // because the subtraction is unsigned and would wrap below 2.
    if (full.size() < 2 || (full.size() - 2) % 5 != 0 || !full.front() || !full.back())
        return "unreadable: " + std::to_string(full.size()) + " bars";
    std::string digits;
    for (std::size_t i = 1; i + 1 < full.size(); i += 5) {
        const int weights[] = {7, 4, 2, 1, 0};
        int value = 0;
        for (int bar = 0; bar < 5; ++bar)
            value += full[i + static_cast<std::size_t>(bar)] ? weights[bar] : 0;
        digits += static_cast<char>('0' + (value == 11 ? 0 : value));
    }
    return digits;
}

// The operator types POSTNET's check digit with the code: a template stored with the checksum ticked
// prints each row's digits as typed, and no digit more.
TEST_F(BarCodeViewTest, PostNetPrintsTheDigitsTypedWithTheChecksumTicked)
{
    // Both codes already end in their check digit: 1 to 5 sum to 15 and the sixth digit 5
    // completes 20; 555551237 sums to 38 and the last digit 2 completes 40.
    const QStringList codes{QStringLiteral("123455"), QStringLiteral("5555512372")};
    QByteArray saved;
    {
        // The first report goes away at the end of this block, so what is printed later can come
        // from the saved bytes alone.
        PrintedLabels labels(bcCodePostNet, {});
        labels.view->SetCalcCheckSum(true);
        labels.view->SetShowText(false);
        saved = labels.report.SaveToData();
    }
    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromData(saved));
    ASSERT_TRUE(loaded.FindObjectAs<TrptBarCodeView>(QStringLiteral("BarCode1"))->CalcCheckSum());
    auto rows = std::make_shared<report::TableDataSource>(QStringList{QStringLiteral("条码")});
    for (const QString &code : codes)
        rows->AppendRow({code});
    // Data is attached after loading. The dataset's name and column have to match those stored in
    // the object for its binding to find the rows.
    loaded.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), rows));
    ASSERT_TRUE(loaded.PrepareReport());
    ASSERT_EQ(loaded.Prepared().PageCount(), codes.size());
    // The object stands 10 units from the top and is 70 high; half bars take the lower two fifths.
    const auto y = [](double units) { return static_cast<int>(units * Dpi / 96); };
    // The object spans 10 to 80 units and half bars begin at 80 - 28 = 52, so the line at 20 meets
    // full bars alone and the one at 75 meets all of them.
    for (int page = 0; page < codes.size(); ++page)
        EXPECT_EQ(ReadPostNet(report::RenderPageImage(loaded, page, Dpi), y(20), y(75)),
                  codes[page].toStdString());
}

TEST_F(BarCodeViewTest, TemplateKeepsTheSettings)
{
    report::Report report;
    report::Band *band = testsupport::MakeSingleLabelReport(report, 60, 40, {}, {});
    auto *view = static_cast<TrptBarCodeView *>(band->AddChild(std::make_unique<TrptBarCodeView>()));
    view->name = QStringLiteral("BarCode1");
    view->SetBarType(bcCodeEAN13);
    view->SetText(QStringLiteral("690123456789"));
    view->SetCalcCheckSum(true);
    view->SetRotation(90);
    view->SetHAlign(TrptHAlign::haCenter);
    view->SetExpression(QStringLiteral("<rptDBDataset1.\"条码\">"));
    view->GetBarcodeText().TextSettings.SetBarTextPos(TrptBarTextPos::btpTop);
    view->SetColorBar(0xFF0000FF);
    const QByteArray saved = report.SaveToData();
    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromData(saved));
    auto *again = loaded.FindObjectAs<TrptBarCodeView>(QStringLiteral("BarCode1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->BarType(), bcCodeEAN13);
    EXPECT_EQ(again->GetText(), QStringLiteral("690123456789"));
    EXPECT_TRUE(again->CalcCheckSum());
    EXPECT_EQ(again->Rotation(), 90);
    EXPECT_EQ(again->HAlign(), TrptHAlign::haCenter);
    EXPECT_EQ(again->Expression(), view->Expression());
    EXPECT_EQ(again->GetBarcodeText().TextSettings.BarTextPos(), TrptBarTextPos::btpTop);
    // The supplement's position was not set and must not follow the main text's.
    EXPECT_EQ(again->GetBarcodeText().SupSettings.BarTextPos(), TrptBarTextPos::btpBottom);
    EXPECT_EQ(again->ColorBar(), 0xFF0000FFu);
    EXPECT_DOUBLE_EQ(again->height, view->height);
    // Saving the reloaded report gives the same bytes, which also covers stored settings not
    // compared one by one. Strings are compared because a failure then prints readable text.
    EXPECT_EQ(loaded.SaveToData().toStdString(), saved.toStdString());
}

} // namespace

// The view base's settings of both kinds: the stored ones reload from a template, BrushStyle and URL are
// shown but never written, and a fill that is no brush is not painted.
TEST_F(BarCodeViewTest, BaseSettingsOfEveryKindReloadFromATemplate)
{
    for (const bool linear : {true, false}) {
        report::Report report;
        report::Band *band = testsupport::MakeSingleLabelReport(report, 60, 40, {}, {});
        std::unique_ptr<report::ReportComponent> created;
        if (linear)
            created = std::make_unique<TrptBarCodeView>();
        else
            created = std::make_unique<TrptBarcode2DView>();
        report::ReportComponent *view = band->AddChild(std::move(created));
        view->name = QStringLiteral("B");
        const std::pair<const char *, QVariant> stored[] = {
            {"FillType", 2}, {"Style", QStringLiteral("Price")}, {"TagStr", QStringLiteral("shelf 4")},
            {"Cursor", 5},   {"Processing.ProcessAt", 1},
        };
        report::PropertyList properties = view->Properties();
        for (const auto &[path, value] : stored)
            report::FindProperty(properties, QLatin1String(path))->SetValue(value);
        // Both properties are given values first, so their absence from the template is not simply
        // a default left out.
        report::FindProperty(properties, QStringLiteral("BrushStyle"))->SetValue(3);
        report::FindProperty(properties, QStringLiteral("URL"))
            ->SetValue(QStringLiteral("https://example.org"));

        const QByteArray saved = report.SaveToData();
        EXPECT_FALSE(saved.contains("BrushStyle")) << linear;
        // Looks for the address, not the property name, so it would be found under whatever name
        // it were written.
        EXPECT_FALSE(saved.contains("example.org")) << linear;
        report::Report loaded;
        ASSERT_TRUE(loaded.LoadFromData(saved)) << saved.toStdString();
        const report::PropertyList again =
            loaded.FindObjectAs<report::ReportComponent>(QStringLiteral("B"))->Properties();
        for (const auto &[path, value] : stored)
            EXPECT_EQ(report::FindProperty(again, QLatin1String(path))->Value(), value)
                << path << " " << linear;
    }

    // A gradient fill type leaves the background unpainted; a brush paints the fill colour.
    PrintedLabels labels(bcCode128, {QStringLiteral("FILL")});
    labels.view->SetFillColor(QColor(Qt::red));
    // Prepares again on every call to pick up the change made in between. EXPECT is used because
    // ASSERT cannot return from a lambda that gives a result.
    const auto redPixels = [&] {
        EXPECT_TRUE(labels.report.PrepareReport());
        const QImage image = report::RenderPageImage(labels.report, 0, Dpi);
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixel(x, y) == qRgb(255, 0, 0);
        return red;
    };
    EXPECT_GT(redPixels(), 100);
    labels.view->fillType = TrptBarCodeView::FillType::ftGradient;
    EXPECT_EQ(redPixels(), 0);
}

// A new text or type resizes the object around the edge or centre its alignment names.
TEST_F(BarCodeViewTest, ResizingKeepsTheAlignedEdge)
{
    struct Case {
        TrptHAlign align;
        int rotation;
        // Gives the coordinate that must not move. The lambdas below capture nothing and so
        // convert to this plain function pointer.
        double (*anchor)(const TrptBarCodeView &);
    };
    // At 90 degrees the symbol runs along the height, so its horizontal alignment acts on top and
    // height, and right means the bottom edge.
    const Case cases[] = {
        {TrptHAlign::haLeft, 0, [](const TrptBarCodeView &v) { return v.left; }},
        {TrptHAlign::haRight, 0, [](const TrptBarCodeView &v) { return v.left + v.width; }},
        {TrptHAlign::haCenter, 0, [](const TrptBarCodeView &v) { return v.left + v.width / 2; }},
        {TrptHAlign::haRight, 90, [](const TrptBarCodeView &v) { return v.top + v.height; }},
    };
    for (const Case &c : cases) {
        TrptBarCodeView view;
        view.SetRotation(c.rotation);
        view.left = 200;
        view.top = 300;
        view.SetHAlign(c.align);
        // Taken after rotation, position and alignment are set, as any of them may move the
        // anchor.
        const double before = c.anchor(view);
        const double extent = c.rotation == 0 ? view.width : view.height;
        view.SetText(QStringLiteral("A MUCH LONGER TEXT"));
        // Makes sure the object grew; at an unchanged size the anchor would hold by itself.
        EXPECT_GT(c.rotation == 0 ? view.width : view.height, extent);
        EXPECT_DOUBLE_EQ(c.anchor(view), before) << static_cast<int>(c.align) << " " << c.rotation;
        view.SetBarType(bcCodeEAN13);
        EXPECT_DOUBLE_EQ(c.anchor(view), before) << static_cast<int>(c.align) << " " << c.rotation;
    }
}

// An object processed at the end of the report carries the last label's data on every label; the 2D
// object reads its data the same way.
TEST_F(BarCodeViewTest, ProcessingAtTheEndOfTheReportTakesTheLastLabelsData)
{
    struct Case {
        int processAt;
        std::vector<std::string> printed;
    };
    // Values 0 and 3 print the row of the page, value 1 the last row on all three pages.
    for (const Case &c :
         {Case{0, {"A1", "B2", "C3"}}, Case{1, {"C3", "C3", "C3"}}, Case{3, {"A1", "B2", "C3"}}}) {
        PrintedLabels labels(bcCode128, {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
        report::FindProperty(labels.view->Properties(), QStringLiteral("Processing.ProcessAt"))
            ->SetValue(c.processAt);
        auto *matrix = static_cast<TrptBarcode2DView *>(
            labels.view->Parent()->AddChild(std::make_unique<TrptBarcode2DView>()));
        matrix->DesignCreate(static_cast<int>(TrptBarcode2DType::bcCodeDataMatrix));
        // Far enough right to stay clear of the linear symbol on a label about 605 units wide, so
        // both can be read.
        matrix->left = 450;
        matrix->top = 10;
        report::FindProperty(matrix->Properties(), QStringLiteral("BarProperties.PixelSize"))->SetValue(6);
        matrix->dataSetName = QStringLiteral("rptDBDataset1");
        matrix->dataField = QStringLiteral("条码");
        // Set on the field here and through the property on the linear object; both ways must have
        // the same effect.
        matrix->processAt = c.processAt;
        ASSERT_TRUE(labels.report.PrepareReport());
        ASSERT_EQ(labels.report.Prepared().PageCount(), 3);
        for (int page = 0; page < 3; ++page) {
            std::vector<std::string> texts;
            const QImage image = report::RenderPageImage(labels.report, page, Dpi);
            for (const testsupport::DecodedSymbol &symbol : testsupport::DecodeAll(image))
                texts.push_back(symbol.text);
            std::sort(texts.begin(), texts.end());
            // Exactly two equal texts are expected, one from each symbol, so a symbol that was
            // missed changes the count. Sorting beforehand makes the reader's order irrelevant.
            EXPECT_EQ(texts, (std::vector<std::string>(2, c.printed[static_cast<std::size_t>(page)])))
                << c.processAt << " page " << page;
        }
    }
}

// Columns of the image between x0 and x1 that hold ink.
int InkColumns(const QImage &image, int x0, int x1)
{
    int columns = 0;
    // The range is clamped to the image and leaves out x1, so it is simply empty when x1 is not
    // beyond x0.
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                ++columns;
                break;
            }
    return columns;
}

// An EAN-8 under a long supplement line: the text reaches beyond the symbol on both sides, the object
// reports that box, and aligned to the label's left edge it is printed whole with the symbol still read.
TEST_F(BarCodeViewTest, TextWiderThanTheSymbolWidensThePaintedBox)
{
    PrintedLabels labels(bcCodeEAN8, {QStringLiteral("9638507")});
    TrptBarCodeView &view = *labels.view;
    view.SetCalcCheckSum(true);
    view.SetTextSup(QStringLiteral("ISBN 000-0-01234-567-8"));
    // How far the printed text sticks out beyond the object's own bounds on each side.
    const QMarginsF painted = view.PaintedMargins();
    EXPECT_GT(painted.left(), 5);
    EXPECT_NEAR(painted.left(), painted.right(), 2); // centred over the symbol
    EXPECT_EQ(painted.top(), 0);

    // Without text, turned, or with a short line: the box follows.
    view.SetShowText(false);
    EXPECT_TRUE(view.PaintedMargins().isNull());
    view.SetShowText(true);
    view.SetRotation(90);
    // Turned by 90 degrees, the overhang on the right moves to the top and the one on the left to
    // the bottom.
    EXPECT_NEAR(view.PaintedMargins().top(), painted.right(), 1e-9);
    EXPECT_NEAR(view.PaintedMargins().bottom(), painted.left(), 1e-9);
    view.SetRotation(0);
    view.SetTextSup(QStringLiteral("ISBN"));
    EXPECT_TRUE(view.PaintedMargins().isNull());
    view.SetTextSup(QStringLiteral("ISBN 000-0-01234-567-8"));

    view.align = report::ObjectAlign::Left;
    const QRectF label(0, 0, report::MmToUnits(160), report::MmToUnits(30));
    // The object is moved right by its overhang, so that the text and not the symbol starts at the
    // label's edge.
    EXPECT_NEAR(view.BoundsIn(label).left(), painted.left(), 1e-9);
    EXPECT_NEAR(view.PaintedBounds(label).left(), 0, 1e-9);
    ASSERT_TRUE(labels.report.PrepareReport());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_EQ(report::ExportReport(labels.report, report::ExportFormat::Pdf, pdf), QString());
    const std::vector<QImage> pdfPages = testsupport::PdfPageImages(pdf, Dpi);
    ASSERT_EQ(pdfPages.size(), 1u);
    const double pixels = Dpi / 96.0;
    const int symbolLeft = static_cast<int>(painted.left() * pixels);
    for (const QImage &printed : {report::RenderPageImage(labels.report, 0, Dpi), pdfPages[0]}) {
        EXPECT_EQ(testsupport::DecodeOne(printed).text, "96385074");
        EXPECT_EQ(InkColumns(printed, 0, 2), 0);                   // nothing runs off the label
        // Stopping two columns short of the symbol keeps its first bar out of the count; of the
        // rest, more than 3.125 and so at least four columns must hold ink.
        EXPECT_GT(InkColumns(printed, 2, symbolLeft - 2), pixels); // the text's start beside the symbol
    }
}
