/*
 * Exercises the 2D barcode report object from data source to paper. The printing tests build a
 * label report, prepare it so that each data row gives one page, render the pages to images and to
 * a PDF, and then decode the symbols or measure the ink. The others work on the object directly:
 * where its text comes from, how size, zoom, rotation and type affect one another, and whether a
 * saved template loads back to the same bytes. The tests share no state beyond the one-time
 * registration in the fixture. Report units are 1/96 inch, so units * dpi / 96 gives pixels.
 */
#include "BarcodeDecoder.h"
#include "GuiApplication.h"
#include "LabelReports.h"
#include "WorkCounters.h"

#include "barcode/DataMatrix.h"
#include "barcode/PDF417.h"
#include "barcode/PharmacodeTwoTrack.h"
#include "barcode/QRSymbol.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/RowScope.h"

#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace
{

using barcode::TrptBarcode2DType;
using barcode::TrptBarcode2DView;

class Barcode2DViewTest : public ::testing::Test
{
  protected:
    // Runs once before the first test of the suite. The tests draw text and load templates that
    // name the barcode object by its class, so both the application object and the registration
    // must be in place first.
    static void SetUpTestSuite()
    {
        testsupport::EnsureGuiApplication();
        barcode::RegisterBarcodeObjects();
    }
};

// A 100 x 60 mm label with one 2D barcode whose text is the row's code.
struct PrintedLabels {
    // Owns the whole object tree, including the barcode that view points to. The pointer is
    // therefore good only as long as this struct lives.
    report::Report report;
    TrptBarcode2DView *view = nullptr;

    PrintedLabels(TrptBarcode2DType type, const QStringList &codes)
    {
        // One row with one column per code, so page n of the prepared report shows codes[n]. The
        // tests index pages and codes together on that basis.
        std::vector<QVariantList> rows;
        for (const QString &code : codes)
            rows.push_back({code});
        report::Band *band =
            testsupport::MakeSingleLabelReport(report, 100, 60, {QStringLiteral("产品编号")}, rows);
        // Held by its concrete type until every field is set. The band then takes ownership and
        // the pointer it returns is cast back for the tests.
        auto object = std::make_unique<TrptBarcode2DView>();
        object->DesignCreate(static_cast<int>(type));
        object->name = QStringLiteral("Barcode1");
        // Report units, not millimetres: 20 units are 20 * 300 / 96 = 62.5 pixels at 300 dpi. The
        // pixel positions computed in the tests start from these two values.
        object->left = 20;
        object->top = 20;
        object->SetExpression(QStringLiteral("<rptDBDataset1.\"产品编号\">"));
        view = static_cast<TrptBarcode2DView *>(band->AddChild(std::move(object)));
    }
};

// Prints every row of each kind twice, as an image and through the PDF, and decodes both with an
// independent reader. A symbol that merely looks plausible fails here, because format and text
// must both match the row.
TEST_F(Barcode2DViewTest, EveryKindPrintsEachRowsDataToPngAndPdf)
{
    // The two flags have defaults, so a case names them only where the reader needs special
    // conditions.
    struct Case {
        TrptBarcode2DType type;
        const char *format; // zxing's name
        QStringList codes;
        bool pure = false;    // zxing reads MaxiCode only alone in its image, at three pixels a raster pixel
        bool showText = true; // the text line stands right under the symbol, inside Data Matrix's quiet zone
    };
    // Each kind gets texts of different lengths and character sets, so the symbol has to be
    // encoded anew for each row. The GS1 kinds take their data with the application identifiers in
    // parentheses, and the reader is expected to return them in the same form.
    const std::vector<Case> cases{
        {TrptBarcode2DType::bcCodeQR,
         "QRCode",
         {QStringLiteral("P0001"), QStringLiteral("产品编号-2"), QStringLiteral("https://example.com/p/3")}},
        {TrptBarcode2DType::bcCodePDF417,
         "PDF417",
         {QStringLiteral("P0001"), QStringLiteral("ABC-12345"), QStringLiteral("9876543210")}},
        {TrptBarcode2DType::bcGS1DatabarE,
         "DataBarExpanded",
         {QStringLiteral("(01)19501234567895(10)LOT7"), QStringLiteral("(01)00012345678905(10)ABC123")}},
        {TrptBarcode2DType::bcCodeDataMatrix,
         "DataMatrix",
         {QStringLiteral("P0001"), QStringLiteral("产品-2"), QStringLiteral("12345678901234567890")},
         false,
         false},
        {TrptBarcode2DType::bcCodeAztec,
         "Aztec",
         {QStringLiteral("P0001"), QStringLiteral("Aztec 2"), QStringLiteral("3333")}},
        {TrptBarcode2DType::bcCodeMaxiCode,
         "MaxiCode",
         {QStringLiteral("P0001"), QStringLiteral("MAXI 2")},
         true,
         false},
        {TrptBarcode2DType::bcGS1DatabarES,
         "DataBarExpanded",
         {QStringLiteral("(01)04012345123456(3103)000123"), QStringLiteral("(01)08712345678906(17)251231")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        PrintedLabels labels(c.type, c.codes);
        // Scaled kinds take their bar length from the object's height instead of bringing one of
        // their own, so they are given one here.
        if (labels.view->Encoder().IsScaled())
            labels.view->SetHeight(70);
        labels.view->SetShowText(c.showText);
        // Has to come before the page count, the export and the page images, which all work on the
        // prepared pages.
        ASSERT_TRUE(labels.report.PrepareReport());
        ASSERT_EQ(labels.report.Prepared().PageCount(), c.codes.size());
        // Made anew for each case and deleted with its PDF when the case ends, so one kind cannot
        // read the pages of another.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        // The export returns its error message, empty on success. Comparing with an empty string
        // makes a failure print the reason.
        ASSERT_EQ(report::ExportReport(labels.report, report::ExportFormat::Pdf, pdf), QString());
        // 288 / 96 gives exactly 3 pixels per report unit, which the pure mode relies on. 300 / 96
        // is 3.125, so modules there differ by a pixel in width, which the ordinary reader
        // tolerates.
        const int dpi = c.pure ? 288 : 300;
        const std::vector<QImage> pdfPages = testsupport::PdfPageImages(pdf, dpi);
        ASSERT_EQ(pdfPages.size(), static_cast<size_t>(c.codes.size()));
        for (int page = 0; page < c.codes.size(); ++page) {
            testsupport::DecodeOptions options;
            options.maxSymbols = 1;
            options.pure = c.pure;
            const QImage png = report::RenderPageImage(labels.report, page, dpi);
            // The row's symbol has its own size: that of an object holding the row's text.
            TrptBarcode2DView sized;
            // The object in the report still holds its design text, so its size says nothing about
            // the row's symbol. This copy repeats the settings that affect the size: type, text
            // line, height and text.
            sized.SetBarType(c.type);
            sized.SetShowText(c.showText);
            sized.SetHeight(labels.view->height);
            sized.SetText(c.codes[page]);
            // The symbol's rectangle in pixels with a margin of 30 on each side: the origin moves
            // back by 30 and the size grows by 60. At 300 dpi the left edge is 20 * 300 / 96 = 62
            // after truncation, so the crop starts at 32.
            const QRect symbolArea(static_cast<int>(labels.view->left * dpi / 96) - 30,
                                   static_cast<int>(labels.view->top * dpi / 96) - 30,
                                   static_cast<int>(sized.width * dpi / 96) + 60,
                                   static_cast<int>(sized.height * dpi / 96) + 60);
            // Read where the object stands, as a scanner sees it (zxing misses small Data Matrix symbols in
            // a large page).
            for (const QImage &printed : {png, pdfPages[static_cast<size_t>(page)]}) {
                // The intersection matters, because copying beyond the edge of a QImage fills the
                // extra area with zero pixels. These are black in an RGB image and would spoil the
                // light zone around the symbol.
                const QImage image = printed.copy(symbolArea & printed.rect());
                const testsupport::DecodedSymbol symbol = testsupport::DecodeOne(image, options);
                EXPECT_EQ(symbol.format, c.format) << page;
                EXPECT_EQ(QString::fromStdString(symbol.text), c.codes[page]);
            }
        }
        // The design text is untouched by the rows that were printed.
        EXPECT_NE(labels.view->GetText(), c.codes.back());
    }
}

// The bars of a two-track Pharmacode as printed, read along a line through each track: per bar '0' full,
// '1' lower track only, '2' upper track only.
std::string ReadTwoTrackBars(const QImage &image, int upperY, int lowerY)
{
    // Each run of columns that are dark on either line is one bar. The two flags collect what was
    // seen on each track over the whole run, and the bar is classified when the run ends.
    std::string bars;
    bool inBar = false, upper = false, lower = false;
    // Goes one column past the image on purpose. That column counts as light, so a bar touching
    // the right edge is still closed, and the width test in front of pixel() keeps the read inside
    // the image.
    for (int x = 0; x <= image.width(); ++x) {
        const bool darkUp = x < image.width() && qGray(image.pixel(x, upperY)) < 128;
        const bool darkDown = x < image.width() && qGray(image.pixel(x, lowerY)) < 128;
        if (darkUp || darkDown) {
            inBar = true;
            // Collected over the bar instead of taken from one column, because the edges of the
            // two tracks may darken a column apart. Columns dark/light, dark/dark, light/light
            // give upper and lower both true, hence one '0' and not a '2' followed by a '0'.
            upper = upper || darkUp;
            lower = lower || darkDown;
        } else if (inBar) {
            // Inside a bar at least one flag is set, so what is neither full nor lower must be
            // upper only.
            bars += upper && lower ? '0' : lower ? '1' : '2';
            inBar = upper = lower = false;
        }
    }
    return bars;
}

// A data field printed on a label holds any text: every kind refuses one far beyond its capacity with its
// message, in bounded time (Aztec chose the modes of the whole text before finding it too large).
TEST_F(Barcode2DViewTest, OverLongDataIsRefusedInTime)
{
    // The piece has 8 characters, so 125,000 repeats give exactly 1,000,000. It mixes lower and
    // upper case, digits and punctuation, which keeps an encoder from settling on one compact mode
    // for the whole text.
    std::string text;
    while (text.size() < 1000000)
        text += "aB1.(10)";
    for (int type = 0; type < barcode::kBarcode2DTypeCount; ++type) {
        const std::unique_ptr<barcode::TrptBarcode2DBase> encoder =
            barcode::CreateEncoder2D(static_cast<TrptBarcode2DType>(type));
        // Processor time, which other work on the machine hardly changes: refusing takes milliseconds,
        // choosing the modes of the whole text took tens of seconds.
        const auto start = testsupport::ProcessCpuTime();
        // Encoding happens inside this call, which is why the time is taken around it and the
        // message can be read directly afterwards.
        encoder->SetText(text);
        EXPECT_LT(testsupport::ProcessCpuTime() - start, std::chrono::seconds(2))
            << barcode::Barcode2DTypeNames()[type].toStdString();
        // Being quick is not enough: an encoder that silently cut the text would also pass the
        // time limit.
        EXPECT_FALSE(encoder->ErrorText().empty()) << barcode::Barcode2DTypeNames()[type].toStdString();
    }
}

// Pixels of the image in the rectangle (report units) that are red, and that hold any ink.
struct Ink {
    // Every red pixel is also counted in any, since pure red has a gray value of about 87, well
    // below the limit of 250.
    int red = 0;
    int any = 0;
};
Ink InkIn(const QImage &image, const QRectF &units, int dpi)
{
    Ink ink;
    // Converts units to pixels and rounds outward, so ink on a partly covered edge pixel counts.
    // At 150 dpi an edge at 20 units lies at 31.25 and the area starts at pixel 31. The
    // intersection keeps pixel() inside the image.
    const QRect area =
        QRectF(units.topLeft() * dpi / 96, units.size() * dpi / 96).toAlignedRect() & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Each comparison adds 0 or 1. The red test is strict and leaves out pale, smoothed
            // letter edges, while the ink test below accepts almost anything darker than white.
            ink.red += qRed(pixel) > 200 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
            ink.any += qGray(pixel) < 250;
        }
    return ink;
}

// Data a symbol cannot carry, too much of it or characters outside what its settings take, puts the
// encoder's message in red in the object's place, with AutoSize on or off: in the designer, the preview
// image and the PDF (the printer paints as the PDF does). A row without data still prints nothing.
TEST_F(Barcode2DViewTest, DataTheSymbolCannotCarryShowsItsMessageInItsPlace)
{
    using barcode::TrptBarcode2DBase;
    // 834 repeats of 6 characters make 5004, more than the 4296 characters that the largest QR
    // symbol holds in its alphanumeric mode.
    std::string tooMuch;
    while (tooMuch.size() < 5000)
        tooMuch += "P0001-";
    // The settings function does nothing by default, so the loop can call it for every case
    // without testing for an empty one.
    struct Case {
        TrptBarcode2DType type;
        QString data;
        std::function<void(TrptBarcode2DBase &)> settings = [](TrptBarcode2DBase &) {};
    };
    // Two ways to fail: text that is too long, and short text that the character set or mode
    // excludes. The last case is the opposite, a row without data, which must give neither a
    // symbol nor a message.
    const std::vector<Case> cases{
        {TrptBarcode2DType::bcCodeQR, QString::fromStdString(tooMuch)},
        {TrptBarcode2DType::bcCodeQR, QStringLiteral("中文"),
         [](TrptBarcode2DBase &e) {
             // The cast is to a reference, so an encoder of another kind throws and fails the test
             // instead of skipping the setting. ISO 8859-1 has no Chinese characters, which makes
             // the data impossible to encode.
             dynamic_cast<barcode::TrptBarcodeQR &>(e).SetEncoding(barcode::TQRCodeEncoding::qrISO88591);
         }},
        {TrptBarcode2DType::bcCodePDF417, QString::fromStdString(tooMuch)},
        {TrptBarcode2DType::bcCodePDF417, QStringLiteral("P0001"),
         [](TrptBarcode2DBase &e) {
             // Numeric compaction takes digits, and the leading P is none.
             dynamic_cast<barcode::TrptBarcodePDF417 &>(e).SetCompactionMode(
                 barcode::PDF417CompactionMode::Numeric);
         }},
        {TrptBarcode2DType::bcCodeDataMatrix, QString::fromStdString(tooMuch)},
        {TrptBarcode2DType::bcCodeDataMatrix, QStringLiteral("P0001"),
         [](TrptBarcode2DBase &e) { dynamic_cast<barcode::TrptBarcodeDataMatrix &>(e).SetGS1Rule(true); }},
        {TrptBarcode2DType::bcCodeAztec, QString::fromStdString(tooMuch)},
        {TrptBarcode2DType::bcCodeAztec, QStringLiteral("中文")},
        {TrptBarcode2DType::bcCodeMaxiCode, QString::fromStdString(tooMuch)},
        {TrptBarcode2DType::bcCodeMaxiCode, QStringLiteral("中文")},
        {TrptBarcode2DType::bcCodeQR, QString()}, // no data: nothing at all
    };
    constexpr int Dpi = 150;
    for (const Case &c : cases) {
        for (const bool autoSize : {true, false}) {
            const std::string name = barcode::Barcode2DTypeNames()[static_cast<int>(c.type)].toStdString();
            SCOPED_TRACE(name + " " + c.data.left(8).toStdString() + (autoSize ? " AutoSize" : " fixed"));
            PrintedLabels labels(c.type, {c.data});
            labels.view->SetAutoSize(autoSize);
            c.settings(labels.view->Encoder());
            // Recorded while the object still holds its design text. The comparisons further down
            // use it to show that neither the printing nor the failed text changes the object's
            // size.
            const QRectF place(labels.view->left, labels.view->top, labels.view->width, labels.view->height);
            ASSERT_TRUE(labels.report.PrepareReport());
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
            ASSERT_EQ(report::ExportReport(labels.report, report::ExportFormat::Pdf, pdf), QString());
            const std::vector<QImage> pdfPages = testsupport::PdfPageImages(pdf, Dpi);
            ASSERT_EQ(pdfPages.size(), 1u);

            // The designer shows the object's own text.
            labels.view->SetText(c.data);
            // 400 x 300 units at 150 dpi give 625 x 469 pixels, the second rounded from 468.75.
            // That is the same scale as the page image and the PDF page, so one place rectangle
            // serves all three.
            QImage design(QSize(400, 300) * Dpi / 96, QImage::Format_RGB32);
            design.fill(Qt::white);
            {
                // The block ends the painter before the image is read. The scale lets the object
                // draw in report units, as it does on a page.
                QPainter painter(&design);
                painter.scale(Dpi / 96.0, Dpi / 96.0);
                report::RowScope scope(labels.report);
                report::DrawContext context{painter, scope, QRectF(0, 0, 400, 300), Dpi, true};
                labels.view->Draw(context);
            }
            EXPECT_EQ(labels.view->width, place.width()); // the object keeps its place
            EXPECT_EQ(labels.view->height, place.height());

            for (const QImage &image :
                 {report::RenderPageImage(labels.report, 0, Dpi), pdfPages[0], design}) {
                const Ink ink = InkIn(image, place, Dpi);
                if (c.data.isEmpty()) {
                    EXPECT_EQ(ink.any, 0);
                    // A resolution of 96 makes units equal to pixels, so the image's own rectangle
                    // covers it completely. This also rules out ink that was drawn outside the
                    // object's place.
                    EXPECT_EQ(InkIn(image, image.rect(), 96).any, 0);
                } else {
                    EXPECT_FALSE(labels.view->ErrorText().isEmpty());
                    // A few words of red text: a dozen strokes of a letter's height, at the least.
                    EXPECT_GT(ink.red, 200);
                }
            }
        }
    }
}

// Compares the bars found in the image with the encoder's own string, which uses the same digits
// '0', '1' and '2' as ReadTwoTrackBars. It tests the drawing, not the encoding.
TEST_F(Barcode2DViewTest, TwoTrackPharmacodePrintsTheBarsOfEachRow)
{
    // No reader knows two-track Pharmacode: the printed bars are read back by their tracks.
    const QStringList codes{QStringLiteral("1234"), QStringLiteral("64570080"), QStringLiteral("4")};
    PrintedLabels labels(TrptBarcode2DType::bcPharmacodeTT, codes);
    labels.view->SetHeight(60);
    // Letters crossed by a reading line would be taken for bars.
    labels.view->SetShowText(false);
    ASSERT_TRUE(labels.report.PrepareReport());
    for (int page = 0; page < codes.size(); ++page) {
        const QImage image = report::RenderPageImage(labels.report, page, 300);
        // The object stands 20 units from the top and is 60 high: lines 5 units inside each end.
        const auto y = [](double units) { return static_cast<int>(units * 300 / 96); };
        // Units 25 and 75 become pixel rows 78 and 234 at 300 dpi. The object reaches from 20 to
        // 80 units, so one line crosses the upper track and the other the lower.
        EXPECT_EQ(ReadTwoTrackBars(image, y(25), y(75)),
                  barcode::EncodePharmacodeTT(codes[page].toStdString()))
            << page;
    }
}

// The sources are added from the weakest to the strongest and none is removed. Each check
// therefore shows that the new source wins over all those already set.
TEST_F(Barcode2DViewTest, DataComesFromPresetThenFieldThenExpressionElseTheDesignText)
{
    report::Report report;
    report::Band *band =
        testsupport::MakeSingleLabelReport(report, 60, 40, {QStringLiteral("编号"), QStringLiteral("名称")},
                                           {{QStringLiteral("F1"), QStringLiteral("N1")}});
    auto *view = static_cast<TrptBarcode2DView *>(band->AddChild(std::make_unique<TrptBarcode2DView>()));
    report::RowScope scope(report);
    // Field and expression lookups read the scope's current row, here the single row with F1 and
    // N1.
    scope.SetRow(report.FindDataset(QStringLiteral("rptDBDataset1")), 0, 1);

    view->SetText(QStringLiteral("设计文本"));
    EXPECT_EQ(view->DataText(scope), QStringLiteral("设计文本"));
    view->SetExpression(QStringLiteral("'E-' + 名称"));
    EXPECT_EQ(view->DataText(scope), QStringLiteral("E-N1"));
    view->dataSetName = QStringLiteral("rptDBDataset1");
    view->dataField = QStringLiteral("编号");
    EXPECT_EQ(view->DataText(scope), QStringLiteral("F1"));
    // The preset builds a whole payment text of its own. The check looks at its first two lines,
    // which do not depend on the row.
    view->ExpressionPreset().SetPresetClass(QStringLiteral("TrptSwissPaymentPreset"));
    EXPECT_TRUE(view->DataText(scope).startsWith(QStringLiteral("SPC\n0200\n")))
        << view->DataText(scope).toStdString();
    // An unknown preset class changes nothing.
    view->ExpressionPreset().SetPresetClass(QStringLiteral("TNoSuchPreset"));
    EXPECT_EQ(view->ExpressionPreset().PresetClass(), QStringLiteral("TrptSwissPaymentPreset"));
}

// With AutoSize on, the symbol sets the object's size. With it off, the size is fixed and the zoom
// is worked out as object width divided by symbol width.
TEST_F(Barcode2DViewTest, SizeFollowsTheSymbolOrTheZoomFollowsTheSize)
{
    TrptBarcode2DView view;
    EXPECT_EQ(view.BarType(), TrptBarcode2DType::bcCodePDF417);
    EXPECT_TRUE(view.AutoSize());
    EXPECT_EQ(view.width, view.Encoder().Width());
    EXPECT_EQ(view.height, view.Encoder().Height());

    view.SetBarType(TrptBarcode2DType::bcCodeQR);
    view.SetText(QStringLiteral("HELLO"));
    // The width at zoom 1 of the short text's symbol, kept as a number because the encoder's width
    // changes with the text.
    const int symbolWidth = view.Encoder().Width();
    EXPECT_EQ(view.width, symbolWidth);
    view.SetAutoSize(false);
    view.SetWidth(2.0 * symbolWidth);
    EXPECT_DOUBLE_EQ(view.Zoom(), 2.0);
    view.SetWidth(2.0 * symbolWidth); // the same width leaves the zoom alone
    EXPECT_DOUBLE_EQ(view.Zoom(), 2.0);
    // The fixed width is now divided by a wider symbol, so the zoom has to fall below 2.
    view.SetText(QStringLiteral("a much longer text that needs a larger symbol"));
    EXPECT_DOUBLE_EQ(view.width, 2.0 * symbolWidth); // the symbol is fitted into the object
    EXPECT_LT(view.Zoom(), 2.0);

    // A failed encoding leaves nothing to divide by: the zoom stays.
    const double zoom = view.Zoom();
    // Going to another type and back discards the old symbol settings. The zoom is then set again,
    // so the final comparison starts from a known value whatever the type changes did to it.
    view.SetBarType(TrptBarcode2DType::bcCodePDF417);
    view.SetBarType(TrptBarcode2DType::bcCodeQR);
    view.SetZoom(zoom);
    // Lower-case letters need the byte mode, which ends at 2953 characters, so 8000 cannot fit.
    view.SetText(QString(8000, QLatin1Char('x')));
    EXPECT_FALSE(view.ErrorText().isEmpty());
    EXPECT_DOUBLE_EQ(view.Zoom(), zoom);
}

// The zoom applies to the symbol but not to the text line. With an encoder height of 112 and a
// text line of 12, for example, zoom 2 gives 2 * 100 + 12 = 212 and not 224.
TEST_F(Barcode2DViewTest, FontNotScaledAddsOneUnscaledTextLine)
{
    TrptBarcode2DView view;
    view.SetBarType(TrptBarcode2DType::bcCodeQR);
    view.SetShowText(true);
    view.SetFontScaled(false);
    view.SetZoom(2);
    barcode::TrptBarcode2DBase &encoder = view.Encoder();
    const int footer = encoder.GetFooterHeight();
    // Without a text line the formula below would reduce to plain zooming and prove nothing.
    ASSERT_GT(footer, 0);
    EXPECT_DOUBLE_EQ(view.height, 2.0 * (encoder.Height() - footer) + footer);
}

// For these kinds the two dimensions act separately: the height becomes the bar length and leaves
// the zoom alone, while the width drives the zoom.
TEST_F(Barcode2DViewTest, ScaledSymbolsTakeTheirBarLengthFromTheObject)
{
    TrptBarcode2DView view;
    view.SetBarType(TrptBarcode2DType::bcGS1DatabarE);
    view.SetAutoSize(false);
    const double zoom = view.Zoom();
    view.SetHeight(60);
    EXPECT_DOUBLE_EQ(view.height, 60);
    EXPECT_DOUBLE_EQ(view.Zoom(), zoom);
    EXPECT_EQ(view.Encoder().Height(), 60);
    view.SetWidth(view.width * 2);
    EXPECT_DOUBLE_EQ(view.Zoom(), 2 * zoom);
}

TEST_F(Barcode2DViewTest, RotationIsLaidOutInQuarterTurns)
{
    // Pairs of given and resulting angle, chosen around the limits. 44 still gives 0 and 45
    // already gives 90, while at the other end 315 gives 270 and 316 goes back to 0. Negative
    // angles are not wrapped: -90 gives 0, not 270.
    const std::pair<int, int> cases[] = {{100, 90},  {-90, 0}, {316, 0}, {315, 270},
                                         {180, 180}, {44, 0},  {45, 90}};
    for (const auto &[given, drawn] : cases) {
        TrptBarcode2DView view;
        view.SetRotation(given);
        EXPECT_EQ(view.Rotation(), drawn) << given;
    }
    // Turned on its side the object is as wide as the upright symbol is high.
    TrptBarcode2DView upright, sideways;
    // Both objects keep the default type, text and AutoSize, so the rotation is the only
    // difference between them.
    sideways.SetRotation(90);
    EXPECT_DOUBLE_EQ(sideways.width, upright.height);
    EXPECT_DOUBLE_EQ(sideways.height, upright.width);
}

TEST_F(Barcode2DViewTest, ChangingTheTypeResetsTheSymbolSettings)
{
    TrptBarcode2DView view;
    view.SetBarType(TrptBarcode2DType::bcCodeQR);
    report::PropertyList properties = view.Properties();
    // A property from the list writes through to the object, so the value shows up in the fresh
    // lists fetched below.
    report::FindProperty(properties, QStringLiteral("BarProperties.ErrorLevels"))->SetValue(3);
    view.SetBarType(TrptBarcode2DType::bcCodeQR); // the same type keeps them
    EXPECT_EQ(
        report::FindProperty(view.Properties(), QStringLiteral("BarProperties.ErrorLevels"))->Value().toInt(),
        3);
    // Leaving the type and coming back is what brings the default 0 back.
    view.SetBarType(TrptBarcode2DType::bcCodePDF417);
    view.SetBarType(TrptBarcode2DType::bcCodeQR);
    EXPECT_EQ(
        report::FindProperty(view.Properties(), QStringLiteral("BarProperties.ErrorLevels"))->Value().toInt(),
        0);
    // The settings under BarProperties belong to the current type, so a path of PDF417 must not be
    // found on a QR code.
    EXPECT_FALSE(
        report::FindProperty(view.Properties(), QStringLiteral("BarProperties.CompactionMode")).has_value());
}

TEST_F(Barcode2DViewTest, HexDataIsTheTextInUtf16LowByteFirst)
{
    TrptBarcode2DView view;
    view.SetText(QStringLiteral("A"));
    EXPECT_EQ(view.HexData(), QStringLiteral("4100"));
    view.SetText(QStringLiteral("条")); // U+6761
    EXPECT_EQ(view.HexData(), QStringLiteral("6167"));
    // The digits are taken in fours: 4100 is U+0041, 4200 is U+0042, and the single 6 left over
    // makes no character.
    view.SetHexData(QStringLiteral("410042006")); // nine digits: the last one is ignored
    EXPECT_EQ(view.GetText(), QStringLiteral("AB"));
    // What was read before the bad pair is kept. The digits after zz are not read, although they
    // are valid hex again.
    view.SetHexData(QStringLiteral("4100zz00430044")); // stops at the first pair that is no hex
    EXPECT_EQ(view.GetText(), QStringLiteral("A"));
}

// Gives one object values that are easy to lose in a file, then compares a loaded copy with the
// original field by field and finally byte by byte.
TEST_F(Barcode2DViewTest, TemplateKeepsEverySettingAndThePreset)
{
    report::Report report;
    report::Band *band = testsupport::MakeSingleLabelReport(report, 60, 40, {QStringLiteral("编号")}, {});
    auto *view = static_cast<TrptBarcode2DView *>(band->AddChild(std::make_unique<TrptBarcode2DView>()));
    view->name = QStringLiteral("Barcode1");
    view->SetBarType(TrptBarcode2DType::bcCodeQR);
    // Brackets could be taken for an expression, and the ampersand and angle brackets need
    // escaping in XML. All of them must come back as plain text.
    view->SetText(QStringLiteral("条码 [不是表达式] & <xml>"));
    view->SetRotation(90);
    view->SetColorBar(0xFF102030);
    view->SetTextSup(QStringLiteral("补充"));
    view->GetBarcodeText().SupSettings.Font.Size = 12;
    view->ExpressionPreset().SetPresetClass(QStringLiteral("TrptEPCPaymentPreset"));
    // Fetched after the type and the preset are set, because the paths looked up below depend on
    // them.
    report::PropertyList properties = view->Properties();
    // The single quotes are part of the value, which is an expression yielding a text, and must
    // survive the round trip too.
    report::FindProperty(properties, QStringLiteral("ExpressionPreset.DataObject.Name"))
        ->SetValue(QStringLiteral("'Red Cross'"));
    report::FindProperty(properties, QStringLiteral("BarProperties.Logo.Logo"))
        ->SetValue(testsupport::PhotoJpeg(16, 16, Qt::red));
    view->dataSetName = QStringLiteral("rptDBDataset1");
    view->dataField = QStringLiteral("编号");

    const QByteArray saved = report.SaveToData();
    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromData(saved)) << saved.toStdString();
    auto *again = loaded.FindObjectAs<TrptBarcode2DView>(QStringLiteral("Barcode1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetText(), view->GetText());
    EXPECT_EQ(again->Rotation(), 90);
    EXPECT_EQ(again->ColorBar(), 0xFF102030u);
    EXPECT_EQ(again->GetTextSup(), QStringLiteral("补充"));
    EXPECT_EQ(again->GetBarcodeText().SupSettings.Font.Size, 12);
    EXPECT_EQ(again->ExpressionPreset().PresetClass(), QStringLiteral("TrptEPCPaymentPreset"));
    EXPECT_EQ(report::FindProperty(again->Properties(), QStringLiteral("ExpressionPreset.DataObject.Name"))
                  ->Value(),
              QStringLiteral("'Red Cross'"));
    // Not set directly in this test, and a fresh QR code starts at 0 as the type test shows. The 1
    // therefore follows from the other settings and must hold after loading as well.
    EXPECT_EQ(report::FindProperty(again->Properties(), QStringLiteral("BarProperties.ErrorLevels"))
                  ->Value()
                  .toInt(),
              1);
    EXPECT_EQ(again->dataField, QStringLiteral("编号"));
    EXPECT_DOUBLE_EQ(again->width, view->width);
    EXPECT_DOUBLE_EQ(again->height, view->height);
    EXPECT_EQ(loaded.SaveToData(), saved); // nothing drifts on a second round
}

// An unknown type name is not replaced by a default: the load fails, the report stays empty
// instead of half filled, and the logged message names the attribute.
TEST_F(Barcode2DViewTest, ARefusedSettingInATemplateMakesItDamaged)
{
    report::Report report;
    const QByteArray data = R"(<?xml version="1.0"?>
<VorlaLabelTemplate format="vorla-lbt" version="1"><Page name="Page1">
<MasterData name="MasterData1" height="100"><TrptBarcode2DView name="B" BarType="bcNoSuchType"/></MasterData>
</Page></VorlaLabelTemplate>)";
    QString logged;
    // Must be set before loading, since the message is passed to the logger during the load.
    report.SetErrorLogger([&](const QString &, const QString &message) { logged = message; });
    EXPECT_FALSE(report.LoadFromData(data));
    EXPECT_TRUE(report.IsEmpty());
    EXPECT_TRUE(logged.contains(QStringLiteral("BarType"))) << logged.toStdString();
}

} // namespace

namespace
{

// Every leaf under the prefix, with its dotted path.
void Leaves(const report::PropertyList &list, const QString &prefix,
            std::vector<std::pair<QString, report::Property>> &out)
{
    // Groups are followed recursively and add their name and a dot, which gives paths such as
    // BarProperties.Logo.Logo. Read-only and unstored properties are left out, because a template
    // could not bring them back.
    for (const report::Property &property : list) {
        const QString path = prefix + property.name;
        if (property.kind == report::PropertyKind::Group)
            Leaves(property.children(), path + QLatin1Char('.'), out);
        else if (!property.ReadOnly() && property.stored)
            out.emplace_back(path, property);
    }
}

// A value other than the current one, of the property's kind.
QVariant ChangedValue(const report::Property &property)
{
    // The new value is derived from the current one, so a test using it cannot pass just because
    // loading restored the default.
    const QVariant value = property.Value();
    switch (property.kind) {
    case report::PropertyKind::Bool:
        return !value.toBool();
    case report::PropertyKind::Integer:
        return value.toInt() + 1;
    case report::PropertyKind::Number:
        return value.toDouble() + 0.25;
    case report::PropertyKind::Enum:
        // Wraps at the end of the list: with three choices, 2 becomes (2 + 1) % 3 = 0. The
        // property needs at least two choices for the result to differ, and an empty list would
        // divide by zero.
        return (value.toInt() + 1) % static_cast<int>(property.choices.size());
    case report::PropertyKind::Picture:
        return testsupport::PhotoJpeg(16, 16, Qt::red);
    default:
        return value.toString() + QStringLiteral("x");
    }
}

} // namespace

// Each kind's property set: every setting changed from its default reads back from a saved template.
TEST_F(Barcode2DViewTest, EveryPropertySetReloadsFromATemplate)
{
    // Uses bcPharmacodeTT as the last type, so a type added after it needs a new limit here.
    for (int type = 0; type <= static_cast<int>(TrptBarcode2DType::bcPharmacodeTT); ++type) {
        report::Report report;
        report::Band *band =
            testsupport::MakeSingleLabelReport(report, 100, 80, {QStringLiteral("编号")}, {});
        auto *view = static_cast<TrptBarcode2DView *>(band->AddChild(std::make_unique<TrptBarcode2DView>()));
        view->name = QStringLiteral("B");
        view->SetBarType(static_cast<TrptBarcode2DType>(type));
        std::vector<std::pair<QString, report::Property>> leaves;
        // The list is collected in full before anything is changed. Its properties still act on
        // the view, so the loop can write and read through them.
        Leaves(view->Properties(), QString(), leaves);
        std::map<QString, QVariant> expected;
        for (const auto &[path, property] : leaves) {
            // The settings common to all types are left alone, so what is compared belongs to the
            // type itself.
            if (!path.startsWith(QStringLiteral("BarProperties.")))
                continue;
            property.SetValue(ChangedValue(property));
            // Reads back what the object accepted, which may differ from the value offered if a
            // setting is bounded. A later setting that altered an earlier one would show up as a
            // mismatch in the comparison after loading.
            expected[path] = property.Value();
        }
        // Keeps the test from passing with nothing to compare. The two types named here may have
        // no settings of their own; every other type must offer at least one.
        ASSERT_FALSE(expected.empty() && type != static_cast<int>(TrptBarcode2DType::bcGS1DatabarE) &&
                     type != static_cast<int>(TrptBarcode2DType::bcPharmacodeTT))
            << type;
        const QByteArray saved = report.SaveToData();
        report::Report loaded;
        ASSERT_TRUE(loaded.LoadFromData(saved)) << saved.toStdString();
        auto *again = loaded.FindObjectAs<TrptBarcode2DView>(QStringLiteral("B"));
        ASSERT_NE(again, nullptr);
        const report::PropertyList properties = again->Properties();
        for (const auto &[path, value] : expected)
            EXPECT_EQ(report::FindProperty(properties, path)->Value(), value)
                << type << " " << path.toStdString();
        EXPECT_EQ(loaded.SaveToData(), saved) << type;
    }
}

// Module sizes from a template are bounded, so a hand-edited file cannot overflow the symbol's size.
TEST_F(Barcode2DViewTest, HugePixelSizeFromATemplateIsBounded)
{
    for (const char *type : {"bcCodeQR", "bcCodeDataMatrix", "bcCodeAztec"}) {
        report::Report report;
        // The %1 takes the type name. The pixel size is 2 to the power of 30, so four modules of
        // that size would already exceed a 32-bit integer.
        const QByteArray data = QStringLiteral(R"(<?xml version="1.0"?>
<VorlaLabelTemplate format="vorla-lbt" version="1"><Page name="Page1">
<MasterData name="MasterData1" height="100"><TrptBarcode2DView name="B" BarType="%1" Text="ABC">
<BarProperties PixelSize="1073741824"/></TrptBarcode2DView></MasterData>
</Page></VorlaLabelTemplate>)")
                                    .arg(QLatin1String(type))
                                    .toUtf8();
        // In contrast to an unknown type name, a size out of range does not make the template
        // damaged: it loads with the value cut to 100.
        ASSERT_TRUE(report.LoadFromData(data)) << type;
        auto *view = report.FindObjectAs<TrptBarcode2DView>(QStringLiteral("B"));
        ASSERT_NE(view, nullptr);
        const int pixelSize =
            report::FindProperty(view->Properties(), QStringLiteral("BarProperties.PixelSize"))
                ->Value()
                .toInt();
        EXPECT_EQ(pixelSize, 100) << type;
        // The smallest QR symbol is 21 modules wide, about 2,100 at 100 each, so the limit leaves
        // ample room yet would catch an unbounded size.
        EXPECT_LT(view->width, 100000) << type;
    }
}

// A symbol full of data saves and loads again: the saved settings do not include anything that is
// refused on the way back in.
TEST_F(Barcode2DViewTest, FullSymbolsReloadFromTheirOwnTemplate)
{
    const std::pair<TrptBarcode2DType, QString> cases[] = {
        {TrptBarcode2DType::bcCodeMaxiCode, QString(100, QLatin1Char('A'))},
        {TrptBarcode2DType::bcCodeAztec, QString(3500, QLatin1Char('7'))},
    };
    // The type is set before the text, so the long text is encoded by the kind under test. Saving
    // then writes both, and loading must accept them together.
    for (const auto &[type, text] : cases) {
        report::Report report;
        report::Band *band =
            testsupport::MakeSingleLabelReport(report, 100, 80, {QStringLiteral("编号")}, {});
        auto *view = static_cast<TrptBarcode2DView *>(band->AddChild(std::make_unique<TrptBarcode2DView>()));
        view->name = QStringLiteral("B");
        view->SetBarType(type);
        view->SetText(text);
        const QByteArray saved = report.SaveToData();
        report::Report loaded;
        QString logged;
        // Collects the reason for a refusal, so the assertion below can print it instead of just
        // reporting a failed load.
        loaded.SetErrorLogger([&](const QString &, const QString &message) { logged = message; });
        ASSERT_TRUE(loaded.LoadFromData(saved)) << logged.toStdString();
        auto *again = loaded.FindObjectAs<TrptBarcode2DView>(QStringLiteral("B"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetText(), text);
        // Equal bytes show that loading neither dropped nor adjusted a setting.
        EXPECT_EQ(loaded.SaveToData(), saved);
    }
}
