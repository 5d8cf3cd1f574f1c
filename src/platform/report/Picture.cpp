#include "platform/report/Picture.h"

#include "platform/report/PictureHeader.h"
#include "platform/report/TemplateBounds.h"

namespace report
{

std::shared_ptr<const Picture> Picture::Read(const QByteArray &bytes, const QByteArray &format,
                                             QString &refused)
{
    PictureReader picture(bytes, format);
    const PictureHeader header = ReadPictureHeader(picture);
    if (!header.size.isValid()) {
        refused = QStringLiteral("图片数据无效");
        return nullptr;
    }
    refused = PictureOverLimit(header);
    if (!refused.isEmpty())
        return nullptr;
    return std::make_shared<const Picture>(bytes, format, header.size, picture.Reader().imageFormat());
}

Picture::Picture(QByteArray bytes, QByteArray format, QSize size, QImage::Format decodedFormat)
    : bytes_(std::move(bytes)), format_(std::move(format)), size_(size), decodedFormat_(decodedFormat)
{
}

QImage Picture::DecodedAt(const QSize &size, QString *error) const
{
    const std::lock_guard lock(decodeMutex_);
    if (size != decodedSize_) {
        PictureReader picture(bytes_, format_);
        QImageReader &reader = picture.Reader();
        if (reader.size() != size)
            reader.setScaledSize(size);
        decoded_ = QImage();
        decodeError_.clear();
        if (!reader.read(&decoded_))
            decodeError_ = reader.errorString();
        decodedSize_ = size;
    }
    if (error)
        *error = decodeError_;
    return decoded_;
}

bool SamePicture(const std::shared_ptr<const Picture> &a, const std::shared_ptr<const Picture> &b)
{
    if (a == b)
        return true;
    return a && b && a->Format() == b->Format() && a->Bytes() == b->Bytes();
}

} // namespace report
