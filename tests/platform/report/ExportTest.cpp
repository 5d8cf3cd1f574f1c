/*
 * Exports label reports to files and reads these back with separate tools, among them pdfinfo,
 * pdftotext, file, Python's zipfile and Qt's image readers. The fixture prepares a report of 25
 * products on two pages; a test that swaps the dataset has to call PrepareReport again before it
 * exports or prints. ExportReport returns an empty string on success and the error text otherwise,
 * hence the comparisons with QString(). The barcode and GIF tests do without the fixture and build
 * their own report or picture.
 */
#include "BarcodeDecoder.h"
#include "GuiApplication.h"
#include "LabelFixture.h"
#include "LabelReports.h"
#include "SheetReadBack.h"
#include "ToolRunner.h"

#include "barcode/objects/BarCodeView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Band.h"
#include "platform/report/Expression.h"
#include "platform/report/GifFile.h"
#include "platform/report/ReportExport.h"
#include "platform/report/print/ReportPrinter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Gives the tool's standard output, or an empty string when it exits with an error. An empty
// string also satisfies a check that some text is absent, so such a check needs one for present
// text beside it.
QString Tool(const QString &program, const QStringList &arguments)
{
    const testsupport::ToolResult result = testsupport::RunTool(program, arguments);
    return result.exitCode == 0 ? QString::fromUtf8(result.standardOutput) : QString();
}

// Rows that cannot be read, as when the database goes away under a print.
class UnreadableRows : public report::DataSource
{
  public:
    QStringList FieldNames() const override
    {
        return {QStringLiteral("产品编号"), QStringLiteral("产品名称")};
    }
    // The count can be had although the values cannot, so PrepareReport still succeeds and the
    // failure is left for the export or print to report.
    int RowCount() const override { return 3; }
    QVariant Value(int, int) const override
    {
        // Kept as well as thrown: ReadFailure can still tell the reason after the exception has
        // been caught, until ReleaseReading clears it.
        failure_ = QStringLiteral("读取失败");
        throw report::ExpressionError(failure_);
    }
    void SetIndexFieldNames(const QString &) override {}
    QString IndexFieldNames() const override { return {}; }
    void ReleaseReading() override { failure_.clear(); }
    QString ReadFailure() const override { return failure_; }

  private:
    // Mutable because Value is const and has to record the failure.
    mutable QString failure_;
};

class ExportTest : public ::testing::Test
{
  protected:
    // Runs once before the fixture's first test, since drawing text with Qt needs a
    // QGuiApplication.
    static void SetUpTestSuite() { testsupport::EnsureGuiApplication(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // usable folder and a prepared report.
        ASSERT_TRUE(dir.isValid());
        reporttest::MakeLabelSheet(report);
        report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"),
                                                            reporttest::MakeProducts(rows)));
        ASSERT_TRUE(report.PrepareReport());
    }

    int rows = 25; // two pages of 21 labels
    QTemporaryDir dir;
    report::Report report;
};

TEST_F(ExportTest, PdfCarriesTheDocumentInformationQtCanWrite)
{
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Pdf, pdf), QString());
    const QString info = Tool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+导出PDF\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+VLQ\\n"))))
        << info.toStdString();
    // The newline in the pattern fixes the end of the number; without it, a count of 20 pages
    // would match as well.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    // Author, subject and producer travel in the XMP metadata.
    const QString xmp = Tool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    EXPECT_TRUE(xmp.contains(QLatin1String("<pdf:Producer>VLQ</pdf:Producer>"))) << xmp.toStdString();
    EXPECT_TRUE(xmp.contains(QLatin1String("<rdf:li>VLQ</rdf:li></rdf:Seq></dc:creator>")));
    EXPECT_TRUE(xmp.contains(QStringLiteral("导出PDF</rdf:li></rdf:Alt></dc:description>")));
}

TEST_F(ExportTest, PicturesAreOneFilePerPageOfTheRightTypeAndSize)
{
    struct Case {
        report::ExportFormat format;
        const char *fileType; // what file(1) says
    };
    const Case cases[] = {
        {report::ExportFormat::Png, "PNG image data, 827 x 1170"},
        {report::ExportFormat::Jpeg, "JPEG image data"},
        {report::ExportFormat::Bmp, "PC bitmap"},
        {report::ExportFormat::Tiff, "TIFF image data"},
        {report::ExportFormat::Gif, "GIF image data, version 87a, 827 x 1170"},
    };
    report::ExportSettings settings;
    settings.imageDpi = 100;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("page.") + report::ExportExtension(c.format));
        QStringList written;
        ASSERT_EQ(report::ExportReport(report, c.format, path, settings, {}, &written), QString());
        // With two pages the given path serves just as the base for the page files' names, so
        // nothing may appear under the path itself.
        ASSERT_EQ(written, report::ImageFileNames(path, 2));
        EXPECT_FALSE(QFile::exists(path));
        for (const QString &file : written) {
            const QString type = Tool(QStringLiteral("file"), {QStringLiteral("-b"), file});
            EXPECT_TRUE(type.startsWith(QLatin1String(c.fileType))) << type.toStdString();
            QImageReader reader(file);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << file.toStdString();
            // 210 / 25.4 * 100 = 826.8 and 297 / 25.4 * 100 = 1169.3, both rounded up to whole
            // pixels.
            EXPECT_EQ(image.size(), QSize(827, 1170)); // A4 at 100 dpi
            // The first label's frame corner is dark in every format, the paper's corner is white.
            const QPoint frameCorner(static_cast<int>((reporttest::MarginLeftMm / 25.4 + 2.5 / 96) * 100),
                                     static_cast<int>((reporttest::MarginTopMm / 25.4 + 2.5 / 96) * 100));
            // The limits of 100 and 240 leave room for smoothed edges and for JPEG, which does not
            // keep pixels exactly.
            EXPECT_LT(qGray(image.pixel(frameCorner)), 100) << file.toStdString();
            EXPECT_GT(qGray(image.pixel(5, 5)), 240) << file.toStdString();
        }
    }
    // JPEG at quality 100: the white paper stays white to the last bit.
    QImage jpeg(report::ImageFileNames(dir.filePath(QStringLiteral("page.jpg")), 2).first());
    EXPECT_EQ(jpeg.pixel(100, 100), qRgb(255, 255, 255));
}

TEST_F(ExportTest, SpreadsheetsHoldEveryLabelTextInTheCellsOfItsPlace)
{
    for (const report::ExportFormat format : {report::ExportFormat::Xlsx, report::ExportFormat::Xls}) {
        const QString extension = report::ExportExtension(format);
        SCOPED_TRACE(extension.toStdString());
        const QString path = dir.filePath(QStringLiteral("labels.") + extension);
        ASSERT_EQ(report::ExportReport(report, format, path), QString());
        const QString type = Tool(QStringLiteral("file"), {QStringLiteral("-b"), path});
        EXPECT_TRUE(type.contains(format == report::ExportFormat::Xlsx ? QLatin1String("Excel 2007")
                                                                       : QLatin1String("Excel")))
            << type.toStdString();
        // Every text with its row and column; the labels of one sheet row share a row, three columns apart.
        const testsupport::ReadSheet sheet = testsupport::ReadBackSheet(extension, path);
        ASSERT_EQ(sheet.error, QString());
        // Maps each text to its row and column. Equal texts would overwrite one another, so the
        // count below also relies on the names and codes being distinct: 25 of each make 50
        // entries.
        QMap<QString, QPair<int, int>> where;
        for (size_t r = 0; r < sheet.rows.size(); ++r)
            for (size_t c = 0; c < sheet.rows[r].size(); ++c)
                if (sheet.rows[r][c].type == QLatin1String("text"))
                    where.insert(sheet.rows[r][c].value.toString(),
                                 {static_cast<int>(r), static_cast<int>(c)});
        ASSERT_EQ(where.size(), 2 * rows);
        // Builds the same padded texts as the product rows: name(1) is 产品01 and code(1) is 编号
        // P0001. If the padding differed, where[] would quietly add an entry at row 0, column 0.
        const auto name = [](int i) { return QStringLiteral("产品%1").arg(i, 2, 10, QLatin1Char('0')); };
        const auto code = [](int i) { return QStringLiteral("编号 P%1").arg(i, 4, 10, QLatin1Char('0')); };
        EXPECT_EQ(where[name(1)].first, where[name(3)].first);   // same sheet row
        EXPECT_LT(where[name(1)].second, where[name(2)].second); // left to right
        EXPECT_LT(where[name(1)].first, where[code(1)].first);   // name above code
        // 21 labels fill a page, so 21 is the last on the first page and 22 the first on the
        // second. That puts 22 in the same column as label 1.
        EXPECT_LT(where[name(21)].first, where[name(22)].first); // the second page below the first
        EXPECT_EQ(where[name(22)].second, where[name(1)].second);
    }
}

// Exported files get the mode of any file the operator saves: what the umask leaves of 0666.
TEST_F(ExportTest, EveryFormatWritesFilesWithTheUmasksMode)
{
    // 0666 without the bits of 027 is 0640. A file created with a fixed mode such as 0600 or 0644
    // would not match.
    const mode_t saved = ::umask(027);
    report::ExportSettings settings;
    settings.imageDpi = 50;
    for (const report::ExportFormat format : report::AllExportFormats()) {
        QStringList written;
        const QString path = dir.filePath(QStringLiteral("mode.") + report::ExportExtension(format));
        ASSERT_EQ(report::ExportReport(report, format, path, settings, {}, &written), QString());
        // Picture formats write one file per page, so the modes are read from the list of written
        // files and not from path.
        for (const QString &file : written) {
            struct stat info {
            };
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0640u) << file.toStdString();
        }
    }
    ::umask(saved);
}

// A file of the xlsx package, unpacked by Python's zipfile.
QByteArray XlsxPart(const QString &xlsx, const QString &part)
{
    // The two names travel as arguments instead of being pasted into the script, so they need no
    // quoting; after -c, sys.argv[1] is the first of them. A part that is not in the package makes
    // Python exit with an error, which gives an empty array here.
    const testsupport::ToolResult result = testsupport::RunTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
         xlsx, part});
    return result.exitCode == 0 ? result.standardOutput : QByteArray();
}

// Barcodes in the XLSX export cover the place they have on the label, and decode at that size.
TEST(ReportXlsxExport, BarcodePicturesArePlacedAtTheirSize)
{
    testsupport::EnsureGuiApplication();
    barcode::RegisterBarcodeObjects();
    const QStringList codes{QStringLiteral("VORLA-0001"), QStringLiteral("6901234567892"),
                            QStringLiteral("ABC123abc")};
    std::vector<QVariantList> rows;
    for (const QString &code : codes)
        rows.push_back({code});
    report::Report report;
    report::Band *band = testsupport::MakeSingleLabelReport(report, 60, 25, {QStringLiteral("条码")}, rows);
    auto object = std::make_unique<barcode::TrptBarCodeView>();
    object->DesignCreate(barcode::bcCode128);
    object->left = 12;
    object->top = 8;
    object->width = 180;
    object->height = 60;
    object->dataSetName = QStringLiteral("rptDBDataset1");
    object->dataField = QStringLiteral("条码");
    // The band takes over the object and object is null after the move, so the placed size is read
    // through this pointer, which is good for as long as the band lives.
    const report::ReportComponent *placed = band->AddChild(std::move(object));
    ASSERT_TRUE(report.PrepareReport());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.xlsx"));
    ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Xlsx, path), QString());

    // libxlsxwriter anchors each picture with its size in EMU (914400 an inch).
    const QString drawing = QString::fromUtf8(XlsxPart(path, QStringLiteral("xl/drawings/drawing1.xml")));
    const QRegularExpression extent(QStringLiteral("<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/>"));
    // With 96 units to the inch this is 9525 EMU a unit, and the barcode's width of 180 units
    // would be stored as 1714500.
    const double emuPerUnit = 914400.0 / report::UnitsPerInch;
    int pictures = 0;
    for (auto match = extent.globalMatch(drawing); match.hasNext();) {
        const auto found = match.next();
        const double width = found.captured(1).toDouble() / emuPerUnit;
        const double height = found.captured(2).toDouble() / emuPerUnit;
        EXPECT_NEAR(width, placed->width, 1.0);
        EXPECT_NEAR(height, placed->height, 1.0);
        ++pictures;
    }
    // The loop above checks nothing when the pattern finds no match, so the count has to be tested
    // too: one picture for each code.
    ASSERT_EQ(pictures, codes.size()) << drawing.toStdString();

    // Printed at 203 dpi at the placed size, every picture decodes to its code.
    QStringList decoded;
    for (int i = 1; i <= pictures; ++i) {
        const QImage picture =
            QImage::fromData(XlsxPart(path, QStringLiteral("xl/media/image%1.png").arg(i)));
        ASSERT_FALSE(picture.isNull());
        // With 96 units to the inch, 180 / 96 * 203 = 380.6 gives 381 pixels across, and 60 units
        // give 127 pixels down.
        const QSize printed(qRound(placed->width / report::UnitsPerInch * 203),
                            qRound(placed->height / report::UnitsPerInch * 203));
        const testsupport::DecodedSymbol symbol =
            testsupport::DecodeOne(picture.scaled(printed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        decoded << QString::fromStdString(symbol.text);
    }
    // The media files need not be numbered in the order of the rows, so both lists are sorted
    // before they are compared.
    decoded.sort();
    QStringList expected = codes;
    expected.sort();
    EXPECT_EQ(decoded, expected);
}

// GIF keeps the template's colours exact; only the rare shades of smoothed edges are mapped to the
// nearest palette colour.
TEST(ReportGifExport, TemplateColoursStayExact)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QColor red(0xC0, 0x00, 0x00), blue(0x1F, 0x4E, 0x79), green(0x00, 0x80, 0x3C);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(10, 10, 120, 80, red);
        painter.fillRect(140, 10, 120, 80, blue);
        painter.setBrush(green);
        painter.setPen(Qt::NoPen);
        // The fractional radii leave a smoothed outline, whose blended shades compete with the
        // plain colours for places in the palette.
        painter.drawEllipse(QPointF(330, 50), 55.3, 35.7);
        // A band of 360 shades, each a few pixels: more colours than a GIF palette holds.
        for (int x = 0; x < 360; ++x)
            painter.fillRect(QRect(20 + x, 150, 1, 3), QColor::fromHsv(x, 200, 200));
    }
    QByteArray gif;
    QBuffer buffer(&gif);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_EQ(report::WriteGif(image, buffer), QString());
    // Decoded by Qt's own GIF reader, so the check does not depend on the code that wrote the
    // data.
    const QImage read = QImage::fromData(gif, "GIF");
    ASSERT_FALSE(read.isNull());
    ASSERT_EQ(read.size(), image.size());
    // The sample points lie well inside their shapes, away from smoothed edges, so nothing but the
    // exact colour will do.
    EXPECT_EQ(read.pixel(70, 50), red.rgb());
    EXPECT_EQ(read.pixel(200, 50), blue.rgb());
    EXPECT_EQ(read.pixel(330, 50), green.rgb());
    EXPECT_EQ(read.pixel(5, 5), qRgb(255, 255, 255));
    // The rare shades land on a near colour, not on a far one.
    for (int x = 0; x < 360; x += 7) {
        // Row 151 is the middle one of the strip's three rows, 150 to 152.
        const QRgb source = image.pixel(20 + x, 151), mapped = read.pixel(20 + x, 151);
        // Adds up the differences of the three channels, which could reach 765; a sum under 200
        // counts as near.
        EXPECT_LT(std::abs(qRed(source) - qRed(mapped)) + std::abs(qGreen(source) - qGreen(mapped)) +
                      std::abs(qBlue(source) - qBlue(mapped)),
                  200)
            << x;
    }
}

// Text copied out of the PDF is the printed text: CJK fonts give one glyph to a radical and its ideograph
// (大 and ⼤), and the copied text must hold the ideograph, or no product can be found by searching; and
// characters beyond the BMP (𠮷, emoji), which Qt leaves out of its text maps, are copied too.
TEST_F(ExportTest, PdfTextCopiesAsThePrintedChineseText)
{
    const QStringList names{
        QStringLiteral("大米五公斤"),     QStringLiteral("金龙鱼食用油"), QStringLiteral("长城干红葡萄酒"),
        QStringLiteral("黄金首饰"),       QStringLiteral("高山白茶"),     QStringLiteral("牛奶面包"),
        QStringLiteral("无线鼠标"),       QStringLiteral("马口铁门锁"),   QStringLiteral("香辣牛肉干"),
        QStringLiteral("小麦面粉"),       QStringLiteral("青豆玉米"),     QStringLiteral("生鲜鸡蛋"),
        QStringLiteral("老干妈风味豆豉"), QStringLiteral("黑木耳"),       QStringLiteral("长江矿泉水"),
        QStringLiteral("𠮷野家牛丼"),     QStringLiteral("笑脸😀杯子"),    QStringLiteral("𩸽鱼干😀"),
    };
    auto source = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价")});
    for (const QString &name : names)
        source->AppendRow({QStringLiteral("P1"), name, 1.0});
    // Uses the dataset name from SetUp, so the labels take their rows from here instead. The pages
    // prepared in SetUp still show the old products until PrepareReport runs again.
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), source));
    ASSERT_TRUE(report.PrepareReport());
    const QString pdf = dir.filePath(QStringLiteral("names.pdf"));
    ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Pdf, pdf), QString());
    // The dash makes pdftotext write to standard output. A name has to stand there unbroken to be
    // found, so a radical in place of its ideograph or a dropped emoji fails the check.
    const QString text = Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const QString &name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << " in " << text.toStdString();
    EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Pages:"))); // still sound
}

TEST_F(ExportTest, APrintDialogsPageRangePrintsOnlyThosePages)
{
    const QString pdf = dir.filePath(QStringLiteral("second.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPrintRange(QPrinter::PageRange);
    // Pages count from 1 and both ends are included, so this asks for the second page alone, which
    // holds labels 22 to 25.
    printer.setFromTo(2, 2);
    ASSERT_EQ(report::PrintReport(report, printer).error, QString());
    EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QString text = Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Label 22 opens the second page and label 21 closes the first. This check also shows that
    // text was extracted at all, without which the next one would pass on an empty string.
    EXPECT_TRUE(text.contains(QStringLiteral("产品22")));
    EXPECT_FALSE(text.contains(QStringLiteral("产品21")));
}

TEST_F(ExportTest, AFailedExportLeavesTheOldFileAndACancelledOneReportsIt)
{
    const QString pdf = dir.filePath(QStringLiteral("kept.pdf"));
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The progress callback returns false, which stops the export. The result is then
    // ExportCancelled and not an empty string, so callers can tell it from success.
    EXPECT_EQ(
        report::ExportReport(report, report::ExportFormat::Pdf, pdf, {}, [](int, int) { return false; }),
        report::ExportCancelled);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    old.close();
    // A missing folder is not created; the export answers with an error text.
    EXPECT_FALSE(report::ExportReport(report, report::ExportFormat::Png,
                                      dir.filePath(QStringLiteral("no/such/dir/a.png")))
                     .isEmpty());
}

TEST_F(ExportTest, LabelsWhoseRowsCannotBeReadAreNoExportOfAnyKindNorAPrint)
{
    // Takes the place of the readable rows from SetUp under the same name.
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"),
                                                        std::make_shared<UnreadableRows>()));
    ASSERT_TRUE(report.PrepareReport());
    // With more pages the pictures would go to other names, and finding the old file untouched
    // would prove nothing for the picture formats.
    ASSERT_EQ(report.Prepared().PageCount(), 1); // a picture export's one file is the path itself
    for (const report::ExportFormat format : report::AllExportFormats()) {
        const QString path = dir.filePath(QStringLiteral("kept.") + report::ExportExtension(format));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QStringList written;
        // The source's own message has to come through unchanged, whatever the format.
        EXPECT_EQ(report::ExportReport(report, format, path, {}, {}, &written), QStringLiteral("读取失败"))
            << path.toStdString();
        // A failed export may not list files that it did not deliver.
        EXPECT_EQ(written, QStringList()) << path.toStdString();
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old")) << path.toStdString();
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // Printing reports the unreadable rows with the same message as the exports, in the error
    // field of its result.
    EXPECT_EQ(report::PrintReport(report, printer).error, QStringLiteral("读取失败"));
}

} // namespace
