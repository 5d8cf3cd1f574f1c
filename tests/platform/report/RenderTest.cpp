/*
 * Draws label sheets to PDF, to images and through QPrinter, then reads the output back to see
 * where words and ink ended up. The RenderTest fixture prepares 50 labels on three pages before
 * its test bodies run; PDF checks go through command line tools, image checks through the
 * brightness of pixels. Painting text needs the GUI application to exist first, so both the suite
 * setup and the separate memo test ask for it. The tools pdftotext, pdfinfo and pdffonts must be
 * on the path.
 */
#include "GuiApplication.h"
#include "LabelFixture.h"
#include "LabelReports.h"

#include "platform/report/Band.h"
#include "platform/report/MemoView.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/RowScope.h"
#include "platform/report/print/ReportPrinter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{

constexpr double PointsPerMm = 72.0 / 25.4;

QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start, runs over 30 seconds or exits with an error gives an empty string,
    // the same as a tool that prints nothing.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Word {
    int page;
    double x;
    double y;
};

// Every word of a PDF with its page and top-left corner in points, read by pdftotext.
std::multimap<QString, Word> PdfWords(const QString &pdf)
{
    const QString html =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // A multimap keeps repeated words, so a check with count() notices a label printed twice.
    std::multimap<QString, Word> words;
    static const QRegularExpression pagePattern(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    int page = 0;
    for (auto it = pagePattern.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.emplace(match.captured(3),
                      Word{page, match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return words;
}

class RenderTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { testsupport::EnsureGuiApplication(); }

    void SetUp() override
    {
        // An ASSERT that fails here also keeps the test body from running, so the tests can rely
        // on a valid directory and a prepared report.
        ASSERT_TRUE(dir.isValid());
        reporttest::MakeLabelSheet(report);
        report.AddDataset(
            std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), reporttest::MakeProducts(50)));
        ASSERT_TRUE(report.PrepareReport());
    }

    // Checks that label n (0-based) of the 50 sits in its cell on its page of the PDF.
    static void ExpectLabelsInTheirCells(const std::multimap<QString, Word> &words)
    {
        // Label n = 25 is P0026 on page 25 / 21 + 1 = 2, in slot 4: second column, second line.
        // Its cell starts 75 mm or 212.6 points from the left and 48.5 mm or 137.5 points from the
        // top.
        for (int n = 0; n < 50; ++n) {
            const QString code = QStringLiteral("P%1").arg(n + 1, 4, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("产品%1").arg(n + 1, 2, 10, QLatin1Char('0'));
            for (const QString &text : {code, name}) {
                // The assert comes before find, whose iterator must not be read when the word is
                // absent.
                ASSERT_EQ(words.count(text), 1u) << text.toStdString();
                const Word &word = words.find(text)->second;
                const int slot = n % 21;
                const double cellLeft =
                    (reporttest::MarginLeftMm + (slot % 3) * reporttest::LabelWidthMm) * PointsPerMm;
                const double cellTop =
                    (reporttest::MarginTopMm + (slot / 3) * reporttest::LabelHeightMm) * PointsPerMm;
                EXPECT_EQ(word.page, n / 21 + 1) << text.toStdString();
                EXPECT_GT(word.x, cellLeft) << text.toStdString();
                EXPECT_LT(word.x, cellLeft + reporttest::LabelWidthMm * PointsPerMm) << text.toStdString();
                EXPECT_GT(word.y, cellTop) << text.toStdString();
                EXPECT_LT(word.y, cellTop + reporttest::LabelHeightMm * PointsPerMm) << text.toStdString();
            }
        }
    }

    QTemporaryDir dir;
    report::Report report;
};

TEST_F(RenderTest, PdfHoldsEveryLabelInItsCellWithAnEmbeddedCjkFont)
{
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_EQ(report::ExportToPdf(report, pdf), QString());
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // A4 is 595.28 x 841.89 points; the pattern takes the height cut off or rounded.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))));
    ExpectLabelsInTheirCells(PdfWords(pdf));

    // pdffonts: name type encoding emb sub uni; the CJK font must be embedded.
    const QString fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
    // One embedded CJK font is enough. The pattern is tied to the end of the line, so the yes it
    // needs stands in the emb column; sub and uni may hold either value.
    bool embeddedCjk = false;
    for (const QString &line : fonts.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("NotoSansCJK")) || line.contains(QLatin1String("Noto Sans CJK")))
            embeddedCjk = embeddedCjk || line.contains(QRegularExpression(QStringLiteral(
                                             "\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")));
    EXPECT_TRUE(embeddedCjk) << fonts.toStdString();
}

TEST_F(RenderTest, ImagesShowLabelsOnlyWhereTheyAre)
{
    constexpr double dpi = 96;
    auto cellInk = [&](const QImage &image, int slot) {
        // Dark pixels inside the cell's text area (left part of the label, clear of the frame).
        const double unitsToPixels = dpi / report::UnitsPerInch;
        const double left =
            report::MmToUnits(reporttest::MarginLeftMm + (slot % 3) * reporttest::LabelWidthMm);
        const double top =
            report::MmToUnits(reporttest::MarginTopMm + (slot / 3) * reporttest::LabelHeightMm);
        int dark = 0;
        // Samples 10 to 80 units down and 10 to 150 across: inside the frame, which lies 2 units
        // in, and over both memos, at 10 to 40 and 50 to 80. At 96 dpi a unit is one pixel.
        for (double y = top + 10; y < top + 80; y += 1)
            for (double x = left + 10; x < left + 150; x += 1)
                if (qGray(image.pixel(int(x * unitsToPixels), int(y * unitsToPixels))) < 128)
                    ++dark;
        return dark;
    };
    const QImage first = report::RenderPageImage(report, 0, dpi);
    const QImage last = report::RenderPageImage(report, 2, dpi);
    ASSERT_EQ(first.size(), QSize(794, 1123));
    for (int slot = 0; slot < 21; ++slot) {
        EXPECT_GT(cellInk(first, slot), 50) << slot;
        // The last page holds rows 42 to 49, so slots 0 to 7 carry labels and the other 13 must
        // stay blank.
        if (slot < 8)
            EXPECT_GT(cellInk(last, slot), 50) << slot;
        else
            EXPECT_EQ(cellInk(last, slot), 0) << slot;
    }
    EXPECT_TRUE(report::RenderPageImage(report, 3).isNull());

    // The same label drawn twice gives the same pixels; another row gives other pixels.
    const QImage again = report::RenderPageImage(report, 0, dpi);
    EXPECT_EQ(first, again);
    // The 300 x 200 corner covers the first cell: P0001 on one page, P0043 on the other.
    EXPECT_NE(first.copy(0, 0, 300, 200), last.copy(0, 0, 300, 200));
}

TEST_F(RenderTest, AWorkerThreadPreparesAndPaintsTheSameLabels)
{
    const QImage onUiThread = report::RenderPageImage(report, 1);
    QImage onWorker;
    std::thread worker([&] {
        // The thread builds a report of its own and shares none with the test. Its result goes
        // into onWorker, which is read after join, so no lock is needed.
        report::Report own;
        reporttest::MakeLabelSheet(own);
        own.AddDataset(
            std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), reporttest::MakeProducts(50)));
        if (own.PrepareReport())
            onWorker = report::RenderPageImage(own, 1);
    });
    worker.join();
    ASSERT_FALSE(onWorker.isNull());
    EXPECT_EQ(onWorker, onUiThread);
}

TEST_F(RenderTest, PrintingWithoutDialogReachesThePrinter)
{
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // With the PDF format and a file name the printer writes a file, so the print path runs
    // without a device.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    report.printOptions.copies = 1;
    ASSERT_EQ(report::PrintReport(report, printer).error, QString());
    ExpectLabelsInTheirCells(PdfWords(pdf));

    // The template's printer when it exists, else the default one; with no default (a build machine may
    // have none) the template's all the same, so that the print system says why it cannot print there.
    report.printOptions.printer = QStringLiteral("没有这台打印机");
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    EXPECT_EQ(report::ChoosePrinterName(report),
              defaultPrinter.isEmpty() ? report.printOptions.printer : defaultPrinter);
}

TEST_F(RenderTest, MissingTemplatePrintsNothingAndRaisesNothing)
{
    // SetUp has already prepared 50 labels. After loading a file that is not there, the report
    // must hold no pages from that run, and preparing it still succeeds.
    report.LoadFromFile(dir.filePath(QStringLiteral("aa_barcode404.lbt")));
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_TRUE(report.Prepared().IsEmpty());
    EXPECT_EQ(report::PrintReport(report).error, QString()); // no printer is asked for
    EXPECT_TRUE(report::RenderPageImage(report, 0).isNull());
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    EXPECT_EQ(report::ExportToPdf(report, pdf), QString());
    EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).trimmed().isEmpty());
}

TEST_F(RenderTest, ExpressionFailuresShowInTheLabelAndDoNotStopThePrint)
{
    // Memo2 is the code memo, so the product name stays intact for the last check. The text
    // changes after SetUp prepared the report and no new run follows: memo texts are expanded when
    // a page is painted.
    auto *memo = report.FindObjectAs<report::MemoView>(QStringLiteral("Memo2"));
    memo->text = QStringLiteral("[Missing字段]");
    report::RowScope scope(report);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Painted directly once to get at the scope, which keeps the first failure; the export below
    // reports no error for it.
    report::PaintPage(painter, report, 0, 96, scope);
    painter.end();
    EXPECT_TRUE(scope.FirstError().contains(QStringLiteral("Missing字段")));
    const QString pdf = dir.filePath(QStringLiteral("errors.pdf"));
    ASSERT_EQ(report::ExportToPdf(report, pdf), QString());
    EXPECT_EQ(PdfWords(pdf).count(QStringLiteral("产品50")), 1u);
}

// A wrapped text taller than its object shows the lines that fit whole, the last one ending in "…": a
// line cut through its characters at the object's lower edge would read as another text.
TEST(MemoFitting, AWrappedTextTallerThanItsObjectShowsWholeLinesOnly)
{
    testsupport::EnsureGuiApplication();
    constexpr double Dpi = 300;
    for (const double lines : {1.5, 2.5, 3.6}) {
        SCOPED_TRACE(lines);
        report::Report report;
        // At 9 points a character is 12 units wide, so about 12 fit across the memo's 150 units
        // and the 120 characters need some 10 lines, well over the 3.6 of the tallest memo.
        report::Band *band = testsupport::MakeSingleLabelReport(report, 60, 40, {QStringLiteral("名称")},
                                                                {{QString(120, QChar(0x96FE))}});
        auto memo = std::make_unique<report::MemoView>();
        memo->name = QStringLiteral("Memo1");
        memo->text = QStringLiteral("[名称]");
        memo->font.family = QStringLiteral("Noto Sans CJK SC");
        memo->font.size = 9;
        const double spacing = QFontMetricsF(memo->font.ToQFont(96)).lineSpacing();
        memo->left = 10;
        memo->top = 10;
        memo->width = 150;
        memo->height = lines * spacing + 2 * report::MemoView::GapY;
        // Copied out here because AddChild takes the memo over and the pointer is empty after the
        // move.
        const QRectF box(memo->left, memo->top, memo->width, memo->height);
        band->AddChild(std::move(memo));
        ASSERT_TRUE(report.PrepareReport());
        const QImage label = report::RenderPageImage(report, 0, Dpi);
        const double scale = Dpi / 96;
        // Takes heights in units from the top of the label and scales them to 300 dpi, 3.125
        // pixels a unit. The limit of 160 also counts a middling grey as ink, so the soft edge of
        // a cut character shows.
        const auto inkedRows = [&](double from, double to) {
            for (int y = static_cast<int>(from * scale); y < static_cast<int>(to * scale); ++y)
                for (int x = static_cast<int>(box.left() * scale); x < static_cast<int>(box.right() * scale);
                     ++x)
                    if (qGray(label.pixel(x, y)) < 160)
                        return true;
            return false;
        };
        // With 2.5 lines the text may reach 2 line heights below the upper gap; the spare half
        // line, the lower gap and 20 units under the object must stay blank.
        const double wholeLines = std::floor(lines) * spacing + report::MemoView::GapY;
        EXPECT_TRUE(inkedRows(box.top(), box.top() + wholeLines));
        EXPECT_FALSE(inkedRows(box.top() + wholeLines, box.bottom() + 20)); // nothing of a cut line
    }
}

} // namespace
