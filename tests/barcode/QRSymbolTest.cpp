#include "barcode/QRSymbol.h"
#include "barcode/draw/LogoPicture.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"
#include "platform/report/Picture.h"

#include "BarcodeDecoder.h"
#include "ImageRecordingDevice.h"
#include "RecordingBarcodeCanvas.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

using namespace barcode;

TEST(QRSymbol, NewSymbolAndQuietZone)
{
    TrptBarcodeQR symbol;
    EXPECT_EQ(symbol.Text(), "12345678");
    EXPECT_EQ(symbol.SymbolColumns(), 21);
    EXPECT_EQ(symbol.QuietZone(), 0);
    EXPECT_EQ(symbol.PixelSize(), 4);
    EXPECT_EQ(symbol.Width(), 84);
    EXPECT_TRUE(symbol.ErrorText().empty());

    symbol.SetQuietZone(4);
    EXPECT_EQ(symbol.SymbolColumns(), 29);
    // The symbol sits 4 modules in: the top-left finder's outer ring starts at module (4, 4) and nothing
    // dark lies in the quiet zone.
    bool ringAtFour = false;
    for (const TrptModuleRect &rect : symbol.VectorPrimitives())
        ringAtFour = ringAtFour || (rect.Left == 4 && rect.Top == 4);
    EXPECT_TRUE(ringAtFour);
    for (const TrptModuleRect &rect : symbol.VectorPrimitives()) {
        EXPECT_GE(rect.Left, 4);
        EXPECT_LE(rect.Left + rect.Width, 25);
    }
}

TEST(QRSymbol, FailedEncodingLeavesNoSymbolAndFailsAgainForTheSameText)
{
    TrptBarcodeQR symbol;
    const std::string tooLong(3000, 'x');
    symbol.SetText(tooLong);
    EXPECT_FALSE(symbol.ErrorText().empty());
    EXPECT_EQ(symbol.SymbolColumns(), 0);
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
    symbol.SetErrorText(""); // as a report object might between rows
    symbol.SetText(tooLong);
    EXPECT_FALSE(symbol.ErrorText().empty());
    symbol.SetText("fits");
    EXPECT_TRUE(symbol.ErrorText().empty());
    EXPECT_EQ(symbol.SymbolColumns(), 21);

    // A setting that makes the data too long shows the error the same way.
    symbol.SetText(std::string(2000, 'x'));
    EXPECT_TRUE(symbol.ErrorText().empty());
    symbol.SetErrorLevels(TQRErrorLevels::ecH);
    EXPECT_FALSE(symbol.ErrorText().empty());
    EXPECT_EQ(symbol.SymbolColumns(), 0);
}

TEST(QRSymbol, GraphicMarkerAndLogo)
{
    TrptBarcodeQR symbol;
    symbol.SetShowText(false);
    TrptBarcodeGraphicMarker &marker = symbol.GraphicMarker();
    EXPECT_EQ(marker.WidthLine(), 4);
    EXPECT_EQ(marker.Distance(), 8);
    marker.SetWidthLine(3); // below 2 module sizes of 2
    EXPECT_EQ(marker.WidthLine(), 4);
    marker.SetShowGraphicMarker(true);
    marker.SetWidthLine(8);
    marker.SetDistance(16);
    EXPECT_EQ(symbol.Width(), 84 + 4 * 8 + 16);
    EXPECT_EQ(symbol.Height(), 84 + 48);
    marker.SetWidthLine(7); // the size getters made the minimum 2 x 4
    EXPECT_EQ(marker.WidthLine(), 8);

    testsupport::RecordingBarcodeCanvas withMarker;
    symbol.Draw2DBarcode(withMarker, 1.0, 1.0, 0, 0);
    ASSERT_GE(withMarker.fills.size(), 2u);
    // The last two fills are the mark: a vertical bar at the right, a horizontal bar at the bottom.
    const TrptRect vertical = withMarker.fills[withMarker.fills.size() - 2].diagonal;
    const TrptRect horizontal = withMarker.fills.back().diagonal;
    EXPECT_GT(vertical.Left, 84);
    EXPECT_GT(horizontal.Top, 84);
    EXPECT_EQ(vertical.Right, horizontal.Right);
    EXPECT_EQ(vertical.Bottom, horizontal.Bottom);

    marker.SetShowGraphicMarker(false);
    // The symbol places a picture of any drawing side.
    struct AnyPicture : TrptPicture {
    };
    symbol.Logo().SetLogo(std::make_shared<const AnyPicture>());
    testsupport::RecordingBarcodeCanvas withLogo;
    symbol.Draw2DBarcode(withLogo, 1.0, 1.0, 10, 20);
    ASSERT_EQ(withLogo.pictures.size(), 1u);
    EXPECT_EQ(withLogo.pictures[0], (TrptRect{10 + 26, 20 + 26, 10 + 58, 20 + 58}));
}

namespace
{

// The image as the picture of a logo, written in the format.
std::shared_ptr<const report::Picture> LogoOf(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 90));
    QString refused;
    std::shared_ptr<const report::Picture> picture = report::Picture::Read(bytes, {}, refused);
    EXPECT_EQ(refused, QString());
    return picture;
}

QImage Plain(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(QRSymbol, RenderedSymbolsDecode)
{
    struct Case {
        std::string text;
        TQRCodeEncoding encoding;
        TQRErrorLevels level;
        int codePage;
        bool gs1;
        std::string expected;
        const char *ecLevel;
    };
    const std::vector<Case> cases = {
        {"12345678", TQRCodeEncoding::qrAuto, TQRErrorLevels::ecL, 0, false, "12345678", "L"},
        {"HELLO WORLD $%*+-./:", TQRCodeEncoding::qrAuto, TQRErrorLevels::ecM, 0, false,
         "HELLO WORLD $%*+-./:", "M"},
        {"Grüße aus Köln", TQRCodeEncoding::qrAuto, TQRErrorLevels::ecQ, 0, false, "Grüße aus Köln", "Q"},
        {"条码标签打印 10.1", TQRCodeEncoding::qrAuto, TQRErrorLevels::ecH, 0, false, "条码标签打印 10.1",
         "H"},
        {"漢字テスト", TQRCodeEncoding::qrShift_JIS, TQRErrorLevels::ecM, 0, false, "漢字テスト", "M"},
        {"&ECI22;Привет&ECI26;条码", TQRCodeEncoding::qrAuto, TQRErrorLevels::ecL, 0, false, "Привет条码",
         "L"},
        {"Привет", TQRCodeEncoding::qrAuto, TQRErrorLevels::ecQ, 1251, false, "Привет", "Q"},
        // GS1: the reader gives the element string, GS after a variable-length element
        {"(01)04012345678901(10)ABC123(21)xyz", TQRCodeEncoding::qrAuto, TQRErrorLevels::ecM, 0, true,
         "010401234567890110ABC123\x1D"
         "21xyz",
         "M"},
        {"(01)04012345678901(10)AB-12", TQRCodeEncoding::qrAuto, TQRErrorLevels::ecL, 0, true,
         "010401234567890110AB-12", "L"},
        {std::string(2953, 'a'), TQRCodeEncoding::qrAuto, TQRErrorLevels::ecL, 0, false,
         std::string(2953, 'a'), "L"},
        {std::string(1852, 'A'), TQRCodeEncoding::qrAuto, TQRErrorLevels::ecH, 0, false,
         std::string(1852, 'A'), "H"},
    };
    int rotationIndex = 0;
    for (const Case &test : cases) {
        TrptBarcodeQR symbol;
        symbol.SetShowText(false);
        symbol.SetQuietZone(4);
        symbol.SetPixelSize(3);
        symbol.SetEncoding(test.encoding);
        symbol.SetErrorLevels(test.level);
        symbol.SetCodepage(test.codePage);
        symbol.SetGS1Rule(test.gs1);
        symbol.SetText(test.text);
        ASSERT_TRUE(symbol.ErrorText().empty()) << symbol.ErrorText();
        const int rotation = 90 * (rotationIndex++ % 4);
        symbol.SetRotation(rotation);
        const testsupport::DecodedSymbol decoded = testsupport::DecodeOne(RenderBarcode2D(symbol));
        EXPECT_EQ(decoded.format, "QRCode") << test.expected.substr(0, 40) << " at " << rotation;
        EXPECT_TRUE(decoded.text == test.expected) << decoded.text.substr(0, 60) << " at " << rotation;
        EXPECT_EQ(decoded.ecLevel, test.ecLevel) << test.expected.substr(0, 40);
        if (test.gs1) {
            EXPECT_EQ(decoded.symbologyId, "]Q3");
        }
    }
}

TEST(QRSymbol, DecodesWithTextLineAndLogo)
{
    TrptBarcodeQR symbol;
    symbol.SetQuietZone(4);
    symbol.SetErrorLevels(TQRErrorLevels::ecH);
    symbol.SetText("https://example.com/p?id=4012345678901");
    SetLogoPicture(symbol.Logo(), LogoOf(Plain(16, 16, Qt::white), "PNG"));
    const QImage image = RenderBarcode2D(symbol, 2.0);
    EXPECT_EQ(testsupport::DecodeOne(image).text, "https://example.com/p?id=4012345678901");
    // The logo covers the centre: a module there is drawn white.
    const int centre = symbol.Width(); // at scale 2, the centre of the symbol part
    EXPECT_EQ(image.pixelColor(centre, centre), QColor(Qt::white));
}

TEST(QRSymbol, ACameraPhotoAsTheLogoShowsInItsPlace)
{
    // 48 megapixels: decoded whole, more than Qt decodes into one image.
    const std::shared_ptr<const report::Picture> photo =
        LogoOf(Plain(8000, 6000, QColor(220, 30, 30)), "JPEG");
    TrptBarcodeQR symbol;
    symbol.SetShowText(false);
    symbol.SetQuietZone(4);
    symbol.SetErrorLevels(TQRErrorLevels::ecH);
    symbol.SetText("https://example.com/p?id=4012345678901");
    SetLogoPicture(symbol.Logo(), photo);
    const QImage image = RenderBarcode2D(symbol, 2.0);
    EXPECT_EQ(testsupport::DecodeOne(image).text, "https://example.com/p?id=4012345678901");
    const QColor centre = image.pixelColor(symbol.Width(), symbol.Width());
    EXPECT_GT(centre.red(), 180);
    EXPECT_LT(centre.green(), 80);
}

// A logo is decoded at the size it is drawn at and drawn again from that image, by the symbol and by its
// copies, until it is drawn at another size.
TEST(QRSymbol, ALogoIsDecodedAgainOnlyWhenItsDrawnSizeChanges)
{
    TrptBarcodeQR symbol;
    symbol.SetText("https://example.com/p?id=4012345678901");
    SetLogoPicture(symbol.Logo(), LogoOf(Plain(600, 400, QColor(220, 30, 30)), "JPEG"));
    TrptBarcodeQR copy;
    copy.Logo().Assign(symbol.Logo());
    const auto drawn = [](TrptBarcodeQR &qr, double scale) {
        testsupport::ImageRecordingDevice device;
        {
            QPainter painter(&device);
            QPainterBarcodeCanvas canvas(painter);
            qr.Draw2DBarcode(canvas, scale, scale, 0, 0);
        }
        EXPECT_EQ(device.Images().size(), 1u);
        return device.Images().empty() ? testsupport::ImageRecordingDevice::DrawnImage{}
                                       : device.Images().front();
    };
    const testsupport::ImageRecordingDevice::DrawnImage first = drawn(symbol, 2);
    EXPECT_EQ(first.size, QSize(64, 64)); // 32 report pixels at scale 2
    EXPECT_EQ(drawn(symbol, 2).cacheKey, first.cacheKey);
    EXPECT_EQ(drawn(copy, 2).cacheKey, first.cacheKey);
    const testsupport::ImageRecordingDevice::DrawnImage larger = drawn(copy, 3);
    EXPECT_EQ(larger.size, QSize(96, 96));
    EXPECT_NE(larger.cacheKey, first.cacheKey);
    EXPECT_EQ(drawn(symbol, 3).cacheKey, larger.cacheKey);
}

TEST(QRSymbol, CodepageChangeRefreshesTheModules)
{
    TrptBarcodeQR symbol;
    symbol.SetQuietZone(4);
    symbol.SetText("Привет");
    const std::vector<TrptModuleRect> utf8Modules = symbol.VectorPrimitives();
    symbol.SetCodepage(1251);
    EXPECT_NE(symbol.VectorPrimitives(), utf8Modules);
    EXPECT_EQ(testsupport::DecodeOne(RenderBarcode2D(symbol)).text, "Привет");
    symbol.SetGS1Rule(true); // not GS1 data: refused, no symbol left
    EXPECT_FALSE(symbol.ErrorText().empty());
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
}

// Opaque module rectangles are painted as rectangles, everything else as one path: both must cover the same
// pixels, also under the scaled and turned painters of the designer's zoom and the printer. The symbol has
// no text line, so only its modules are painted.
TEST(QRSymbol, RectanglesPaintTheSamePixelsAsThePath)
{
    TrptBarcodeQR symbol;
    symbol.SetShowText(false);
    symbol.SetText("Rectangles and paths, 0123456789");
    ASSERT_EQ(symbol.ErrorText(), "");
    const auto paint = [&](TColor colour, double scale, double angle) {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(200, 200);
        painter.rotate(angle);
        painter.scale(scale, scale);
        QPainterBarcodeCanvas canvas(painter);
        symbol.SetColorBar(colour);
        symbol.Draw2DBarcode(canvas, 1.0, 1.0, -symbol.Width() / 2, -symbol.Height() / 2);
        return image;
    };
    for (const double scale : {1.0, 1.37, 2.5})
        for (const double angle : {0.0, 90.0, 33.0}) {
            const QImage asRectangles = paint(0xFF000000u, scale, angle);
            const QImage asPath = paint(0xFE000000u, scale, angle); // not opaque: painted as the path
            int dark = 0, differing = 0;
            for (int y = 0; y < asPath.height(); ++y)
                for (int x = 0; x < asPath.width(); ++x) {
                    const bool a = qGray(asRectangles.pixel(x, y)) < 128, b = qGray(asPath.pixel(x, y)) < 128;
                    dark += a ? 1 : 0;
                    differing += a != b ? 1 : 0;
                }
            EXPECT_GT(dark, 1000) << scale << " " << angle;
            EXPECT_EQ(differing, 0) << scale << " " << angle;
        }
}
