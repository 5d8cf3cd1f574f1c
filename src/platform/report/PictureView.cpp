#include "platform/report/PictureView.h"

#include "platform/report/TemplateError.h"
#include "platform/report/TemplateLimits.h"
#include "platform/report/XmlNode.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace report
{

PropertyList PictureView::Properties()
{
    PropertyList list = ReportComponent::Properties();
    Property picture{QStringLiteral("Picture"), PropertyKind::Picture};
    picture.get = [this] {
        QByteArray png;
        if (!image.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        return QVariant(png);
    };
    picture.set = [this](const QVariant &v) { image = QImage::fromData(v.toByteArray()); };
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

void PictureView::SaveContent(QXmlStreamWriter &writer) const
{
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    writer.writeStartElement(QStringLiteral("Image"));
    writer.writeAttribute(QStringLiteral("format"), QStringLiteral("png"));
    writer.writeCharacters(QString::fromLatin1(png.toBase64()));
    writer.writeEndElement();
}

void PictureView::LoadProperties(const XmlNode &node)
{
    keepAspectRatio = node.Flag(QStringLiteral("keepAspectRatio"), true);
    center = node.Flag(QStringLiteral("center"), true);
    frame.Load(node);
    image = QImage();
    const XmlNode *imageNode = node.Child(QStringLiteral("Image"));
    if (!imageNode)
        return;
    if (imageNode->Attr(QStringLiteral("format")) != QLatin1String("png"))
        throw TemplateError(QStringLiteral("图片格式无效"));
    const QByteArray png = QByteArray::fromBase64(imageNode->text.toLatin1());
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxTemplatePicturePixels)
        throw TemplateError(QStringLiteral("图片数据无效"));
    if (!reader.read(&image))
        throw TemplateError(QStringLiteral("图片数据无效：%1").arg(reader.errorString()));
}

void PictureView::Draw(DrawContext &context) const
{
    const QRectF rect = BoundsIn(context.parentRect);
    if (!image.isNull() && rect.width() > 0 && rect.height() > 0) {
        QRectF target = rect;
        if (keepAspectRatio) {
            QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            target = QRectF(rect.topLeft(), size);
            if (center)
                target.moveCenter(rect.center());
        }
        context.painter.drawImage(target, image);
    }
    frame.Draw(context.painter, rect);
}

} // namespace report
