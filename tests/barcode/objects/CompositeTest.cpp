/*
 * Checks how a composite barcode object, which lays out several linear or 2D symbols side by side,
 * behaves from layout to printed output. The tests build a one-label report through the fixture,
 * fill the composite by preset, by part count or by adding parts, and then follow one of three
 * paths: measuring the layout directly, saving the template and comparing it with a second report
 * loaded from it, or preparing the report and decoding the symbols. Decoding covers both the
 * rendered page image and the exported PDF, since the two outputs can differ. The pointers to
 * composites and parts point into a report, so that report has to outlive them.
 */
#include "BarcodeDecoder.h"
#include "GuiApplication.h"
#include "LabelReports.h"

#include "barcode/objects/BarCodeCompositeView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/Units.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

using namespace barcode;

// GoogleTest constructs a new fixture for each test, so a test starts with an empty report and can
// change its composite freely. Only the suite setup is shared.
class CompositeTest : public ::testing::Test
{
  protected:
    // Runs once, before the first test of the suite. Qt needs the application object before fonts
    // and text can be used, so it comes first.
    static void SetUpTestSuite()
    {
        testsupport::EnsureGuiApplication();
        RegisterBarcodeObjects();
    }

    // A composite on a 80 x 40 mm label over rows of (main code, add-on).
    TrptBarCodeCompositeView *MakeComposite(const std::vector<QVariantList> &rows)
    {
        // One row yields one label, so the number of rows decides the number of pages. Tests that
        // only look at the layout pass no rows and never prepare the report.
        report::Band *band = testsupport::MakeSingleLabelReport(
            report, 80, 40, {QStringLiteral("条码"), QStringLiteral("附加码")}, rows);
        // The band takes ownership of the new object, and the pointer handed back is only
        // borrowed. The cast is sound because the object was created as this very type in the same
        // statement.
        auto *composite = static_cast<TrptBarCodeCompositeView *>(
            band->AddChild(std::make_unique<TrptBarCodeCompositeView>()));
        // The template tests look the composite up by this name after loading, so a change here
        // must be made there too. No width is set, because the composite derives it from its
        // parts.
        composite->name = QStringLiteral("Composite1");
        composite->left = 20;
        composite->top = 15;
        composite->height = 80;
        return composite;
    }

    report::Report report;
};

TEST_F(CompositeTest, Ean13WithFiveDigitAddOnIsReadAsOneSymbolForEachRow)
{
    TrptBarCodeCompositeView *composite =
        MakeComposite({{QStringLiteral("400638133393"), QStringLiteral("54495")},
                       {QStringLiteral("978020137962"), QStringLiteral("5099")}});
    BarPresets()[3]->SetPresset(*composite); // EAN13 + UPC_Supp5
    const auto parts = composite->Parts();
    ASSERT_EQ(parts.size(), 2u);
    auto &main = static_cast<TrptBarCodeView &>(parts[0]->Component());
    auto &addOn = static_cast<TrptBarCodeView &>(parts[1]->Component());
    // The data carries twelve digits and the symbol computes the thirteenth. For 400638133393 the
    // weighted sum is 20 + 3 x 23 = 89, so the check digit is 1 and the decoder reads
    // 4006381333931.
    main.SetCalcCheckSum(true);
    main.SetExpression(QStringLiteral("条码"));
    // Pads short add-on data with zeros on the left up to the five digits of the symbol: 5099 in
    // the second row is read back as 05099, while 54495 in the first is already full.
    addOn.SetDigitsAutoFillMode(TrptDigitsAutoFillMode::dafmLeftOnly);
    addOn.SetExpression(QStringLiteral("附加码"));
    // Clears the ISBN line that this preset puts above the main symbol, as it is sample text and
    // not taken from the row.
    main.SetTextSup(QString());
    // Modules of 0.4 mm: the preset's 3 mm gap and the free module at each symbol's end make 9.6 modules,
    // inside the 7 to 12 the add-on must keep from the main symbol.
    for (TrptBarCodeView *part : {&main, &addOn})
        part->SetZoom(1.5);
    ASSERT_TRUE(report.PrepareReport());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("composite.pdf"));
    ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Pdf, pdf), QString());
    const std::vector<QImage> pdfPages = testsupport::PdfPageImages(pdf, 300);
    ASSERT_EQ(pdfPages.size(), 2u);
    // The decoder must find the add-on and stops after one symbol, so main code and add-on have to
    // come back joined in a single text with a space between. Two symbols read separately would
    // not match.
    testsupport::DecodeOptions withAddOn;
    withAddOn.eanAddOnRequired = true;
    withAddOn.maxSymbols = 1;
    const char *expected[] = {"4006381333931 54495", "9780201379624 05099"};
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(testsupport::DecodeOne(report::RenderPageImage(report, page, 300), withAddOn).text,
                  expected[page])
            << page;
        EXPECT_EQ(testsupport::DecodeOne(pdfPages[static_cast<size_t>(page)], withAddOn).text, expected[page])
            << "PDF " << page;
    }
}

TEST_F(CompositeTest, PresetPlacesTheSupplementBesideTheMainSymbolsBars)
{
    TrptBarCodeCompositeView *composite = MakeComposite({});
    BarPresets()[3]->SetPresset(*composite);
    const auto parts = composite->Parts();
    ASSERT_EQ(parts.size(), 2u);
    report::ReportComponent &main = parts[0]->Component();
    report::ReportComponent &supplement = parts[1]->Component();
    EXPECT_EQ(static_cast<TrptBarCodeView &>(main).BarType(), bcCodeEAN13);
    EXPECT_EQ(static_cast<TrptBarCodeView &>(supplement).BarType(), bcCodeUPC_Supp5);
    EXPECT_EQ(parts[0]->View().GetTextSup(), QStringLiteral("ISBN 000-0-01234-567-8"));
    EXPECT_EQ(main.left, 0);
    // The expected gap uses 3.77953 units per millimetre: 3 x 3.77953 = 11.33859. The exact ratio
    // 96 / 25.4 would give about 11.33858, which is outside this tolerance.
    EXPECT_NEAR(supplement.left - (main.left + main.width), 11.33859, 1e-9); // 3 mm
    const int topLine = parts[0]->View().GetFontHeightTop();
    const int bottomLine = parts[0]->View().GetFontHeightBottom();
    // Both text lines must have a height, or the two checks below would also pass for a supplement
    // that merely spans the whole main symbol.
    ASSERT_GT(topLine, 0);
    ASSERT_GT(bottomLine, 0);
    // The supplement lines up with the bars and not with the texts. With a main symbol 80 high at
    // top 0 and text lines of 10 and 12, it would run from 10 to 68.
    EXPECT_DOUBLE_EQ(supplement.top, main.top + topLine);
    EXPECT_DOUBLE_EQ(supplement.top + supplement.height, main.top + main.height - bottomLine);
    EXPECT_DOUBLE_EQ(composite->width, supplement.left + supplement.width);
    EXPECT_DOUBLE_EQ(main.height, composite->height);

    // Applying a preset again leaves exactly its two parts.
    BarPresets()[0]->SetPresset(*composite);
    EXPECT_EQ(composite->BarCount(), 2);
    EXPECT_EQ(static_cast<TrptBarCodeView &>(composite->Parts()[0]->Component()).BarType(), bcCodeEAN8);
}

TEST_F(CompositeTest, PartsAreAddedRemovedAndGivenTheirTexts)
{
    TrptBarCodeCompositeView *composite = MakeComposite({});
    EXPECT_DOUBLE_EQ(composite->width, TrptBarCodeCompositeView::EmptySize);
    TrptBarCodeInternalView *only = composite->AddLinearBarcode(bcCodeEAN13);
    EXPECT_EQ(only->Position().LeftPadding, 0);
    EXPECT_DOUBLE_EQ(composite->width, only->width);

    // Drops the part added above, so that all three parts below are created by the count alone and
    // show its defaults: EAN8, with a padding of 3 before every part but the first.
    composite->SetBarCount(0);
    composite->SetBarCount(3);
    const auto parts = composite->Parts();
    ASSERT_EQ(parts.size(), 3u);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(static_cast<TrptBarCodeView &>(parts[i]->Component()).BarType(), bcCodeEAN8);
        EXPECT_EQ(parts[i]->Position().LeftPadding, i == 0 ? 0 : 3);
    }
    // Names are numbered from 1, so the part at index 1 ends in 2.
    EXPECT_EQ(parts[1]->Component().name, QStringLiteral("BarCodeInternal2"));

    composite->SetText(QStringLiteral("1234567;7654321"));
    EXPECT_EQ(composite->Text(), QStringLiteral("1234567;7654321;12345670")); // the third keeps its text
    composite->SetText(QStringLiteral("1111111;"));
    EXPECT_EQ(composite->Text(),
              QStringLiteral("1111111;;12345670")); // a trailing delimiter empties the next
    // Without a delimiter nothing is split, and the whole string, semicolon included, goes to the
    // first part.
    composite->SetDataDelimiter(QString());
    composite->SetText(QStringLiteral("2;3"));
    EXPECT_EQ(parts[0]->View().GetText(), QStringLiteral("2;3"));

    // The local list still holds three entries after this cut, so only the first one, which stays
    // in the composite, may be read from it.
    composite->SetBarCount(1);
    EXPECT_EQ(composite->BarCount(), 1);
    EXPECT_DOUBLE_EQ(composite->width, parts[0]->Component().width);
    // A negative count is treated as zero and leaves the composite empty.
    composite->SetBarCount(-2);
    EXPECT_EQ(composite->BarCount(), 0);

    // A part keeps no place of its own: the layout puts it back.
    TrptBarCodeInternal2DView *matrix = composite->Add2DBarcode(TrptBarcode2DType::bcCodeQR);
    // Set through the property, the way that reaches the composite's layout, so the new value is
    // already undone when the next line reads it.
    report::FindProperty(matrix->Properties(), QStringLiteral("Left"))->SetValue(50);
    EXPECT_DOUBLE_EQ(matrix->left, 0);
}

TEST_F(CompositeTest, TemplateKeepsThePartsAndTheirPlaces)
{
    TrptBarCodeCompositeView *composite = MakeComposite({});
    BarPresets()[2]->SetPresset(*composite);
    composite->SetColor(QColor(Qt::yellow));
    const QByteArray saved = report.SaveToData();
    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromData(saved));
    auto *again = loaded.FindObjectAs<TrptBarCodeCompositeView>(QStringLiteral("Composite1"));
    ASSERT_NE(again, nullptr);
    // Guards the loop below, which indexes both lists up to two.
    ASSERT_EQ(again->BarCount(), 2);
    const auto before = composite->Parts(), after = again->Parts();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i]->Component().ClassName(), before[i]->Component().ClassName());
        EXPECT_EQ(after[i]->Component().name, before[i]->Component().name);
        EXPECT_DOUBLE_EQ(after[i]->Component().left, before[i]->Component().left);
        EXPECT_DOUBLE_EQ(after[i]->Component().top, before[i]->Component().top);
        EXPECT_DOUBLE_EQ(after[i]->Component().height, before[i]->Component().height);
        EXPECT_EQ(after[i]->Position().RelativityTopPosition, before[i]->Position().RelativityTopPosition);
    }
    EXPECT_EQ(again->Color(), QColor(Qt::yellow));
    EXPECT_EQ(again->Text(), composite->Text());
    // Saving the loaded report must give the same bytes, which also catches differences in
    // properties not compared one by one above.
    EXPECT_EQ(loaded.SaveToData().toStdString(), saved.toStdString());
}

// Heights given as the designer gives them, in whole millimetres through the Height property: the parts
// have the same places and sizes once the template is saved and read back, and it saves to the same file.
TEST_F(CompositeTest, PartsFittedToAHeightInMillimetresComeBackFromTheTemplateAsTheyWere)
{
    TrptBarCodeCompositeView *composite = MakeComposite({});
    for (const auto &preset : BarPresets()) {
        for (int mm = 10; mm <= 60; ++mm) {
            SCOPED_TRACE(preset->Name().toStdString() + " " + std::to_string(mm) + " mm");
            // The preset replaces the parts left from the previous round, so it has to come before
            // the height, which is then fitted to the new parts. Each preset goes through 51
            // heights.
            preset->SetPresset(*composite);
            report::FindProperty(composite->Properties(), QStringLiteral("Height"))
                ->SetValue(report::MmToUnits(mm));
            const QByteArray saved = report.SaveToData();
            report::Report loaded;
            ASSERT_TRUE(loaded.LoadFromData(saved));
            const auto before = composite->Parts();
            const auto after =
                loaded.FindObjectAs<TrptBarCodeCompositeView>(QStringLiteral("Composite1"))->Parts();
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < before.size(); ++i) {
                const report::ReportComponent &was = before[i]->Component(), &is = after[i]->Component();
                // Exact comparison on purpose, unlike the tolerant one in the previous test: a
                // height such as 10 mm is not a whole number of units, and a value rounded on its
                // way through the template would show up here.
                EXPECT_EQ(is.height, was.height) << i;
                EXPECT_EQ(is.top, was.top) << i;
                EXPECT_EQ(is.width, was.width) << i;
                EXPECT_EQ(is.left, was.left) << i;
            }
            EXPECT_EQ(loaded.SaveToData().toStdString(), saved.toStdString());
        }
    }
}

} // namespace

// A part without vsPrint is shown in the preview and left out of what is printed (the PDF).
TEST_F(CompositeTest, APartShownOnlyInThePreviewIsNotPrinted)
{
    // The row only serves to produce one label. Its values are not used, since both parts get
    // fixed texts below.
    TrptBarCodeCompositeView *composite =
        MakeComposite({{QStringLiteral("4006381333931"), QStringLiteral("12")}});
    composite->SetBarCount(0);
    TrptBarCodeInternalView *shown = composite->AddLinearBarcode(bcCode128);
    TrptBarCodeInternalView *previewOnly = composite->AddLinearBarcode(bcCode128);
    shown->SetText(QStringLiteral("PRINTED"));
    previewOnly->SetText(QStringLiteral("SCREEN"));
    // The dotted name reaches a single flag inside the visibility setting, so the preview flag
    // keeps its value, as the last check confirms.
    report::FindProperty(previewOnly->Properties(), QStringLiteral("Visibility.vsPrint"))->SetValue(false);
    ASSERT_TRUE(report.PrepareReport());

    std::vector<std::string> previewTexts;
    for (const testsupport::DecodedSymbol &symbol :
         testsupport::DecodeAll(report::RenderPageImage(report, 0, 300)))
        previewTexts.push_back(symbol.text);
    // Sorted so that the comparison does not depend on the order in which the decoder finds the
    // symbols.
    std::sort(previewTexts.begin(), previewTexts.end());
    EXPECT_EQ(previewTexts, (std::vector<std::string>{"PRINTED", "SCREEN"}));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Pdf, pdf), QString());
    const std::vector<QImage> pages = testsupport::PdfPageImages(pdf, 300);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<testsupport::DecodedSymbol> printed = testsupport::DecodeAll(pages[0]);
    // Exactly one symbol in the PDF proves that the second part is missing there, while the image
    // of the same prepared page showed both.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].text, "PRINTED");

    // The setting is kept by the template.
    const QByteArray saved = report.SaveToData();
    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromData(saved));
    const auto parts = loaded.FindObjectAs<TrptBarCodeCompositeView>(QStringLiteral("Composite1"))->Parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(parts[0]->Visibility().print);
    EXPECT_FALSE(parts[1]->Visibility().print);
    EXPECT_TRUE(parts[1]->Visibility().preview);
}
