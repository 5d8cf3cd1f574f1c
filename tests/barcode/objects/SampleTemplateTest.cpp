/*
 * Loads the shipped label template, prints three products with it and checks the result as a
 * customer's scanner and eye would get it. The pages are produced twice, by direct rendering and
 * through a PDF, and barcodes are decoded from both, while the wording is taken from the PDF with
 * the pdftotext tool. The test finds the template through the VORLA_SOURCE_DIR environment
 * variable.
 */
#include "BarcodeDecoder.h"
#include "GuiApplication.h"
#include "ToolRunner.h"

#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/UnknownView.h"

#include "LabelReports.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The sample template the program ships in Print_bak: a 60 x 40 mm product label with the product's
// barcode as an EAN-13 symbol.
TEST(SampleTemplate, PrintsEachProductWithReadableBarcodes)
{
    testsupport::EnsureGuiApplication();
    // Must come before loading, so that the barcode classes named in the template can be created
    // rather than ending up as UnknownView objects.
    barcode::RegisterBarcodeObjects();
    report::Report report;
    QString logged;
    // Installed before loading so that messages raised while the file is read are caught; the last
    // one is kept.
    report.SetErrorLogger([&](const QString &, const QString &message) { logged = message; });
    ASSERT_TRUE(report.LoadFromFile(qEnvironmentVariable("VORLA_SOURCE_DIR") +
                                    QStringLiteral("/data/Print_bak/Sample_barcode.lbt")));
    EXPECT_EQ(logged, QString());
    for (report::ReportComponent *object : report.AllObjects())
        EXPECT_EQ(dynamic_cast<report::UnknownView *>(object), nullptr) << object->ClassName().toStdString();
    ASSERT_EQ(report.Pages().size(), 1u);
    EXPECT_EQ(report.Pages().front()->paperWidth, 60);
    EXPECT_EQ(report.Pages().front()->paperHeight, 40);
    ASSERT_NE(report.FindObject(QStringLiteral("Title")), nullptr); // the print engine puts the company here

    auto products = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价"),
                    QStringLiteral("条码")});
    // A product with a 40-character name, and one without a barcode.
    const QString longName =
        QStringLiteral("特级有机高山云雾绿茶礼盒装明前头采手工炒制单芽特选浓香型春茶二百五十克精品礼包装");
    // Guards the literal itself: the check for long names below means little if the text is edited
    // to be shorter.
    ASSERT_EQ(longName.size(), 40);
    const QStringList barcodes{QStringLiteral("6901234567892"), QStringLiteral("4006381333931"), QString()};
    products->AppendRow({QStringLiteral("P000123"), QStringLiteral("苹果汁 1L"), 12.5, barcodes[0]});
    products->AppendRow({QStringLiteral("P000124"), longName, 3, barcodes[1]});
    products->AppendRow({QStringLiteral("A-77"), QStringLiteral("毛巾"), 19.9, barcodes[2]});
    // The data must be in place before PrepareReport, which then makes one page for each of the
    // three rows.
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), products));
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().PageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
    ASSERT_EQ(report::ExportToPdf(report, pdf), QString());
    const std::vector<QImage> pages = testsupport::PdfPageImages(pdf, 300);
    ASSERT_EQ(pages.size(), 3u);
    QString text = QString::fromUtf8(
        testsupport::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).standardOutput);
    // Line wrapping and spacing in the extracted text are layout details. With whitespace removed,
    // the 40-character name matches even when it wraps, and 苹果汁 1L is looked up as 苹果汁1L.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString &expected :
         {QStringLiteral("苹果汁1L"), QStringLiteral("编号：P000123"), QStringLiteral("￥12.50"),
          QStringLiteral("￥3.00"), QStringLiteral("￥19.90"), QStringLiteral("品名：") + longName})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    for (int page = 0; page < 3; ++page) {
        for (const QImage &printed :
             {report::RenderPageImage(report, page, 300), pages[static_cast<size_t>(page)]}) {
            std::vector<std::string> read;
            for (const testsupport::DecodedSymbol &symbol : testsupport::DecodeAll(printed))
                read.push_back(symbol.format + " " + symbol.text);
            // The product's barcode as an EAN-13 symbol; none at all for a product without one.
            const std::vector<std::string> expected =
                barcodes[page].isEmpty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{"EAN-13 " + barcodes[page].toStdString()};
            // Comparing whole lists also checks the count: a second symbol, or one on the page
            // without a barcode, fails.
            EXPECT_EQ(read, expected) << page;
        }
    }
}

} // namespace
