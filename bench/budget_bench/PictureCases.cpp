// The cases of budget_bench for the pictures of label templates: each a small template file (a camera's
// label aside) read as the print path reads it: loaded, and its page drawn at 300 dpi. Its pictures are
// written by real encoders (libjpeg, Qt's PNG and TIFF writers); a picture that declares more than it holds
// has its frame header changed after.
//
//   arith-progressive     a 1 200 x 1 200 arithmetic-coded progressive JPEG whose blocks hold every
//                         coefficient, its last refinement scan repeated 2 200 times, in a picture box
//   arith-restarts        an arithmetic-coded baseline JPEG of 4:4:4 declaring 23 170 x 23 170 pixels, a
//                         restart at every MCU, in a picture box
//   boxes-16, -200, -1000 one 16 x 16 JPEG declaring 16 000 x 16 000 pixels in 16 boxes of 150 mm, 200 of
//                         26 mm, 1 000 of 5 mm
//   png-23170             a PNG of one bit a pixel, 23 170 x 23 170 pixels, in a picture box
//   tiff-logo             a deflate TIFF of 5 792 x 5 792 pixels, 16-bit grey, as a QR code's logo
//   progressive-8192      control: a 4:2:0 progressive JPEG of 8 192 x 8 192 in a box of 50 mm
//   baseline-16000        control: a baseline JPEG declaring 16 000 x 16 000 in a box of 100 mm
//   camera-photos         control: three 24-megapixel photos with a camera's grain (a 27 MB template)

#include "BudgetCase.h"
#include "JpegFiles.h"
#include "SampleLabel.h"

#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/PictureView.h"
#include "platform/report/Property.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/Units.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <random>

namespace
{

using testsupport::JpegCoding;
using testsupport::JpegLayout;

constexpr double DrawDpi = 300;

// A picture box or a QR code's logo on the label, holding the bytes.
struct Placed {
    QRectF mm; // the box; a QR code's when logo is set
    QByteArray bytes;
    bool logo = false;
};

QByteArray Encoded(const QImage &image, const char *format, int compression = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (compression >= 0)
        writer.setCompression(compression);
    writer.write(image);
    return bytes;
}

// A picture of one pixel, different for each place, that the template is written with and whose text the
// place's bytes then replace: the program's own saver checks what it writes, and refuses the bytes the
// cases hold.
QByteArray Placeholder(int i)
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(QColor::fromRgb(QRgb(0x10000 + i)));
    return Encoded(pixel, "PNG");
}

// The template file of a label of the size holding the places; its size.
qint64 WriteLabel(const QString &path, const QSizeF &labelMm, const std::vector<Placed> &places)
{
    barcode::RegisterBarcodeObjects();
    report::Report label;
    report::Page *page = label.AddPage();
    page->paperWidth = page->labelWidth = labelMm.width();
    page->paperHeight = page->labelHeight = labelMm.height();
    page->marginLeft = page->marginTop = page->marginRight = page->marginBottom = 0;
    report::Band *band = label.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = QStringLiteral("rptDBDataset1");
    band->height = report::MmToUnits(labelMm.height());
    for (size_t i = 0; i < places.size(); ++i) {
        const Placed &place = places[i];
        report::ReportComponent *object = nullptr;
        if (place.logo) {
            auto *qr = label.CreateObject<barcode::TrptBarcode2DView>(band);
            qr->SetBarType(barcode::TrptBarcode2DType::bcCodeQR);
            qr->SetText(QStringLiteral("https://example.com/p?id=4012345678901"));
            report::FindProperty(qr->Properties(), QStringLiteral("BarProperties.Logo.Logo"))
                ->SetValue(Placeholder(int(i)));
            object = qr;
        } else {
            auto *box = label.CreateObject<report::PictureView>(band);
            box->width = report::MmToUnits(place.mm.width());
            box->height = report::MmToUnits(place.mm.height());
            box->SetPicture(Placeholder(int(i)));
            object = box;
        }
        object->left = report::MmToUnits(place.mm.left());
        object->top = report::MmToUnits(place.mm.top());
    }
    QByteArray xml = report::WriteTemplate(label);
    for (size_t i = 0; i < places.size(); ++i) {
        // A picture box names its format (PNG or JPEG); a logo holds any format.
        const QByteArray format = places[i].bytes.startsWith("\xff\xd8") ? "jpeg" : "png";
        const QByteArray placeholder = Placeholder(int(i)).toBase64();
        xml.replace("format=\"png\">" + placeholder, "format=\"" + format + "\">" + placeholder);
        xml.replace(placeholder, places[i].bytes.toBase64());
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return -1;
    return xml.size();
}

QString TemplatePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("label.lbt"));
}

// Loaded as the print path loads a template (Report::LoadFromFile, which writes the reason of a refusal to
// the error log), and its page drawn at 300 dpi for one label.
budget::Outcome ReadLabel(const QString &folder)
{
    barcode::RegisterBarcodeObjects();
    report::Report label;
    QByteArray data;
    QString error;
    if (!report::ReadTemplateFile(TemplatePath(folder), data, error) || !error.isEmpty())
        return {true, error};
    if (report::ReadTemplate(data, label, error) != report::TemplateReadResult::Ok)
        return {true, error};
    auto rows = std::make_shared<report::TableDataSource>(QStringList{QStringLiteral("产品编号")});
    rows->AppendRow({QStringLiteral("P000001")});
    label.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), rows));
    if (!label.PrepareReport())
        return {true, QStringLiteral("prepare failed")};
    const QImage page = report::RenderPageImage(label, 0, DrawDpi);
    return {page.isNull(), QStringLiteral("page drawn at %1 x %2").arg(page.width()).arg(page.height())};
}

// An 8 x 8 tile of detail repeated: every block holds every coefficient, and the same ones, which an
// arithmetic coder learns to write in almost no bytes.
QImage Tiled(const QSize &size)
{
    std::mt19937 random(7);
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, qRgb(int(random() % 256), int(random() % 256), int(random() % 256)));
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QBrush(tile));
    return image;
}

// A JPEG of one colour whose frame header declares the size.
QByteArray Declaring(const QSize &size, JpegLayout layout = JpegLayout::Baseline420, JpegCoding coding = {})
{
    return testsupport::DeclaringSize(
        testsupport::LibjpegFile(QSize(16, 16), layout, QColor(200, 40, 40), coding), size);
}

std::vector<Placed> Grid(int count, double mm, const QByteArray &bytes)
{
    const int across = int(std::ceil(std::sqrt(double(count))));
    std::vector<Placed> places;
    for (int i = 0; i < count; ++i)
        places.push_back({QRectF((i % across) * mm, (i / across) * mm, mm, mm), bytes});
    return places;
}

QSizeF GridLabel(int count, double mm)
{
    const int across = int(std::ceil(std::sqrt(double(count))));
    return QSizeF(across * mm, std::ceil(double(count) / across) * mm);
}

budget::Case PictureCase(const char *name, const char *description,
                         std::function<qint64(const QString &path)> write)
{
    return {QStringLiteral("picture"), QString::fromLatin1(name), QString::fromUtf8(description),
            [write](const QString &folder) { return write(TemplatePath(folder)); }, ReadLabel};
}

budget::Case BoxesCase(const char *name, int count, double mm)
{
    return PictureCase(name, "one JPEG declaring 16 000 x 16 000 in many boxes", [=](const QString &path) {
        return WriteLabel(path, GridLabel(count, mm), Grid(count, mm, Declaring(QSize(16000, 16000))));
    });
}

// A photo of a camera, as its JPEG.
QByteArray CameraPhoto(const QSize &size, const QColor &color)
{
    return Encoded(benchsample::GrainyPhoto(size, color), "JPEG");
}

const bool registered = [] {
    budget::Register(PictureCase(
        "arith-progressive", "arithmetic JPEG 1200x1200, 2 200 refinement scans", [](const QString &path) {
            const QByteArray jpeg = testsupport::LibjpegFile(
                Tiled(QSize(1200, 1200)), JpegLayout::Progressive420, 100, JpegCoding{true, 0});
            return WriteLabel(path, QSizeF(60, 60),
                              {{QRectF(5, 5, 50, 50), testsupport::WithLastScanRepeated(jpeg, 2200)}});
        }));
    budget::Register(PictureCase(
        "arith-restarts", "arithmetic JPEG declaring 23170x23170, restarts", [](const QString &path) {
            return WriteLabel(path, QSizeF(60, 60),
                              {{QRectF(5, 5, 50, 50), Declaring(QSize(23170, 23170), JpegLayout::Baseline444,
                                                                JpegCoding{true, 1})}});
        }));
    budget::Register(BoxesCase("boxes-16", 16, 150));
    budget::Register(BoxesCase("boxes-200", 200, 26));
    budget::Register(BoxesCase("boxes-1000", 1000, 5));
    budget::Register(PictureCase("png-23170", "PNG of one bit a pixel, 23170x23170", [](const QString &path) {
        QImage white(23170, 23170, QImage::Format_Mono);
        white.fill(1);
        return WriteLabel(path, QSizeF(60, 60), {{QRectF(5, 5, 50, 50), Encoded(white, "PNG")}});
    }));
    budget::Register(PictureCase(
        "tiff-logo", "deflate TIFF 5792x5792, 16-bit grey, as a QR code's logo", [](const QString &path) {
            QImage image(5792, 5792, QImage::Format_Grayscale16);
            image.fill(QColor(200, 40, 40));
            return WriteLabel(path, QSizeF(60, 60),
                              {{QRectF(5, 5, 50, 50), Encoded(image, "tiff", 1), true}});
        }));
    budget::Register(PictureCase(
        "progressive-8192", "control: progressive 4:2:0 JPEG 8192x8192, 50 mm box", [](const QString &path) {
            return WriteLabel(path, QSizeF(60, 60),
                              {{QRectF(5, 5, 50, 50),
                                testsupport::LibjpegFile(QSize(8192, 8192), JpegLayout::Progressive420)}});
        }));
    budget::Register(PictureCase(
        "baseline-16000", "control: baseline JPEG 16000x16000, 100 mm box", [](const QString &path) {
            return WriteLabel(path, QSizeF(110, 110),
                              {{QRectF(5, 5, 100, 100), Declaring(QSize(16000, 16000))}});
        }));
    budget::Register(
        PictureCase("camera-photos", "control: three 24-megapixel camera photos", [](const QString &path) {
            return WriteLabel(path, QSizeF(100, 50),
                              {{QRectF(2, 2, 30, 30), CameraPhoto(QSize(6000, 4000), QColor(220, 30, 30))},
                               {QRectF(35, 2, 40, 20), CameraPhoto(QSize(6000, 4000), QColor(30, 180, 60))},
                               {QRectF(78, 2, 20, 45), CameraPhoto(QSize(4000, 6000), QColor(40, 60, 220))}});
        }));
    return true;
}();

} // namespace
