#include "GuiApplication.h"
#include "JpegFiles.h"
#include "LabelFixture.h"
#include "LabelReports.h"
#include "WorkCounters.h"

#include "barcode/QRSymbol.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/LineView.h"
#include "platform/report/MatchingBuffer.h"
#include "platform/report/ObjectRegistry.h"
#include "platform/report/PictureView.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/TemplateLimits.h"
#include "platform/report/XmlNode.h"
#include "platform/report/print/ReportPrinter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>

namespace
{

struct LogLine {
    QString location;
    QString message;
};

class TemplateFileTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        testsupport::EnsureGuiApplication();
        barcode::RegisterBarcodeObjects();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        report.SetErrorLogger([this](const QString &location, const QString &message) {
            log.push_back(LogLine{location, message});
        });
    }

    QString Path(const QString &name) const { return dir.filePath(name); }

    void WriteFile(const QString &name, const QByteArray &data) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir dir;
    report::Report report;
    std::vector<LogLine> log;
};

TEST_F(TemplateFileTest, TemplateRoundTripsThroughSaveAndLoad)
{
    report::Report original;
    report::Band *band = reporttest::MakeLabelSheet(original);
    original.printOptions = report::PrintOptions{QStringLiteral("Label-Printer"), false, 3};
    original.startList << QStringLiteral("DefineDataSort(0, '产品编号:D')");
    report::Page *page = original.Pages().front().get();
    report::Band *title = original.CreateBand(page, report::BandKind::ReportTitle);
    title->height = 30;
    title->visible = false;
    auto *memo = original.FindObjectAs<report::MemoView>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    memo->hAlign = report::HAlign::Center;
    memo->vAlign = report::VAlign::Bottom;
    memo->autoWidth = true;
    memo->align = report::ObjectAlign::Center;
    memo->font = report::FontSpec{
        QStringLiteral("Noto Serif CJK SC"), 14.5, true, true, false, true, QColor(10, 20, 30)};
    memo->fillColor = QColor(255, 255, 0, 128);
    memo->frame = report::FrameSpec{true, false, true, true, 1.5, Qt::blue};
    memo->text = QStringLiteral("第一行 <&> \"引号\"\n  第二行 [产品名称]  ");
    auto *line = original.CreateObject<report::LineView>(band);
    line->width = 100;
    line->style = report::LineStyle::Dash;
    line->color = Qt::red;
    auto *picture = original.CreateObject<report::PictureView>(page);
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(1, 2, 3));
    image.setPixelColor(6, 4, QColor(200, 100, 50));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture->width = 100;
    picture->height = 80;
    picture->keepAspectRatio = false;
    picture->SetPicture(png);

    ASSERT_EQ(original.SaveToFile(Path(QStringLiteral("a.lbt"))), QString());
    ASSERT_TRUE(report.LoadFromFile(Path(QStringLiteral("a.lbt"))));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(report.FileName(), Path(QStringLiteral("a.lbt")));
    EXPECT_EQ(report.printOptions.printer, QStringLiteral("Label-Printer"));
    EXPECT_FALSE(report.printOptions.showDialog);
    EXPECT_EQ(report.printOptions.copies, 3);
    EXPECT_EQ(report.startList, original.startList);

    // Saving what was loaded gives the same file, so every property came back.
    EXPECT_EQ(report.SaveToData(), original.SaveToData());
    auto *loaded = report.FindObjectAs<report::MemoView>(QStringLiteral("memo1"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->text, memo->text);
    EXPECT_EQ(loaded->font, memo->font);
    EXPECT_EQ(loaded->fillColor, memo->fillColor);
    auto *loadedPicture = report.FindObjectAs<report::PictureView>(picture->name);
    ASSERT_NE(loadedPicture, nullptr);
    EXPECT_EQ(loadedPicture->Data(), png);
    EXPECT_EQ(loadedPicture->DecodedFor(QSizeF(100, 80)).convertToFormat(QImage::Format_ARGB32), image);
    auto *loadedTitle = report.FindObjectAs<report::Band>(title->name);
    ASSERT_NE(loadedTitle, nullptr);
    EXPECT_EQ(loadedTitle->Kind(), report::BandKind::ReportTitle);
    EXPECT_FALSE(loadedTitle->visible);
    EXPECT_EQ(report.Pages().front()->columnsAcross, 3);
    EXPECT_DOUBLE_EQ(report.Pages().front()->labelHeight, 40);
}

TEST_F(TemplateFileTest, MissingOrForeignFilesLoadEmptyWithoutError)
{
    reporttest::MakeLabelSheet(report);
    WriteFile(QStringLiteral("foreign.lbt"), "\x01\x02binary report of another program");
    WriteFile(QStringLiteral("other.xml"), "<?xml version=\"1.0\"?><Report><Page/></Report>");
    WriteFile(QStringLiteral("empty.lbt"), "");
    for (const QString &name : {QStringLiteral("missing.lbt"), QStringLiteral("foreign.lbt"),
                                QStringLiteral("other.xml"), QStringLiteral("empty.lbt"), QString()}) {
        const QString path = name.isEmpty() ? dir.path() : Path(name); // a folder is no template either
        EXPECT_FALSE(report.LoadFromFile(path)) << name.toStdString();
        EXPECT_TRUE(report.IsEmpty());
        EXPECT_EQ(report.FileName(), path);
        ASSERT_TRUE(report.PrepareReport());
        EXPECT_TRUE(report.Prepared().IsEmpty());
    }
    EXPECT_TRUE(log.empty());
}

// A template of the pages, each holding one master data band with the objects.
QByteArray Pages(int pages, const QByteArray &objects)
{
    QByteArray data = "<VorlaLabelTemplate format=\"vorla-lbt\" version=\"1\">";
    for (int i = 1; i <= pages; ++i)
        data += "<Page name=\"Page" + QByteArray::number(i) + "\"><MasterData name=\"M" +
                QByteArray::number(i) + "\">" + objects + "</MasterData></Page>";
    return data + "</VorlaLabelTemplate>";
}

// The element repeated count times, named by its number.
QByteArray Numbered(const char *element, int count)
{
    QByteArray objects;
    for (int i = 1; i <= count; ++i)
        objects += QByteArray(element).replace("#", QByteArray::number(i));
    return objects;
}

// A comment of the size: what puts the element after it beyond the reader's first megabyte.
QByteArray CommentOf(qsizetype bytes)
{
    return "<!--" + QByteArray(bytes - 7, 'x') + "-->";
}

// Barcodes whose elements hold the text besides their data, in a child element the barcode does not read:
// what they charge to the barcodes' share of characters.
QByteArray BarcodesHolding(const QByteArray &text, int count)
{
    return Numbered("<TrptBarCodeView name=\"b#\" BarType=\"bcCodeEAN8\" Text=\"1234567\"><Note>" + text +
                        "</Note></TrptBarCodeView>",
                    count);
}

// A QR code holding the digits, as the saver writes its data: four hex digits a character.
QByteArray QrCodeOf(int digits)
{
    return "<TrptBarcode2DView name=\"q#\" BarType=\"bcCodeQR\" HexData=\"" +
           QByteArray("3100").repeated(digits) + "\"/>";
}

// A PDF417 symbol of 30 columns and 90 rows, the largest drawn, for one character.
const char *const WidestPdf417 = "<TrptBarcode2DView name=\"p#\" BarType=\"bcCodePDF417\" HexData=\"3100\">"
                                 "<BarProperties Columns=\"30\" Rows=\"90\"/></TrptBarcode2DView>";

// A picture object holding the bytes in the format, 50 x 40 mm unless the box is given (in report units).
QByteArray PictureOf(const QByteArray &format, const QByteArray &bytes, QSize box = QSize(189, 151))
{
    return "<Picture name=\"p#\" width=\"" + QByteArray::number(box.width()) + "\" height=\"" +
           QByteArray::number(box.height()) + "\"><Image format=\"" + format + "\">" + bytes.toBase64() +
           "</Image></Picture>";
}

// A plain picture of the size in the format, written progressively when asked (JPEG).
QByteArray PictureFile(int width, int height, const char *format, bool progressive = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

QByteArray PngOf(int width, int height)
{
    return PictureFile(width, height, "png");
}

// A small JPEG, baseline or progressive, whose header declares the size: what a decompression bomb declares,
// without its cost.
QByteArray JpegDeclaring(int width, int height, bool progressive = false)
{
    return testsupport::DeclaringSize(PictureFile(16, 16, "jpeg", progressive), QSize(width, height));
}

// The JPEG with a byte between its start marker and its first segment, which libjpeg passes over.
QByteArray WithStrayByte(QByteArray jpeg)
{
    return jpeg.insert(2, '\0');
}

// Just over the pixels a picture may declare.
QByteArray PictureBomb()
{
    return JpegDeclaring(32768, 16385);
}

// A baseline JPEG of 16 000 x 16 000 pixels, 4:2:0, in three scans of one colour each, as cjpeg -scans writes
// it: within the pixels of a picture, it took 1.5 GB to decode in 4:4:4.
QByteArray OneColourPerScanBomb()
{
    return testsupport::DeclaringSize(
        testsupport::LibjpegFile(QSize(16, 16), testsupport::JpegLayout::OneColourPerScan),
        QSize(16000, 16000));
}

QByteArray CmykProgressiveBomb()
{
    return testsupport::DeclaringSize(
        testsupport::LibjpegFile(QSize(16, 16), testsupport::JpegLayout::ProgressiveCmyk), QSize(8192, 8192));
}

// A small PNG whose header declares the size, its checksum mended: a picture Qt decodes at its own size.
QByteArray PngDeclaring(int width, int height)
{
    QByteArray png = PngOf(16, 16);
    // The signature, then the header chunk: length, type, width, height, ..., its CRC-32 over type and data.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    quint32 crc = 0xffffffff;
    for (int i = 12; i < 29; ++i) {
        crc ^= uchar(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xedb88320 ^ (crc >> 1) : crc >> 1;
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// An arithmetic-coded JPEG of libjpeg's progressive scans, its last refinement scan repeated 400 times, of
// 1 200 x 1 200 pixels: a few kilobytes that make half a billion of the coder's decisions.
QByteArray ArithmeticRefinementBomb()
{
    return testsupport::DeclaringSize(
        testsupport::WithLastScanRepeated(testsupport::LibjpegFile(QSize(16, 16),
                                                                   testsupport::JpegLayout::Progressive420,
                                                                   Qt::gray, {true, 0}),
                                          400),
        QSize(1200, 1200));
}

// An arithmetic-coded baseline JPEG in 4:4:4 declaring 23 170 x 23 170 pixels, restarting at every MCU.
QByteArray ArithmeticRestartBomb()
{
    return testsupport::DeclaringSize(
        testsupport::LibjpegFile(QSize(16, 16), testsupport::JpegLayout::Baseline444, Qt::gray, {true, 1}),
        QSize(23170, 23170));
}

// A QR code whose logo is the picture.
QByteArray LogoOf(const QByteArray &picture)
{
    return "<TrptBarcode2DView name=\"q\" BarType=\"bcCodeQR\" HexData=\"3100\"><BarProperties><Logo><Logo>" +
           picture.toBase64() + "</Logo></Logo></BarProperties></TrptBarcode2DView>";
}

TEST_F(TemplateFileTest, MalformedTemplatesLoadEmptyAndAreLogged)
{
    const QByteArray head =
        "<?xml version=\"1.0\"?>\n<VorlaLabelTemplate format=\"vorla-lbt\" version=\"1\">";
    const struct {
        const char *name;
        QByteArray data;
        const char *says = ""; // what the log line names
    } cases[] = {
        {"cut off", head + "<Page paperWidth=\"100\"><MasterData name=\"M\"><Memo name=\"x\">"},
        {"bad number", head + "<Page paperWidth=\"wide\"/></VorlaLabelTemplate>"},
        {"bad margins",
         head + "<Page paperWidth=\"50\" marginLeft=\"30\" marginRight=\"30\"/></VorlaLabelTemplate>"},
        {"bad colour", head + "<Page><Memo name=\"m\" fill=\"red\"/></Page></VorlaLabelTemplate>"},
        {"bad picture", head + "<Page><Picture name=\"p\"><Image format=\"png\">AAAA</Image></Picture></Page>"
                               "</VorlaLabelTemplate>"},
        {"newer version", "<VorlaLabelTemplate format=\"vorla-lbt\" version=\"99\"/>"},
        {"unknown section", head + "<Script>ShowMessage('x')</Script></VorlaLabelTemplate>"},
        {"entity",
         "<?xml version=\"1.0\"?><!DOCTYPE VorlaLabelTemplate [<!ENTITY e \"xxxxxxxx\">]>"
         "<VorlaLabelTemplate format=\"vorla-lbt\" version=\"1\"><Page name=\"&e;\"/></VorlaLabelTemplate>"},
        {"invalid UTF-8", head + "<Page><Memo name=\"m\"><Text>\xe4\xbd\xa0\xff</Text></Memo></Page>"
                                 "</VorlaLabelTemplate>"},
        {"invalid UTF-8 beyond the first megabyte",
         Pages(1, CommentOf(1 << 20) + "<Memo name=\"m\"><Text>\xe4\xbd\xa0\xff</Text></Memo>"), "UTF-8"},
        {"huge width", head + "<Page><Memo name=\"m\" width=\"1e300\"/></Page></VorlaLabelTemplate>"},
        {"negative height", head + "<Page><Memo name=\"m\" height=\"-5\"/></Page></VorlaLabelTemplate>"},
        {"far away", head + "<Page><Memo name=\"m\" left=\"-1e9\"/></Page></VorlaLabelTemplate>"},
        {"grid of specks", head + "<Page paperWidth=\"100\" paperHeight=\"100\" labelWidth=\"0.001\" "
                                  "labelHeight=\"0.001\" columnsAcross=\"1000\" rowsDown=\"1000\"/>"
                                  "</VorlaLabelTemplate>"},
        {"too many labels", head + "<Page labelWidth=\"2\" labelHeight=\"2\" columnsAcross=\"1000\" "
                                   "rowsDown=\"1000\"/></VorlaLabelTemplate>"},
        {"too many objects", head + "<Page><MasterData name=\"M\">" + QByteArray("<Line/>").repeated(300000) +
                                 "</MasterData></Page></VorlaLabelTemplate>"},
        // What one label may draw, and what the reader may be asked to compare.
        {"text of a megabyte in a memo",
         Pages(1, "<Memo name=\"m\"><Text>" + QByteArray("label ").repeated(200000) + "</Text></Memo>")},
        {"texts over a page's share",
         Pages(1, Numbered("<Memo name=\"m#\"><Text>" + QByteArray(report::MaxTextLength, 'x') +
                               "</Text></Memo>",
                           9))},
        {"texts over a template's share",
         Pages(10, Numbered("<Memo name=\"m#\"><Text>" + QByteArray(report::MaxTextLength, 'x') +
                                "</Text></Memo>",
                            7))},
        {"100 000 attributes on one object",
         Pages(1, "<Line name=\"l\"" + Numbered(" a#=\"\"", 100000) + "/>")},
        {"a page of 3 000 objects", Pages(1, Numbered("<Line name=\"l#\"/>", 3000))},
        {"a composite of 3 000 parts",
         Pages(1, "<TrptBarCodeCompositeView name=\"c\">" +
                      Numbered("<TrptBarCodeInternalView name=\"i#\" BarType=\"bcCodeEAN8\"/>", 3000) +
                      "</TrptBarCodeCompositeView>")},
        // Barcodes cost the most to load and draw; they are counted before any is made.
        {"a page of 501 barcodes",
         Pages(1, Numbered("<TrptBarCodeView name=\"b#\" BarType=\"bcCodeEAN8\" Text=\"1234567\"/>",
                           report::MaxTemplateSymbols + 1))},
        {"504 barcodes over seven pages", Pages(7, Numbered(QrCodeOf(1).constData(), 72))},
        {"39 of the largest QR codes over three pages", Pages(3, Numbered(QrCodeOf(7000).constData(), 13))},
        // A character beyond the BMP counts twice, as QString counts it: 1 200 000 characters.
        {"barcodes holding 600 000 characters beyond the BMP",
         Pages(1, BarcodesHolding(QByteArray("\xf0\x9f\x98\x80").repeated(10000), 60)),
         "条码的数据和设置超过 1048576 个字符"},
        // A picture is decoded at the size its box needs; its header is checked before against bombs.
        {"a picture over a picture's bound", Pages(1, PictureOf("jpeg", PictureBomb())),
         "超过 536870912 像素"},
        {"a QR code's logo over a picture's bound", Pages(1, LogoOf(PictureBomb())), "超过 536870912 像素"},
        // Decoded whole before it is scaled, a progressive JPEG, or one of one colour per scan, holds all its
        // coefficients: 3 bytes a pixel sampled 4:2:0 (1.6 GB at the bound of other pictures), 8 in CMYK.
        {"a progressive JPEG over its bound", Pages(1, PictureOf("jpeg", JpegDeclaring(8192, 8193, true))),
         "JPEG 图片有 8192×8193 像素，须整幅解码，需要 192.4 MB 内存，超过 192 MB"},
        {"a progressive JPEG over its bound behind a stray byte",
         Pages(1, PictureOf("jpeg", WithStrayByte(JpegDeclaring(8192, 8193, true)))),
         "JPEG 图片有 8192×8193 像素，须整幅解码，需要 192.4 MB 内存，超过 192 MB"},
        {"a QR code's logo of a progressive JPEG over its bound behind a stray byte",
         Pages(1, LogoOf(WithStrayByte(JpegDeclaring(8192, 8193, true)))),
         "JPEG 图片有 8192×8193 像素，须整幅解码，需要 192.4 MB 内存，超过 192 MB"},
        {"a baseline JPEG of one colour per scan over its bound",
         Pages(1, PictureOf("jpeg", OneColourPerScanBomb())), "需要 732.4 MB 内存，超过 192 MB"},
        {"a CMYK progressive JPEG of as many pixels as a 4:2:0 one may have",
         Pages(1, PictureOf("jpeg", CmykProgressiveBomb())), "需要 512.0 MB 内存，超过 192 MB"},
        {"a QR code's logo of a baseline JPEG of one colour per scan over its bound",
         Pages(1, LogoOf(OneColourPerScanBomb())), "需要 732.4 MB 内存，超过 192 MB"},
        {"a QR code's logo of a CMYK progressive JPEG", Pages(1, LogoOf(CmykProgressiveBomb())),
         "需要 512.0 MB 内存，超过 192 MB"},
        {"a progressive JPEG of a thousand scans more",
         Pages(1, PictureOf("jpeg", testsupport::DeclaringSize(
                                        testsupport::WithLastScanRepeated(
                                            testsupport::LibjpegFile(QSize(16, 16),
                                                                     testsupport::JpegLayout::Progressive420),
                                            1000),
                                        QSize(4096, 4096)))),
         "各次扫描共需处理 32256.0 MB 数据，超过 6144 MB"},
        {"a picture of a format the template does not hold", Pages(1, PictureOf("gif", PngOf(10, 10)))},
        // Arithmetic coding decides each coefficient of a scan's band whatever its bytes hold, and starts its
        // statistics afresh at each restart.
        {"an arithmetic-coded JPEG of 400 refinement scans",
         Pages(1, PictureOf("jpeg", ArithmeticRefinementBomb())),
         "JPEG 图片有 1200×1200 像素，为算术编码，各次扫描共需解码 572.7 百万个系数"},
        {"a QR code's logo of an arithmetic-coded JPEG restarting at every MCU",
         Pages(1, LogoOf(ArithmeticRestartBomb())), "重新开始 8392609 次，估计解码需 17.7 秒，超过 2.5 秒"},
        // Other formats are decoded at their own size and converted to be scaled.
        {"a PNG declaring 23 170 x 23 170 pixels", Pages(1, PictureOf("png", PngDeclaring(23170, 23170))),
         "PNG 图片有 23170×23170 像素，须按原尺寸解码，需要 2047.9 MB 内存，超过 192 MB"},
        {"a QR code's logo of SVG",
         Pages(1, LogoOf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                         "height=\"10\"><rect width=\"10\" height=\"10\"/></svg>")),
         "不支持 SVG 格式的图片"},
        // A template's pictures together: each decoded once for each size its boxes draw it at.
        {"one JPEG declaring 16 000 x 16 000 pixels in ten boxes of ten sizes",
         Pages(1,
               [] {
                   QByteArray boxes;
                   for (int i = 0; i < 10; ++i)
                       boxes += PictureOf("jpeg", JpegDeclaring(16000, 16000), QSize(80 + i, 80 + i))
                                    .replace("#", QByteArray::number(i));
                   return boxes;
               }()),
         "模板中的图片共 10 次解码，估计需"},
        // Every page is drawn: 60 000 empty pages took 92 s to export.
        {"1 001 pages", Pages(report::MaxTemplatePages + 1, "")},
        // The Code 128 encoder crashed on it while the object loaded, before any text was measured.
        {"barcode text of a million characters",
         Pages(1, "<TrptBarCodeView name=\"b\" BarType=\"bcCode128\" Text=\"" + QByteArray(1000000, 'A') +
                      "\"/>")},
    };
    for (const auto &c : cases) {
        log.clear();
        reporttest::MakeLabelSheet(report);
        WriteFile(QStringLiteral("bad.lbt"), c.data);
        EXPECT_FALSE(report.LoadFromFile(Path(QStringLiteral("bad.lbt")))) << c.name;
        EXPECT_TRUE(report.IsEmpty()) << c.name;
        EXPECT_EQ(report.FileName(), Path(QStringLiteral("bad.lbt")));
        EXPECT_TRUE(log.size() == 1 && log[0].location == QLatin1String("report_10000") &&
                    log[0].message.contains(Path(QStringLiteral("bad.lbt"))) &&
                    log[0].message.contains(QString::fromUtf8(c.says)))
            << c.name << ": " << (log.empty() ? std::string() : log[0].message.toStdString());
    }
}

// A template as the saver writes it: every object with all its settings.
QByteArray SavedForm(const QByteArray &data)
{
    report::Report report;
    EXPECT_TRUE(report.LoadFromData(data));
    return report.SaveToData();
}

// The least processor time, in milliseconds, that the work takes over a few runs: what it costs, which
// other work on a busy machine hardly changes (its wall-clock time it multiplies). The timing tests compare
// such costs with each other, never with a fixed figure.
double LeastMs(int runs, const std::function<void()> &work)
{
    double least = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        const auto start = testsupport::ProcessCpuTime();
        work();
        least = std::min(
            least, std::chrono::duration<double, std::milli>(testsupport::ProcessCpuTime() - start).count());
    }
    return least;
}

// A cost that grows with the work: four times the work takes about four times as long, and less than ten
// times (work that scans all before it for each item takes sixteen).
constexpr double GrowthOfFourfoldWork = 10;

TEST_F(TemplateFileTest, LargeTemplatesLoadInLinearTime)
{
    const struct {
        const char *name;
        std::function<QByteArray(int)> data;
        int size;                           // pages or parts
        std::function<size_t(int)> objects; // pages, bands and objects
    } cases[] = {
        // Scanning every object for every page took 20 s for 20 000 pages.
        {"pages", [](int pages) { return Pages(pages, Numbered("<Memo name=\"m#\"/>", 20)); },
         int(report::MaxTemplatePages), [](int pages) { return size_t(pages) * 22; }},
        // Laying the parts out after each one added took 8 s for 1 500 parts.
        {"a composite's parts",
         [](int parts) {
             return Pages(1, "<TrptBarCodeCompositeView name=\"c\">" +
                                 Numbered("<TrptBarCodeInternalView name=\"i#\" BarType=\"bcCodeEAN8\" "
                                          "Text=\"1234567\"/>",
                                          parts) +
                                 "</TrptBarCodeCompositeView>");
         },
         int(report::MaxTemplateSymbols), [](int parts) { return size_t(parts) + 3; }},
    };
    for (const auto &c : cases) {
        double ms[2] = {};
        for (int i = 0; i < 2; ++i) {
            const int size = i == 0 ? c.size / 4 : c.size;
            const QByteArray data = c.data(size);
            bool loaded = false;
            ms[i] = LeastMs(3, [&] { loaded = report.LoadFromData(data); });
            ASSERT_TRUE(loaded) << c.name << " " << size << ": "
                                << (log.empty() ? std::string() : log.back().message.toStdString());
            EXPECT_EQ(report.AllObjects().size(), c.objects(size)) << c.name << " " << size;
        }
        EXPECT_LT(ms[1], GrowthOfFourfoldWork * ms[0])
            << c.name << ": " << ms[0] << " ms, " << ms[1] << " ms";
    }
}

// A barcode object is encoded once, after all its settings are read: a saved QR code encoded its symbol
// again for each of them and took five times as long to load as its symbol takes to encode. With symbols
// this large the file's reading, checking and the object's default symbols take about half as long again
// as the encoding, each cost measured at its least over a few runs.
TEST_F(TemplateFileTest, SavedBarcodesEncodeOnceAsTheyLoad)
{
    const QString text = QStringLiteral("Ab1.").repeated(500);
    QByteArray hexData;
    for (QChar c : text)
        hexData += QByteArray::number(c.unicode(), 16).toUpper() + "00";
    const QByteArray saved = SavedForm(
        Pages(1, Numbered("<TrptBarcode2DView name=\"q#\" BarType=\"bcCodeQR\" HexData=\"" + hexData + "\"/>",
                          50)));
    bool encoded = true;
    const double encoding = LeastMs(3, [&] {
        for (int i = 0; i < 50; ++i) {
            barcode::TrptBarcodeQR symbol;
            symbol.SetText(text.toStdString());
            encoded = encoded && symbol.ErrorText().empty();
        }
    });
    ASSERT_TRUE(encoded);
    bool read = false;
    const double loading = LeastMs(3, [&] { read = report.LoadFromData(saved); });
    ASSERT_TRUE(read);
    EXPECT_LT(loading, 3 * encoding) << loading << " ms against " << encoding << " ms";
    auto *loaded = report.FindObjectAs<barcode::TrptBarcode2DView>(QStringLiteral("q50"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetText(), text);
}

// A memo whose Chinese text has a character cut by the reader's first megabyte.
QByteArray ChineseTextAcrossTheFirstMegabyte()
{
    const auto withComment = [](qsizetype bytes) {
        return Pages(1, CommentOf(bytes) + "<Memo name=\"m\"><Text>" + QByteArray("中文").repeated(100) +
                            "</Text></Memo>");
    };
    const qsizetype text = withComment(1 << 19).indexOf("<Text>") + 6;
    const QByteArray data = withComment((1 << 19) + (1 << 20) - 1 - text);
    EXPECT_EQ(data.indexOf("<Text>") + 6, (1 << 20) - 1);
    return data;
}

// The loader refuses what the saver could not write back: whatever loads saves and loads unchanged.
TEST_F(TemplateFileTest, WhatLoadsSavesAndLoadsUnchanged)
{
    QFile sample(qEnvironmentVariable("VORLA_SOURCE_DIR") +
                 QStringLiteral("/data/Print_bak/Sample_barcode.lbt"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const struct {
        const char *name;
        QByteArray data;
        bool loads;
    } cases[] = {
        {"the sample template", sample.readAll(), true},
        // Written back as "&lt;", four times as long.
        {"a text at its limit",
         Pages(1, "<Memo name=\"m\"><Text><![CDATA[" + QByteArray(report::MaxTextLength, '<') +
                      "]]></Text></Memo>"),
         true},
        // Each bare object is written with all its settings: twelve elements for a QR code.
        {"20 000 QR codes",
         Pages(1, Numbered("<TrptBarcode2DView name=\"q#\" BarType=\"bcCodeQR\"/>", 20000)), false},
        {"a template of as many barcodes as it may hold", Pages(5, Numbered(QrCodeOf(5).constData(), 100)),
         true},
        // Sheets of labels placed one by one: 5 x 13 labels with an EAN-13 and a QR code, 7 x 27 tags.
        {"a page of 130 barcodes",
         Pages(1,
               Numbered("<TrptBarCodeView name=\"e#\" BarType=\"bcCodeEAN13\" Text=\"690123456789\"/>", 65) +
                   Numbered(QrCodeOf(20).constData(), 65)),
         true},
        {"a page of 189 barcodes",
         Pages(1, Numbered("<TrptBarCodeView name=\"c#\" BarType=\"bcCode128\" Text=\"TAG-0001\"/>", 189)),
         true},
        {"as many pages as a template may hold", Pages(report::MaxTemplatePages, "<Memo name=\"m\"/>"), true},
        // About 1 000 000 characters in the barcodes as read, 200 more for each once their settings are
        // written.
        {"barcodes that pass their share of text once saved",
         Pages(5, Numbered(QrCodeOf(500).constData(), 100)), false},
        {"72 000 bare memos", Pages(36, Numbered("<Memo name=\"m#\"/>", 1995)), false},
        // Phone photos as the designer stored them (PNG): a template-wide bound of 16 777 216 pixels refused
        // two of 12 megapixels. A picture's own size is bounded only against decompression bombs.
        {"two 12-megapixel phone photos",
         Pages(1, Numbered(PictureOf("png", PngOf(4000, 3000)).constData(), 2)), true},
        {"a picture of 25 megapixels", Pages(1, PictureOf("png", PngOf(5000, 5000))), true},
        {"a progressive JPEG", Pages(1, PictureOf("jpeg", PictureFile(3000, 2000, "jpeg", true))), true},
        {"a baseline JPEG of one colour per scan",
         Pages(1, PictureOf("jpeg", testsupport::LibjpegFile(QSize(3000, 2000),
                                                             testsupport::JpegLayout::OneColourPerScan))),
         true},
        {"a CMYK progressive JPEG as a logo",
         Pages(1,
               LogoOf(testsupport::LibjpegFile(QSize(600, 600), testsupport::JpegLayout::ProgressiveCmyk))),
         true},
        // Qt's reader keeps every comment; libjpeg's list of them took 12 s to build for each reading.
        {"a JPEG of 100 000 comments",
         Pages(1, PictureOf("jpeg", testsupport::WithComments(PictureFile(640, 480, "jpeg"), 100000))), true},
        // Qt decodes into at most 128 MB: a phone's 48-megapixel JPEG in a box of 150 x 100 mm, which needs
        // more than half its pixels, is decoded from its half.
        {"a 48-megapixel photo in a large box",
         Pages(1, PictureOf("jpeg", testsupport::PhotoJpeg(8000, 6000, Qt::gray), QSize(567, 378))), true},
        // Characters, not their 2 700 000 bytes of UTF-8, are counted against the barcodes' share.
        {"barcodes holding 900 000 Chinese characters",
         Pages(1, BarcodesHolding(QByteArray("中").repeated(15000), 60)), true},
        {"a Chinese text across the reader's first megabyte", ChineseTextAcrossTheFirstMegabyte(), true},
        // Written back as it was read up to the comment, which the saver drops.
        {"a saved template and a comment after it",
         SavedForm(Pages(1, "<Memo name=\"m\"/>")) + "<!-- end -->", true},
    };
    const QString path = Path(QStringLiteral("saved.lbt"));
    for (const auto &c : cases) {
        log.clear();
        ASSERT_EQ(report.LoadFromData(c.data), c.loads) << c.name;
        if (!c.loads) {
            EXPECT_EQ(log.size(), 1u) << c.name;
            continue;
        }
        ASSERT_EQ(report.SaveToFile(path), QString()) << c.name;
        report::Report again;
        ASSERT_TRUE(again.LoadFromFile(path)) << c.name;
        EXPECT_EQ(again.SaveToData(), report.SaveToData()) << c.name;
    }
}

// Three 24-megapixel photos on a label of 100 x 50 mm, one label a page for two rows: a landscape photo with
// its shape kept in a square box, one stretched over its box, and a portrait one at the top-left of a tall
// box. Boxes and places in millimetres of the page.
struct Photo {
    QColor color;
    QSize size;
    QRectF boxMm;
    bool keepAspectRatio;
    bool center;
    QSize decoded;       // the box at 1 200 dpi, the photo's shape kept where it is
    QPointF inside;      // a place the photo covers
    QPointF besideOrNot; // a place in the box that it covers only when stretched (white otherwise)
};

const Photo Photos[] = {
    {QColor(220, 30, 30), QSize(6000, 4000), QRectF(2, 2, 30, 30), true, true, QSize(1418, 945),
     QPointF(17, 17), QPointF(17, 4)},
    {QColor(30, 180, 60), QSize(6000, 4000), QRectF(35, 2, 40, 20), false, true, QSize(1890, 945),
     QPointF(55, 12), QPointF(36, 3)},
    {QColor(40, 60, 220), QSize(4000, 6000), QRectF(78, 2, 20, 45), true, false, QSize(945, 1418),
     QPointF(88, 17), QPointF(88, 40)},
};

// The photos' template as the designer saves it; the JPEG bytes of each photo.
std::vector<QByteArray> SavePhotoTemplate(const QString &path)
{
    report::Report photos;
    report::Band *band = testsupport::MakeSingleLabelReport(photos, 100, 50, {QStringLiteral("产品编号")},
                                                            {{QStringLiteral("P1")}, {QStringLiteral("P2")}});
    std::vector<QByteArray> jpegs;
    for (const Photo &photo : Photos) {
        auto *picture = photos.CreateObject<report::PictureView>(band);
        picture->left = report::MmToUnits(photo.boxMm.left());
        picture->top = report::MmToUnits(photo.boxMm.top());
        picture->width = report::MmToUnits(photo.boxMm.width());
        picture->height = report::MmToUnits(photo.boxMm.height());
        picture->keepAspectRatio = photo.keepAspectRatio;
        picture->center = photo.center;
        jpegs.push_back(testsupport::PhotoJpeg(photo.size.width(), photo.size.height(), photo.color));
        picture->SetPicture(jpegs.back());
    }
    EXPECT_EQ(photos.SaveToFile(path), QString());
    return jpegs;
}

// The pictures in their order on the band.
std::vector<report::PictureView *> PicturesOf(const report::Report &report)
{
    std::vector<report::PictureView *> pictures;
    for (report::ReportComponent *object : report.AllObjects())
        if (auto *picture = dynamic_cast<report::PictureView *>(object))
            pictures.push_back(picture);
    return pictures;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A template of three 24-megapixel photos loads, each decoded at no more pixels than its box needs at the
// finest resolution the program draws at (1 200 dpi), and a save writes back the bytes the file held.
TEST_F(TemplateFileTest, PhotosLoadDecodedForTheirBoxesAndSaveTheirOwnBytes)
{
    const QString path = Path(QStringLiteral("photos.lbt"));
    const std::vector<QByteArray> jpegs = SavePhotoTemplate(path);
    const QByteArray stored = FileBytes(path);
    ASSERT_TRUE(report.LoadFromFile(path)) << (log.empty() ? std::string() : log[0].message.toStdString());
    const std::vector<report::PictureView *> pictures = PicturesOf(report);
    ASSERT_EQ(pictures.size(), std::size(Photos));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const report::PictureView &picture = *pictures[i];
        EXPECT_EQ(picture.Data(), jpegs[i]) << i;
        EXPECT_EQ(picture.Format(), QByteArray("jpeg")) << i;
        EXPECT_EQ(picture.SourceSize(), Photos[i].size) << i;
        const QImage decoded = picture.DecodedFor(QSizeF(picture.width, picture.height));
        const QSizeF boxAt1200 = Photos[i].boxMm.size() / 25.4 * 1200;
        EXPECT_LE(decoded.width(), std::ceil(boxAt1200.width())) << i;
        EXPECT_LE(decoded.height(), std::ceil(boxAt1200.height())) << i;
        EXPECT_EQ(decoded.size(), Photos[i].decoded) << i;
    }
    const QString saved = Path(QStringLiteral("saved.lbt"));
    ASSERT_EQ(report.SaveToFile(saved), QString());
    const QByteArray written = FileBytes(saved);
    EXPECT_EQ(written, stored);
    for (const QByteArray &jpeg : jpegs)
        EXPECT_TRUE(written.contains(jpeg.toBase64()));
}

// The same bytes in many boxes are one picture, decoded once for each size its boxes draw it at and shared by
// the boxes of that size: 16 boxes of a picture that declares 16 000 x 16 000 pixels took 1.2 GB, one
// decode each. A template of more decodes than its pictures may take together is refused (the rows of
// MalformedTemplatesLoadEmptyAndAreLogged).
TEST_F(TemplateFileTest, TheSamePictureInManyBoxesIsDecodedOnceForEachSize)
{
    const QByteArray jpeg = testsupport::PhotoJpeg(1200, 800, QColor(200, 40, 40));
    QByteArray boxes;
    for (int i = 0; i < 16; ++i) // 12 boxes of 20 x 15 mm, 4 of 10 x 8
        boxes += PictureOf("jpeg", jpeg, i < 12 ? QSize(76, 57) : QSize(38, 30))
                     .replace("#", QByteArray::number(i));
    WriteFile(QStringLiteral("shared.lbt"), Pages(1, boxes));
    ASSERT_TRUE(report.LoadFromFile(Path(QStringLiteral("shared.lbt"))));
    const std::vector<report::PictureView *> pictures = PicturesOf(report);
    ASSERT_EQ(pictures.size(), 16u);
    std::set<const char *> bytes;
    std::set<qint64> decodedLarge, decodedSmall;
    for (size_t i = 0; i < pictures.size(); ++i) {
        bytes.insert(pictures[i]->Data().constData());
        const QImage decoded = pictures[i]->DecodedFor(QSizeF(pictures[i]->width, pictures[i]->height));
        (i < 12 ? decodedLarge : decodedSmall).insert(decoded.cacheKey());
    }
    EXPECT_EQ(bytes.size(), 1u);
    EXPECT_EQ(decodedLarge.size(), 1u);
    EXPECT_EQ(decodedSmall.size(), 1u);
    EXPECT_NE(*decodedLarge.begin(), *decodedSmall.begin());
}

// The JPEG grown to the size by application segments (APP15) after its start marker, which readers skip.
QByteArray PaddedJpeg(const QByteArray &jpeg, qsizetype size)
{
    constexpr qsizetype MostSegment = 4 + 65533; // marker, length and the most a segment holds
    QByteArray padded = jpeg.left(2);
    for (qsizetype padding = size - jpeg.size(); padding > 0;) {
        qsizetype segment = std::min(padding, MostSegment);
        if (padding - segment > 0 && padding - segment < 4) // the last segment needs its four bytes
            segment -= 4;
        const qsizetype length = segment - 2;
        padded +=
            QByteArray("\xff\xef") + char(length >> 8) + char(length & 0xff) + QByteArray(segment - 4, 'x');
        padding -= segment;
    }
    return padded + jpeg.mid(2);
}

// A copy of a template (a step of the designer's undo) holds references to the template's pictures: it reads
// back into a template whose pictures are the same bytes with the same decoded images, and that saves as the
// template's file. Its check holds it to the file's limit with each picture at its size in the file.
TEST_F(TemplateFileTest, ACopySharesThePicturesAndIsHeldToTheFileLimit)
{
    const QString path = Path(QStringLiteral("photos.lbt"));
    SavePhotoTemplate(path);
    ASSERT_TRUE(report.LoadFromFile(path));
    const report::TemplateCopy copy = report::CopyTemplate(report);
    EXPECT_LT(copy.xml.size(), 4096);
    EXPECT_EQ(report::CheckWrittenTemplate(report, copy), QString());
    report::Report read;
    QString error;
    ASSERT_EQ(report::ReadTemplate(copy, read, error), report::TemplateReadResult::Ok) << error.toStdString();
    const std::vector<report::PictureView *> pictures = PicturesOf(report), readPictures = PicturesOf(read);
    ASSERT_EQ(readPictures.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QSizeF box(pictures[i]->width, pictures[i]->height);
        EXPECT_EQ(readPictures[i]->Data().constData(), pictures[i]->Data().constData()) << i;
        EXPECT_EQ(readPictures[i]->DecodedFor(box).cacheKey(), pictures[i]->DecodedFor(box).cacheKey()) << i;
    }
    EXPECT_EQ(read.SaveToData(), FileBytes(path));

    // The file holds a picture's bytes as their base64 text, in as many pieces as the writer takes; a picture
    // that takes the file to its limit passes the check, one group of base64 more does not.
    report::Report label;
    auto *picture = label.CreateObject<report::PictureView>(
        testsupport::MakeSingleLabelReport(label, 60, 40, {QStringLiteral("产品编号")}, {}));
    picture->width = picture->height = 100;
    const QByteArray jpeg = testsupport::PhotoJpeg(60, 40, QColor(200, 40, 40));
    picture->SetPicture(jpeg);
    const qint64 withoutPicture = label.SaveToData().size() - jpeg.toBase64().size();
    const QByteArray megabyte = PaddedJpeg(jpeg, 1 << 20);
    picture->SetPicture(megabyte);
    EXPECT_EQ(label.SaveToData().size(), withoutPicture + megabyte.toBase64().size());
    const qsizetype most = (report::MaxTemplateBytes - withoutPicture) / 4 * 3;
    picture->SetPicture(PaddedJpeg(jpeg, most));
    EXPECT_EQ(report::CheckWrittenTemplate(label, report::CopyTemplate(label)), QString());
    picture->SetPicture(PaddedJpeg(jpeg, most + 1));
    EXPECT_THAT(report::CheckWrittenTemplate(label, report::CopyTemplate(label)).toStdString(),
                ::testing::HasSubstr("64 MB"));
}

// The logo property of the QR code of that name.
report::Property LogoOf(const report::Report &report, const QString &name)
{
    return *report::FindProperty(report.FindObjectAs<barcode::TrptBarcode2DView>(name)->Properties(),
                                 QStringLiteral("BarProperties.Logo.Logo"));
}

// A QR code's logo is a picture like the others in a copy of a template: the copy holds a reference to it and
// reads back into a template whose logo is the same bytes, which saves as the template's file. Its check
// holds it to the barcodes' share of characters with the logo at its text in the file, as a load of the file
// does.
TEST_F(TemplateFileTest, ACopySharesAQrCodesLogoAndIsHeldToTheBarcodesShare)
{
    report::Report label;
    auto *qr = label.CreateObject<barcode::TrptBarcode2DView>(
        testsupport::MakeSingleLabelReport(label, 60, 40, {QStringLiteral("产品编号")}, {}));
    qr->SetBarType(barcode::TrptBarcode2DType::bcCodeQR);
    qr->SetText(QStringLiteral("https://example.com/p?id=4012345678901"));
    const QString name = qr->name;
    const QByteArray jpeg = testsupport::PhotoJpeg(600, 400, QColor(200, 40, 40));
    LogoOf(label, name).SetValue(jpeg);
    const QString path = Path(QStringLiteral("logo.lbt"));
    ASSERT_EQ(label.SaveToFile(path), QString());
    ASSERT_TRUE(report.LoadFromFile(path));
    EXPECT_EQ(LogoOf(report, name).Value().toByteArray(), jpeg);
    EXPECT_EQ(report.SaveToData(), FileBytes(path));
    const report::TemplateCopy copy = report::CopyTemplate(report);
    EXPECT_LT(copy.xml.size(), 4096);
    EXPECT_EQ(copy.pictures.size(), 1u);
    EXPECT_EQ(report::CheckWrittenTemplate(report, copy), QString());
    report::Report read;
    QString error;
    ASSERT_EQ(report::ReadTemplate(copy, read, error), report::TemplateReadResult::Ok) << error.toStdString();
    EXPECT_EQ(LogoOf(read, name).Value().toByteArray().constData(),
              LogoOf(report, name).Value().toByteArray().constData());
    EXPECT_EQ(read.SaveToData(), FileBytes(path));

    // A logo whose text takes the barcodes to just under their share passes, one just over it does not.
    const struct {
        qsizetype text; // of the logo in the file
        const char *refused;
    } logos[] = {{report::MaxTemplateSymbolText - 2048, ""},
                 {report::MaxTemplateSymbolText + 4, "条码的数据和设置超过 1048576 个字符"}};
    for (const auto &logo : logos) {
        SCOPED_TRACE(logo.text);
        LogoOf(label, name).SetValue(PaddedJpeg(jpeg, logo.text / 4 * 3));
        for (const QString &checked : {report::CheckWrittenTemplate(label, label.SaveToData()),
                                       report::CheckWrittenTemplate(label, report::CopyTemplate(label))}) {
            EXPECT_EQ(checked.isEmpty(), !*logo.refused);
            EXPECT_THAT(checked.toStdString(), ::testing::HasSubstr(logo.refused));
        }
    }
}

// A picture file chosen in the designer: PNG and JPEG are kept as they are, other formats as PNG; what is no
// picture, or declares more pixels than a picture may have, is refused and the picture stays.
TEST_F(TemplateFileTest, APictureFileIsKeptAsItIsOrAsPngOrRefused)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    const auto encoded = [&](const char *format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    report::PictureView picture;
    picture.width = picture.height = 100;
    const QByteArray jpeg = encoded("JPEG");
    for (const QByteArray &kept : {encoded("PNG"), jpeg}) {
        picture.SetPicture(kept);
        EXPECT_EQ(picture.Data(), kept);
    }
    EXPECT_EQ(picture.Format(), QByteArray("jpeg"));
    picture.SetPicture(encoded("BMP"));
    EXPECT_EQ(picture.Format(), QByteArray("png"));
    EXPECT_EQ(QImage::fromData(picture.Data(), "PNG").convertToFormat(QImage::Format_RGB32), image);
    for (const QByteArray &refused : {QByteArray("not a picture"), PictureBomb()}) {
        const QByteArray before = picture.Data();
        EXPECT_THROW(picture.SetPicture(refused), report::PropertyError);
        EXPECT_EQ(picture.Data(), before);
    }
    picture.SetPicture({});
    EXPECT_TRUE(picture.Data().isEmpty());
    EXPECT_TRUE(picture.DecodedFor(QSizeF(100, 100)).isNull());
}

// The text between the pieces, every length characters.
QByteArray Interleaved(const QByteArray &text, qsizetype length, const QByteArray &between)
{
    QByteArray interleaved;
    for (qsizetype at = 0; at < text.size(); at += length)
        interleaved += (at > 0 ? between : QByteArray()) + text.mid(at, length);
    return interleaved;
}

// A picture's base64 text is read as the reader gives it, in pieces around comments and CDATA sections, with
// references resolved; base64 skips line breaks and any other character outside its alphabet.
TEST_F(TemplateFileTest, APicturesTextLoadsItsBytesHoweverTheFileLaysItOut)
{
    QImage noise(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    const QByteArray base64 = png.toBase64();
    QByteArray referenced = base64;
    referenced.replace("A", "&#65;").replace("+", "&#x2B;");
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"as the saver writes it", base64},
        {"in lines of 76 characters", Interleaved(base64, 76, "\n      ")},
        {"between comments", Interleaved(base64, 1000, "<!-- more -->")},
        {"in CDATA sections", "<![CDATA[" + Interleaved(base64, 5000, "]]><![CDATA[") + "]]>"},
        {"with character references", referenced},
        {"among characters outside ASCII", Interleaved(base64, 500, "中é\xf0\x9f\x98\x80")},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(report.LoadFromData(
            Pages(1, "<Picture name=\"p\" width=\"200\" height=\"150\"><Image format=\"png\">" + c.text +
                         "</Image></Picture>")))
            << c.name << ": " << (log.empty() ? std::string() : log.back().message.toStdString());
        const std::vector<report::PictureView *> pictures = PicturesOf(report);
        ASSERT_EQ(pictures.size(), 1u) << c.name;
        EXPECT_EQ(pictures[0]->Data(), png) << c.name;
        EXPECT_TRUE(report.SaveToData().contains(">" + base64 + "<")) << c.name;
    }
}

// The images a PDF file holds, by their object numbers, as pdfimages lists them (once for every page that
// shows them).
std::map<int, QSize> PdfImages(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    std::map<int, QSize> images;
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return images;
    // page num type width height color comp bpc enc interp object ID ...; two header lines
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() > 10)
            images[fields[10].toInt()] = QSize(fields[3].toInt(), fields[4].toInt());
    }
    return images;
}

// The photos show in their boxes, with their shapes, wherever the labels are drawn: a PDF export, a print
// (Qt's printer at its high resolution, into a PDF file) and a picture export. The PDFs hold each photo once
// at the size it was decoded at.
TEST_F(TemplateFileTest, PhotosShowInTheirBoxesInPdfPrintAndPictureExports)
{
    const QString path = Path(QStringLiteral("photos.lbt"));
    SavePhotoTemplate(path);
    ASSERT_TRUE(report.LoadFromFile(path));
    report.AddDataset(
        std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), reporttest::MakeProducts(2)));
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().PageCount(), 2);

    const QString exported = Path(QStringLiteral("exported.pdf"));
    ASSERT_EQ(report::ExportToPdf(report, exported), QString());
    const QString printed = Path(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    ASSERT_EQ(report::PrintReport(report, printer).error, QString());
    const QString png = Path(QStringLiteral("labels.png"));
    ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Png, png), QString());

    const struct {
        const char *name;
        QImage page;
        double dpi;
    } outputs[] = {
        {"PDF export", testsupport::PdfPageImages(exported, 72).at(1), 72},
        {"print", testsupport::PdfPageImages(printed, 72).at(1), 72},
        {"picture export", QImage(report::ImageFileNames(png, 2).at(1)), report::ExportSettings{}.imageDpi},
    };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    for (const auto &output : outputs) {
        ASSERT_FALSE(output.page.isNull()) << output.name;
        const auto colorAt = [&](QPointF mm) {
            return output.page.pixelColor((mm / 25.4 * output.dpi).toPoint());
        };
        for (const Photo &photo : Photos) {
            EXPECT_TRUE(near(colorAt(photo.inside), photo.color))
                << output.name << " " << colorAt(photo.inside).name().toStdString();
            EXPECT_TRUE(
                near(colorAt(photo.besideOrNot), photo.keepAspectRatio ? QColor(Qt::white) : photo.color))
                << output.name << " " << colorAt(photo.besideOrNot).name().toStdString();
        }
    }
    for (const QString &pdf : {exported, printed}) {
        std::vector<QSize> sizes;
        for (const auto &[object, size] : PdfImages(pdf))
            sizes.push_back(size);
        std::vector<QSize> decoded;
        for (const Photo &photo : Photos)
            decoded.push_back(photo.decoded);
        EXPECT_THAT(sizes, ::testing::UnorderedElementsAreArray(decoded)) << pdf.toStdString();
    }
}

// At the barcode limits a template still loads, saves, draws a label and exports it within seconds: the cost
// grows with the symbols, so a page of a quarter of them takes about a quarter of the time. The widest
// PDF417 symbols are the costliest to make and draw; 16 000 QR codes took 6.5 s to load and 12 s to save, a
// page of 500 MaxiCodes 15 s to export.
TEST_F(TemplateFileTest, TemplatesAtTheBarcodeLimitsStayWithinSeconds)
{
    const struct {
        const char *name;
        const char *symbol;
        int count;
    } cases[] = {
        {"the widest PDF417 symbols", WidestPdf417, int(report::MaxTemplateSymbols)},
        {"the largest QR codes a page's text allows", "", 16},
        {"MaxiCodes", "<TrptBarcode2DView name=\"m#\" BarType=\"bcCodeMaxiCode\" HexData=\"3100\"/>",
         int(report::MaxTemplateSymbols)},
    };
    const QString path = Path(QStringLiteral("limits.lbt"));
    const QString pdf = Path(QStringLiteral("limits.pdf"));
    for (const auto &c : cases) {
        double ms[2] = {};
        for (int i = 0; i < 2; ++i) {
            const int count = i == 0 ? c.count / 4 : c.count;
            const QByteArray data =
                Pages(1, Numbered(*c.symbol ? QByteArray(c.symbol) : QrCodeOf(7000), count));
            bool done = true;
            // Loaded, saved, one label drawn at 300 dpi and the page exported to PDF.
            ms[i] = LeastMs(i == 0 ? 3 : 2, [&] {
                done = done && report.LoadFromData(data) && report.SaveToFile(path).isEmpty() &&
                       report.PrepareReport() && !report::RenderPageImage(report, 0, 300).isNull() &&
                       report::ExportToPdf(report, pdf).isEmpty();
            });
            ASSERT_TRUE(done) << c.name << " " << count;
        }
        EXPECT_LT(ms[1], GrowthOfFourfoldWork * ms[0])
            << c.name << ": " << ms[0] << " ms, " << ms[1] << " ms";
        std::printf("%s: %d take %.0f ms, %d take %.0f ms\n", c.name, c.count / 4, ms[0], c.count, ms[1]);
    }
}

// The check that a loaded template saves within the limits writes it through this buffer: what it gathers is
// what was written, the expected bytes themselves (not a copy) when they are the same.
TEST(MatchingBufferTest, GathersWhatIsWrittenSharingTheExpectedBytesWhileTheyMatch)
{
    const QByteArray expected = "<a>picture</a>\n";
    const struct {
        const char *name;
        std::vector<QByteArray> writes;
    } cases[] = {
        {"the same", {"<a>", "picture", "</a>\n"}},
        {"the same in one", {expected}},
        {"the start", {"<a>", "pic"}},
        {"nothing", {}},
        {"more", {"<a>picture</a>\n", "<!---->"}},
        {"other at the end", {"<a>", "picture", "</b>\n"}},
        {"other at once", {"<b>", "picture"}},
        {"other in a write", {"<a>", "pictures</a>\n"}},
        {"other, then the same", {"<b>", "picture", "</a>\n"}},
    };
    for (const auto &c : cases) {
        report::MatchingBuffer buffer(expected);
        QByteArray written;
        for (const QByteArray &piece : c.writes) {
            EXPECT_EQ(buffer.write(piece), piece.size()) << c.name;
            written += piece;
        }
        EXPECT_EQ(buffer.Written(), written) << c.name;
        EXPECT_EQ(buffer.Written().constData() == expected.constData(), written == expected) << c.name;
    }
}

TEST_F(TemplateFileTest, DamagedBytesNeverCrashTheLoader)
{
    report::Report original;
    reporttest::MakeLabelSheet(original);
    original.startList << QStringLiteral("DefineDataSort(0, 'x')");
    const QByteArray data = original.SaveToData();
    int loaded = 0;
    for (qsizetype cut = 0; cut < data.size(); cut += 7) {
        loaded += report.LoadFromData(data.left(cut)) ? 1 : 0;
        QByteArray flipped = data;
        flipped[cut] = static_cast<char>(flipped[cut] ^ 0x5a);
        if (report.LoadFromData(flipped)) {
            ++loaded;
            EXPECT_TRUE(report.PrepareReport() || !report.LastError().isEmpty());
        } else {
            EXPECT_TRUE(report.IsEmpty());
        }
    }
    EXPECT_GT(log.size(), 0u);
    EXPECT_LT(loaded, static_cast<int>(data.size() / 7));
}

TEST_F(TemplateFileTest, UnknownObjectKindsSurviveASave)
{
    const QByteArray data =
        "<VorlaLabelTemplate format=\"vorla-lbt\" version=\"1\"><Page name=\"Page1\">"
        "<MasterData name=\"MasterData1\" height=\"100\">"
        "<FutureBarcode name=\"Bar1\" left=\"5\" kind=\"qr\"><Data>ABC&amp;</Data></FutureBarcode>"
        "</MasterData></Page></VorlaLabelTemplate>";
    ASSERT_TRUE(report.LoadFromData(data));
    ASSERT_NE(report.FindObject(QStringLiteral("Bar1")), nullptr);
    EXPECT_DOUBLE_EQ(report.FindObject(QStringLiteral("Bar1"))->left, 5);
    EXPECT_EQ(report.CreateUniqueName(QStringLiteral("Bar")), QStringLiteral("Bar2"));
    report::Report again;
    ASSERT_TRUE(again.LoadFromData(report.SaveToData()));
    EXPECT_EQ(again.SaveToData(), report.SaveToData());
    EXPECT_TRUE(again.SaveToData().contains("<Data>ABC&amp;</Data>"));
}

TEST_F(TemplateFileTest, RegisteredKindsAreCreatedByClassName)
{
    // A kind of our own, as the barcode objects plug in.
    struct Stamp : report::ReportComponent {
        QString ClassName() const override { return QStringLiteral("Stamp"); }
        void SaveAttributes(QXmlStreamWriter &writer) const override { writer.writeAttribute("ink", ink); }
        void LoadProperties(const report::XmlNode &node) override { ink = node.Attr(QStringLiteral("ink")); }
        QString ink = QStringLiteral("red");
    };
    report::ObjectRegistry::Instance().Register(
        report::ObjectKindInfo{QStringLiteral("Stamp"), QStringLiteral("印章"), QStringLiteral("测试"), 0,
                               [](int) { return std::make_unique<Stamp>(); }});
    report::Page *page = report.AddPage();
    auto *stamp = dynamic_cast<Stamp *>(report.CreateObject(page, QStringLiteral("Stamp")));
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->name, QStringLiteral("Stamp1"));
    stamp->ink = QStringLiteral("blue");
    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromData(report.SaveToData()));
    auto *again = loaded.FindObjectAs<Stamp>(QStringLiteral("Stamp1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ink, QStringLiteral("blue"));
    report::ObjectRegistry::Instance().Unregister(QStringLiteral("Stamp"));
    EXPECT_EQ(report.CreateObject(page, QStringLiteral("Stamp")), nullptr);
    EXPECT_EQ(report.CreateObject(page, QStringLiteral("Memo"))->name, QStringLiteral("Memo1"));
}

TEST_F(TemplateFileTest, ATemplateThatWouldNotReadBackIsNotSaved)
{
    reporttest::MakeLabelSheet(report);
    const QString path = Path(QStringLiteral("good.lbt"));
    ASSERT_EQ(report.SaveToFile(path), QString());
    auto *memo = report.FindObjectAs<report::MemoView>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    // Texts the file keeps as they are: tabs, line breaks, CJK and characters beyond the BMP.
    memo->text = QStringLiteral("品名\t规格\n第二行 ") + QString::fromUcs4(U"\U0001F600");
    ASSERT_EQ(report.SaveToFile(path), QString());
    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.FindObjectAs<report::MemoView>(QStringLiteral("Memo1"))->text, memo->text);
    const QByteArray saved = report.SaveToData();

    // Characters an XML file cannot hold: the save is refused and the file on disk stays whole.
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"bell", QStringLiteral("A") + QChar(0x07) + QStringLiteral("B")},
        {"escape", QStringLiteral("A") + QChar(0x1b)},
        {"U+FFFE", QStringLiteral("A") + QChar(0xfffe)},
        {"unpaired surrogate", QStringLiteral("A") + QChar(0xd800) + QStringLiteral("B")},
    };
    for (const auto &c : cases) {
        memo->text = c.text;
        const QString error = report.SaveToFile(path);
        EXPECT_TRUE(error.contains(QStringLiteral("Memo1"))) << c.name << ": " << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), saved) << c.name;
    }
    memo->text = QStringLiteral("x");
    report.startList << QStringLiteral("'") + QChar(0xdc00) + QStringLiteral("'");
    EXPECT_FALSE(report.SaveToFile(path).isEmpty());
}

TEST_F(TemplateFileTest, SaveIsAtomicAndGoesBackToTheLoadedFile)
{
    reporttest::MakeLabelSheet(report);
    const QString path = Path(QStringLiteral("style.lbt"));
    ASSERT_EQ(report.SaveToFile(path), QString());
    report::Report edited;
    ASSERT_TRUE(edited.LoadFromFile(path));
    edited.FindObjectAs<report::MemoView>(QStringLiteral("Memo1"))->text = QStringLiteral("改过");
    ASSERT_EQ(edited.SaveToFile(), QString()); // to the file it came from
    report::Report check;
    ASSERT_TRUE(check.LoadFromFile(path));
    EXPECT_EQ(check.FindObjectAs<report::MemoView>(QStringLiteral("Memo1"))->text, QStringLiteral("改过"));

    // A save that cannot complete leaves the old file whole and leaves no temporary file behind.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool writable = QFileInfo(dir.path()).isWritable(); // root ignores the permission
    const QString error = edited.SaveToFile(path);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!writable) {
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(edited.SaveToFile(Path(QStringLiteral("no/such/folder/x.lbt"))).isEmpty());
    EXPECT_TRUE(check.LoadFromFile(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("style.lbt")});
}

TEST_F(TemplateFileTest, FindObjectAndUniqueNames)
{
    reporttest::MakeLabelSheet(report);
    EXPECT_EQ(report.CreateUniqueName(QStringLiteral("Memo")), QStringLiteral("Memo3"));
    report.FindObject(QStringLiteral("Memo1"))->name = QStringLiteral("Title");
    EXPECT_EQ(report.CreateUniqueName(QStringLiteral("Memo")), QStringLiteral("Memo1"));
    EXPECT_NE(report.FindObject(QStringLiteral("title")), nullptr);
    EXPECT_EQ(report.FindObject(QStringLiteral("Nothing")), nullptr);
    EXPECT_EQ(report.FindObject(QString()), nullptr);
    // Every page, band and object is listed once.
    EXPECT_EQ(report.AllObjects().size(), 5u);
    EXPECT_EQ(report.CreateObject(report.FindObject(QStringLiteral("Memo2")), QStringLiteral("Memo")),
              nullptr);
}

} // namespace
