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
#include <cmath>

#include <gtest/gtest.h>

namespace
{

// The shipped sample template printed with realistic products, read back from the PDF at 300 dpi: on every
// label the EAN-13 symbol reads back the product's barcode, and the product's name, however long, stays
// inside its object in whole lines (a name longer than the object ends in "…"), never cut through its
// characters at the object's edges.
TEST(SampleLabelLayout, EveryLabelReadsItsBarcodeAndKeepsItsNameInside)
{
    testsupport::EnsureGuiApplication();
    barcode::RegisterBarcodeObjects();
    report::Report report;
    ASSERT_TRUE(report.LoadFromFile(qEnvironmentVariable("VORLA_SOURCE_DIR") +
                                    QStringLiteral("/data/Print_bak/Sample_barcode.lbt")));
    const struct {
        QString barcode;
        QString name;
    } products[] = {
        {QStringLiteral("6901234567892"), QStringLiteral("苹果")},
        {QStringLiteral("5901234123457"),
         QStringLiteral("特级有机高山云雾绿茶礼盒装明前头采手工炒制单芽特选浓香型春茶二百五十克精品礼包装")},
        {QStringLiteral("9780201379624"), QString(200, QChar(0x96FE))}, // the longest name a product takes
        {QStringLiteral("6923450657713"),
         QStringLiteral("Organic-Mountain-Cloud-Mist-Green-Tea-Gift-Box-250g")},
        {QStringLiteral("4712345678900"),
         QStringLiteral("Green tea, hand-rolled, first spring picking, 250 g tin")},
    };
    auto rows = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价"),
                    QStringLiteral("条码")});
    for (const auto &product : products)
        rows->AppendRow({QStringLiteral("P000001"), product.name, 12.5, product.barcode});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), rows));
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Pdf, pdf), QString());
    const std::vector<QImage> pages = testsupport::PdfPageImages(pdf, 300);
    ASSERT_EQ(pages.size(), std::size(products));

    const report::ReportComponent *name = report.FindObject(QStringLiteral("Memo1"));
    ASSERT_NE(name, nullptr);
    const double scale = 300 / 96.0;
    const QRect box(QPoint(static_cast<int>(std::ceil(name->left * scale)),
                           static_cast<int>(std::ceil(name->top * scale))),
                    QPoint(static_cast<int>((name->left + name->width) * scale) - 1,
                           static_cast<int>((name->top + name->height) * scale) - 1));
    for (size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(products[page].name.toStdString());
        std::vector<std::string> read;
        for (const testsupport::DecodedSymbol &symbol : testsupport::DecodeAll(pages[page]))
            read.push_back(symbol.format + " " + symbol.text);
        EXPECT_EQ(read, std::vector<std::string>{"EAN-13 " + products[page].barcode.toStdString()});
        const auto inked = [&](const QRect &area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(pages[page].pixel(x, y)) < 160)
                        return true;
            return false;
        };
        EXPECT_TRUE(inked(box));
        EXPECT_FALSE(inked(QRect(box.left(), box.bottom() - 2, box.width(), 3))); // the bottom edge
        EXPECT_FALSE(inked(QRect(box.right() - 2, box.top(), 3, box.height())));  // the right edge
    }
}

// A zoom that would make a symbol larger than any label is refused at loading, not drawn off the label.
TEST(SampleLabelLayout, AHugeBarcodeZoomIsRefusedAndLogged)
{
    barcode::RegisterBarcodeObjects();
    QFile file(qEnvironmentVariable("VORLA_SOURCE_DIR") +
               QStringLiteral("/data/Print_bak/Sample_barcode.lbt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sample = file.readAll();
    QByteArray data = sample;
    const qsizetype at = data.indexOf("<TrptBarCodeView");
    const qsizetype zoom = data.indexOf(" Zoom=\"2\"", at);
    ASSERT_GT(zoom, at);
    ASSERT_LT(zoom, data.indexOf('>', at));
    ASSERT_GT(data.indexOf(" AutoSize=\"1\"", at), at); // sized by the zoom
    data.replace(zoom, 9, " Zoom=\"1e9\"");
    QStringList log;
    report::Report report;
    report.SetErrorLogger([&](const QString &, const QString &message) { log << message; });
    EXPECT_FALSE(report.LoadFromData(data));
    EXPECT_EQ(log.size(), 1);
}

} // namespace
