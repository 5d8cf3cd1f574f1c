#include "platform/report/PictureView.h"

#include "platform/report/Picture.h"
#include "platform/report/PictureReader.h"
#include "platform/report/PictureReferences.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TemplateBounds.h"
#include "platform/report/TemplateError.h"
#include "platform/report/Units.h"
#include "platform/report/XmlNode.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report
{

static_assert(PdfResolution <= FinestDrawResolution, "PDF exports draw pictures finer than they are decoded");

namespace
{

// The formats a template holds pictures in, named as the file and Qt's readers name them.
const QByteArray PngFormat = QByteArrayLiteral("png");
const QByteArray JpegFormat = QByteArrayLiteral("jpeg");

// The pixels a box needs of the picture: the box at the finest resolution, fitted to the picture's shape
// when its aspect ratio is kept, never more than the picture has. Qt decodes into at most
// QImageReader::allocationLimit() (128 MB in Qt 6.4); a box that needs more gets the most it decodes, which
// still covers an A4 page at more than 500 dpi. The JPEG reader decodes at the picture's size halved,
// quartered or eighthed (the least of them that covers the size asked for) and scales from there, so that
// size must be within the limit as well: a 48-megapixel photo is decoded from its half.
QSize NeededSize(const Picture &picture, const QSizeF &box, bool keepAspectRatio)
{
    const QSize source = picture.Size();
    const QImage::Format decodedFormat = picture.DecodedFormat();
    QSizeF needed = box * (FinestDrawResolution / UnitsPerInch);
    if (keepAspectRatio)
        needed = QSizeF(source).scaled(needed, Qt::KeepAspectRatio);
    needed = needed.boundedTo(QSizeF(source));
    const int bitsPerPixel = decodedFormat == QImage::Format_Invalid
                                 ? 32
                                 : std::max(32, int(QImage::toPixelFormat(decodedFormat).bitsPerPixel()));
    const double mostPixels = QImageReader::allocationLimit() * 1024.0 * 1024.0 * 8 / bitsPerPixel;
    if (mostPixels > 0 && picture.Format() == JpegFormat) {
        QSizeF step(source);
        for (int halvings = 0; halvings < 3 && step.width() * step.height() > mostPixels; ++halvings)
            step = QSizeF(std::ceil(step.width() / 2), std::ceil(step.height() / 2));
        needed = needed.boundedTo(step);
    }
    const double pixels = needed.width() * needed.height();
    if (mostPixels > 0 && pixels > mostPixels) {
        needed *= std::sqrt(mostPixels / pixels);
        return QSize(std::max(1, int(needed.width())), std::max(1, int(needed.height())));
    }
    return QSize(std::clamp(int(std::ceil(needed.width())), 1, source.width()),
                 std::clamp(int(std::ceil(needed.height())), 1, source.height()));
}

} // namespace

PropertyList PictureView::Properties()
{
    PropertyList list = ReportComponent::Properties();
    Property picture{QStringLiteral("Picture"), PropertyKind::Picture};
    picture.get = [this] { return QVariant(Data()); };
    picture.set = [this](const QVariant &v) { SetPicture(v.toByteArray()); };
    list.push_back(picture);
    list.push_back(BoolProperty(
        QStringLiteral("KeepAspectRatio"), [this] { return keepAspectRatio; },
        [this](bool v) { keepAspectRatio = v; }));
    list.push_back(BoolProperty(
        QStringLiteral("Center"), [this] { return center; }, [this](bool v) { center = v; }));
    list.push_back(FrameProperty(QStringLiteral("Frame"), &frame));
    return list;
}

void PictureView::SaveAttributes(QXmlStreamWriter &writer) const
{
    writer.writeAttribute(QStringLiteral("keepAspectRatio"),
                          keepAspectRatio ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("center"), center ? QStringLiteral("1") : QStringLiteral("0"));
    frame.SaveAttributes(writer);
}

const QByteArray &PictureView::Data() const
{
    static const QByteArray none;
    return picture_ ? picture_->Bytes() : none;
}

const QByteArray &PictureView::Format() const
{
    static const QByteArray none;
    return picture_ ? picture_->Format() : none;
}

QSize PictureView::SourceSize() const
{
    return picture_ ? picture_->Size() : QSize();
}

void PictureView::SaveContent(QXmlStreamWriter &writer) const
{
    if (!picture_)
        return;
    writer.writeStartElement(QStringLiteral("Image"));
    writer.writeAttribute(QStringLiteral("format"), QString::fromLatin1(picture_->Format()));
    if (PictureReferences *references = PictureReferences::InScope()) {
        writer.writeCharacters(references->Add(picture_));
    } else {
        // In slices of whole base64 groups: the writer copies what it is given twice over, and a camera's
        // photo is megabytes.
        constexpr qsizetype Slice = 3 * 16384;
        const QByteArray &bytes = picture_->Bytes();
        for (qsizetype at = 0; at < bytes.size(); at += Slice)
            writer.writeCharacters(QString::fromLatin1(bytes.mid(at, Slice).toBase64()));
    }
    writer.writeEndElement();
}

void PictureView::LoadProperties(const XmlNode &node)
{
    keepAspectRatio = node.Flag(QStringLiteral("keepAspectRatio"), true);
    center = node.Flag(QStringLiteral("center"), true);
    frame.Load(node);
    SetPicture({});
    const XmlNode *imageNode = node.Child(QStringLiteral("Image"));
    if (!imageNode)
        return;
    const QByteArray format = imageNode->Attr(QStringLiteral("format")).toLatin1();
    if (format != PngFormat && format != JpegFormat)
        throw TemplateError(QStringLiteral("图片格式无效"));
    if (const PictureReferences *references = PictureReferences::InScope()) {
        // A copy's picture, taken and decoded when it came into the template.
        picture_ = references->Find(imageNode->Text());
        if (!picture_ || picture_->Format() != format)
            throw TemplateError(QStringLiteral("图片 %1：引用无效").arg(name.left(64)));
        return;
    }
    // Decoded from the element's UTF-8, without a copy of its megabytes: base64 skips whatever is not of its
    // alphabet, a character outside ASCII in any encoding.
    // Decoded once the template's pictures together are within their bounds (ReadTemplate).
    const QString refused = Take(QByteArray::fromBase64(imageNode->text), format, false);
    if (!refused.isEmpty())
        throw TemplateError(QStringLiteral("图片 %1：%2").arg(name.left(64), refused));
}

void PictureView::SetPicture(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        picture_.reset();
        return;
    }
    PictureReader picture(bytes, {});
    const PictureHeader header = ReadPictureHeader(picture);
    const QString refused = header.format == PngFormat || header.format == JpegFormat
                                ? Take(bytes, header.format, true)
                                : TakeAsPng(picture.Reader(), header);
    if (!refused.isEmpty())
        throw PropertyError(refused);
}

QString PictureView::TakeAsPng(QImageReader &reader, const PictureHeader &header)
{
    if (!header.size.isValid())
        return QStringLiteral("不是可以读取的图片");
    // Decoded whole, as a picture of its format is drawn.
    const QString overLimit = PictureOverLimit(header);
    if (!overLimit.isEmpty())
        return overLimit;
    QImage image;
    if (!reader.read(&image))
        return QStringLiteral("图片无法读取：%1").arg(reader.errorString());
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, PngFormat.constData()))
        return QStringLiteral("图片无法转为 PNG");
    return Take(png, PngFormat, true);
}

QString PictureView::Take(const QByteArray &bytes, const QByteArray &format, bool decode)
{
    QString refused;
    std::shared_ptr<const Picture> picture = Picture::Read(bytes, format, refused);
    if (!picture)
        return refused;
    std::swap(picture_, picture);
    const QString error = decode ? DecodeForBox() : QString();
    if (!error.isEmpty())
        std::swap(picture_, picture);
    return error;
}

PictureUse PictureView::Drawn() const
{
    if (!picture_)
        return {};
    return {picture_, NeededSize(*picture_, QSizeF(width, height), keepAspectRatio)};
}

QString PictureView::DecodeForBox() const
{
    const PictureUse drawn = Drawn();
    QString error;
    if (drawn.picture && drawn.picture->DecodedAt(drawn.size, &error).isNull())
        return QStringLiteral("图片数据无效：%1").arg(error);
    return {};
}

QImage PictureView::DecodedFor(const QSizeF &box) const
{
    // A failed decode stays null: the bytes decoded when they were taken, so only memory can fail here.
    return picture_ ? picture_->DecodedAt(NeededSize(*picture_, box, keepAspectRatio)) : QImage();
}

void PictureView::Draw(DrawContext &context) const
{
    const QRectF rect = BoundsIn(context.parentRect);
    if (picture_ && rect.width() > 0 && rect.height() > 0) {
        QRectF target = rect;
        if (keepAspectRatio) {
            target =
                QRectF(rect.topLeft(), QSizeF(picture_->Size()).scaled(rect.size(), Qt::KeepAspectRatio));
            if (center)
                target.moveCenter(rect.center());
        }
        context.painter.drawImage(target, DecodedFor(rect.size()));
    }
    frame.Draw(context.painter, rect);
}

} // namespace report
