// Printing labels through CUPS as the program does on a shop's computer: a cupsd of the test's own on a
// private socket, a raw queue whose device is a socket listener of the test, the queue named as the
// template's printer. The job the listener receives must hold the labels: one page per label of the
// stock's size, the barcodes decoding to the product codes in order.

#include "printing/forms/GoodsLabelPrinting.h"

#include "DatabaseRows.h"
#include "PrintFormsFixture.h"
#include "PrivateCups.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace printingtest
{
namespace
{

const QString queueName = QStringLiteral("VorlaLabels");

class CupsPrintTest : public ::testing::Test, public PrintFormsFixture
{
};

TEST_F(CupsPrintTest, LabelsPrintOnTheTemplatesQueueWithoutADialog)
{
    const QString cupsd = FindTool(QStringLiteral("cupsd"));
    ASSERT_FALSE(cupsd.isEmpty()) << "cupsd is missing: scripts/install-deps.sh installs Debian's cups";
    PrivateCups cups;
    const QString startError = cups.Start(cupsd);
    if (!startError.isEmpty())
        GTEST_SKIP() << "the test's own cupsd could not run here: " << startError.toStdString();
    // Before the first use of the print system in this process: Qt's CUPS support asks this scheduler.
    qputenv("CUPS_SERVER", cups.SocketPath().toUtf8());
    JobListener printer;
    ASSERT_EQ(cups.AddQueue(queueName, printer, {QStringLiteral("-m"), QStringLiteral("raw")}), QString());

    AddThreeProductsAndTheShelfStyle();
    // The style's template names the queue as its printer.
    QFile style(PrintPath(QStringLiteral("aa_barcode1.lbt")));
    ASSERT_TRUE(style.open(QIODevice::ReadWrite));
    QByteArray text = style.readAll().replace("printer=\"\"", "printer=\"" + queueName.toUtf8() + '"');
    style.resize(0);
    style.write(text);
    style.close();

    QWidget form;
    form.show();
    std::optional<printing::GoodsLabelPrintResult> result;
    ASSERT_TRUE(printing::PrintSelectedGoods(&form, {{3, 2, 1}, 1, {}, {}},
                                             [&](const printing::GoodsLabelPrintResult &r) { result = r; }));
    ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
    ASSERT_TRUE(result->outcome.ok) << result->outcome.error.toStdString();
    EXPECT_TRUE(result->delivered);
    ASSERT_TRUE(WaitFor([&] { return !printer.Jobs().isEmpty(); }, 60000))
        << cups.ReadFile(QStringLiteral("log/error_log")).toStdString();

    ASSERT_TRUE(printer.Jobs().first().startsWith("%PDF")) << printer.Jobs().first().left(64).toStdString();
    const QString job = folder.filePath(QStringLiteral("job.pdf"));
    QFile jobFile(job);
    ASSERT_TRUE(jobFile.open(QIODevice::WriteOnly));
    jobFile.write(printer.Jobs().first());
    jobFile.close();
    EXPECT_EQ(PageBarcodes(job),
              QStringList({"5901234123457", "6901234567892", "6901234567892", "6901234567892"}));
    const std::vector<QImage> pages = testsupport::PdfPageImages(job, 254);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_NEAR(pages[0].width(), 600, 3); // the 60 x 40 mm label stock
    EXPECT_NEAR(pages[0].height(), 400, 3);
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select goodsid,printqty from aa_goods order by goodsid")),
              QStringList({"1|1", "2|1", "3|1"}));
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log"), QStringLiteral("logflag=0")), 3);
}

} // namespace
} // namespace printingtest
