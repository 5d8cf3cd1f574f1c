#pragma once

#include "platform/report/PictureReader.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>

// A picture as a template holds it: the bytes of its file (PNG or JPEG), never changed once taken, so that
// every copy of a template (the designer's undo steps) shares them, and with them the image last decoded
// from them.
namespace report
{

class Picture
{
  public:
    // The picture of the bytes in the format ("png" or "jpeg"), checked on its header before anything is
    // decoded; null with the reason in refused when the bytes are no picture or declare more pixels than a
    // picture may have.
    static std::shared_ptr<const Picture> Read(const QByteArray &bytes, const QByteArray &format,
                                               QString &refused);

    Picture(QByteArray bytes, QByteArray format, QSize size, QImage::Format decodedFormat);
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    const QByteArray &Bytes() const { return bytes_; }
    const QByteArray &Format() const { return format_; }
    // Its own size, as its header gives it.
    QSize Size() const { return size_; }
    // What the reader decodes it into.
    QImage::Format DecodedFormat() const { return decodedFormat_; }

    // The picture decoded at the size. The image is kept until another size is asked for, and given again
    // for the same size without decoding, to whichever template shares the picture. A null image when it
    // cannot be decoded, with the reader's error in error when one is given.
    QImage DecodedAt(const QSize &size, QString *error = nullptr) const;

  private:
    const QByteArray bytes_;
    const QByteArray format_;
    const QSize size_;
    const QImage::Format decodedFormat_;
    // Drawing may run on a worker as well as on the UI thread; the decoded image is shared by both.
    mutable std::mutex decodeMutex_;
    mutable QSize decodedSize_; // the size asked for, kept also when the decode failed
    mutable QImage decoded_;
    mutable QString decodeError_;
};

// Whether two pictures are the same picture: one shared, or the same bytes in the same format; null for none.
bool SamePicture(const std::shared_ptr<const Picture> &a, const std::shared_ptr<const Picture> &b);

} // namespace report
