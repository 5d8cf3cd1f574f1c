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

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The sample template the program ships in Print_bak: a 60 x 40 mm product label.
TEST(SampleTemplate, PrintsEachProductWithReadableBarcodes)
{
    testsupport::EnsureGuiApplication();
    barcode::RegisterBarcodeObjects();
    report::Report report;
    QString logged;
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
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价")});
    const QStringList codes{QStringLiteral("P000123"), QStringLiteral("6901234567892"),
                            QStringLiteral("A-77")};
    products->AppendRow({codes[0], QStringLiteral("苹果汁 1L"), 12.5});
    products->AppendRow({codes[1], QStringLiteral("绿茶"), 3});
    products->AppendRow({codes[2], QStringLiteral("毛巾"), 19.9});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), products));
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().PageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
    ASSERT_EQ(report::ExportToPdf(report, pdf), QString());
    const std::vector<QImage> pages = testsupport::PdfPageImages(pdf, 300);
    ASSERT_EQ(pages.size(), 3u);
    const QString text = QString::fromUtf8(
        testsupport::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).standardOutput);
    for (const QString &expected :
         {QStringLiteral("苹果汁 1L"), QStringLiteral("编号：P000123"), QStringLiteral("￥12.50"),
          QStringLiteral("￥3.00"), QStringLiteral("￥19.90")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    for (int page = 0; page < 3; ++page) {
        for (const QImage &printed :
             {report::RenderPageImage(report, page, 300), pages[static_cast<size_t>(page)]}) {
            std::map<std::string, std::string> read;
            for (const testsupport::DecodedSymbol &symbol : testsupport::DecodeAll(printed))
                read[symbol.format] = symbol.text;
            EXPECT_EQ(read["Code128"], codes[page].toStdString()) << page;
            EXPECT_EQ(read["QRCode"], codes[page].toStdString()) << page;
        }
    }
}

} // namespace
