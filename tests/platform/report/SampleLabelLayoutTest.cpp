#include "BarcodeDecoder.h"
#include "GuiApplication.h"
#include "LabelReports.h"

#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TableDataSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

// The shipped sample template printed with realistic product codes, read back from the PDF at 300 dpi: on
// every label both the Code 128 and the QR symbol read back the code, so neither runs into the other or
// off the label. A product code may hold 50 characters: the Code 128 of such a code has bars of 0.1 mm
// on a 60 mm label, which no label printer prints; its QR symbol still reads.
TEST(SampleLabelLayout, EveryBarcodeOfThePrintedLabelsDecodes)
{
    testsupport::EnsureGuiApplication();
    barcode::RegisterBarcodeObjects();
    report::Report report;
    ASSERT_TRUE(report.LoadFromFile(qEnvironmentVariable("VORLA_SOURCE_DIR") +
                                    QStringLiteral("/data/Print_bak/Sample_barcode.lbt")));
    const QStringList codes{
        QStringLiteral("P000001"),
        QStringLiteral("6901234567892"),
        QStringLiteral("Hello World"),
        QStringLiteral("SN2024-000001"),
        QStringLiteral("123456789012345678"),
        QStringLiteral("AbCdEfGhIjKlMnO"),
        QStringLiteral("GOODS-2024-A-00017"),
        QStringLiteral("mixedCase-Code_0042xY"),
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"),
        QStringLiteral("Batch-2024-12-17-Line3-000123"),
    };
    const QString longest = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMN");
    auto products = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价")});
    for (const QString &code : codes + QStringList{longest})
        products->AppendRow({code, QStringLiteral("苹果"), 12.5});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), products));
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Pdf, pdf), QString());

    const std::vector<QImage> pages = testsupport::PdfPageImages(pdf, 300);
    ASSERT_EQ(pages.size(), static_cast<size_t>(codes.size() + 1));
    const auto formatsReading = [&](size_t page, const QString &code) {
        std::vector<std::string> found;
        for (const testsupport::DecodedSymbol &symbol : testsupport::DecodeAll(pages[page]))
            if (symbol.text == code.toStdString())
                found.push_back(symbol.format);
        std::sort(found.begin(), found.end());
        return found;
    };
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(formatsReading(size_t(i), codes[i]), (std::vector<std::string>{"Code128", "QRCode"}))
            << codes[i].toStdString();
    const std::vector<std::string> longestRead = formatsReading(pages.size() - 1, longest);
    EXPECT_NE(std::find(longestRead.begin(), longestRead.end(), "QRCode"), longestRead.end());
}

// A zoom that would make a symbol larger than any label is refused at loading, not drawn off the label.
TEST(SampleLabelLayout, AHugeBarcodeZoomIsRefusedAndLogged)
{
    barcode::RegisterBarcodeObjects();
    QFile file(qEnvironmentVariable("VORLA_SOURCE_DIR") +
               QStringLiteral("/data/Print_bak/Sample_barcode.lbt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sample = file.readAll();
    for (const char *object : {"TrptBarCodeView", "TrptBarcode2DView"}) {
        QByteArray data = sample;
        const qsizetype at = data.indexOf(QByteArray("<") + object);
        const qsizetype zoom = data.indexOf(" Zoom=\"1\"", at);
        ASSERT_GT(zoom, at);
        data.replace(zoom, 9, " Zoom=\"1e9\"");
        const qsizetype fixedSize = data.indexOf(" AutoSize=\"0\"", at);
        if (fixedSize > at && fixedSize < data.indexOf('>', at))
            data.replace(fixedSize, 13, " AutoSize=\"1\""); // sized by the zoom
        QStringList log;
        report::Report report;
        report.SetErrorLogger([&](const QString &, const QString &message) { log << message; });
        EXPECT_FALSE(report.LoadFromData(data)) << object;
        EXPECT_EQ(log.size(), 1) << object;
    }
}

} // namespace
