#include "platform/report/PictureHeader.h"

#include "platform/report/PictureReader.h"
#include "platform/report/TemplateLimits.h"

#include <algorithm>

namespace report
{

namespace
{

// The formats Qt decodes at their own size a line or a frame at a time, whose scaling follows the decode:
// every raster format Qt reads here but JPEG. SVG is drawn from instructions, a cost no header tells.
bool DecodedAtOwnSize(const QByteArray &format)
{
    static const QByteArrayList formats{"png", "bmp",  "gif",  "tiff", "tif", "webp", "tga", "ico",
                                        "cur", "icns", "wbmp", "pbm",  "pgm", "ppm",  "xbm", "xpm"};
    return formats.contains(format);
}

// What Qt's smooth scaling takes without converting it first (QImage::smoothScaled).
bool ScaledAsItIs(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
        return true;
    default:
        return false;
    }
}

qint64 Pixels(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

} // namespace

qint64 ImageBytes(const QSize &size, QImage::Format decodedFormat)
{
    // Qt scales a picture of 16 bits a channel (grey included) in 64 bits a pixel, others in 32.
    const bool wide =
        decodedFormat == QImage::Format_Grayscale16 ||
        (decodedFormat != QImage::Format_Invalid && QImage::toPixelFormat(decodedFormat).bitsPerPixel() > 32);
    return Pixels(size) * (wide ? 8 : 4);
}

QSize IntermediateDecodeSize(const QSize &own, const QByteArray &format, const QSize &size)
{
    if (format != "jpeg" || !size.isValid() || size == own || size.width() > own.width() ||
        size.height() > own.height())
        return {};
    // As Qt's JPEG reader chooses libjpeg's scale.
    int denominator =
        std::min(own.width() / std::max(1, size.width()), own.height() / std::max(1, size.height()));
    denominator = denominator < 2 ? 1 : denominator < 4 ? 2 : denominator < 8 ? 4 : 8;
    const QSize scaled((own.width() + denominator - 1) / denominator,
                       (own.height() + denominator - 1) / denominator);
    return scaled == size ? QSize() : scaled;
}

qint64 DecodeWorkAt(const PictureHeader &header, const QSize &size)
{
    if (header.format != "jpeg")
        return header.decodeWork;
    const QSize intermediate = IntermediateDecodeSize(header.size, header.format, size);
    return header.decodeWork + WorkPerJpegPixel * (Pixels(intermediate) + Pixels(size));
}

PictureHeader ReadPictureHeader(PictureReader &picture)
{
    QImageReader &reader = picture.Reader();
    PictureHeader header;
    header.size = reader.size();
    header.format = reader.format();
    header.decodedFormat = reader.imageFormat();
    if (!header.size.isValid())
        return header;
    const qint64 pixels = Pixels(header.size);
    const JpegStructure &jpeg = picture.Jpeg();
    if (jpeg.isJpeg && header.format == "jpeg") {
        header.wholeDecodeBytes = WholeDecodeBytes(jpeg, header.size);
        header.scanPassBytes = DecodedWhole(jpeg) ? jpeg.scanPassBytes : 0;
        header.arithmeticCoefficients = jpeg.arithmeticCoefficients;
        header.restarts = jpeg.arithmetic ? jpeg.restarts : 0;
        // Markers that lead to no scan: libjpeg decodes as much as a frame of four full components holds.
        const qint64 blocks = jpeg.frameFound ? jpeg.scanBlocks : 4 * ((pixels + 63) / 64);
        header.decodeWork = WorkPerJpegBlock * blocks +
                            WorkPerArithmeticCoefficient * header.arithmeticCoefficients +
                            WorkPerArithmeticRestart * header.restarts;
    } else if (DecodedAtOwnSize(header.format)) {
        const int bits = header.decodedFormat == QImage::Format_Invalid
                             ? 64
                             : QImage::toPixelFormat(header.decodedFormat).bitsPerPixel();
        header.wholeDecodeBytes =
            (pixels * bits + 7) / 8 +
            (ScaledAsItIs(header.decodedFormat) ? 0 : ImageBytes(header.size, header.decodedFormat));
        header.decodeWork = WorkPerRasterPixel * pixels;
    }
    return header;
}

} // namespace report
