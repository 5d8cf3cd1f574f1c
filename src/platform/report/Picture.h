#pragma once

#include "platform/report/PictureHeader.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>

// A picture as a template holds it: the bytes of its file, never changed once taken, so that every copy of a
// template (the designer's undo steps) shares them, and with them the images decoded from them. The same
// bytes make one picture wherever they are taken while it lives: a template that holds one picture in many
// boxes holds it once, and decodes it once for each size its boxes draw it at.
namespace report
{

class Picture : public std::enable_shared_from_this<Picture>
{
  public:
    // The picture of the bytes in the format (a format Qt reads, or empty for the one their content shows),
    // checked on its header before anything is decoded: the picture already taken of the same bytes in the
    // same format, when there is one. Null with the reason in refused when the bytes are no picture, declare
    // more pixels than a picture may have, or would cost more to decode than a picture may
    // (TemplateLimits.h).
    static std::shared_ptr<const Picture> Read(const QByteArray &bytes, const QByteArray &format,
                                               QString &refused);

    Picture(QByteArray bytes, QByteArray format, PictureHeader header);
    ~Picture();
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    const QByteArray &Bytes() const { return bytes_; }
    const QByteArray &Format() const { return format_; }
    // Its own size, as its header gives it.
    QSize Size() const { return header_.size; }
    // What the reader decodes it into.
    QImage::Format DecodedFormat() const { return header_.decodedFormat; }
    // What its header tells of its cost.
    const PictureHeader &Header() const { return header_; }

    // The picture decoded at the size. The image is kept, for whichever template shares the picture, and
    // given again for the same size without decoding, as long as the images kept for all pictures stay within
    // what a template's may hold (MaxTemplatePictureBytes): the least recently drawn go first. A null image
    // when it cannot be decoded, with the reader's error in error when one is given.
    QImage DecodedAt(const QSize &size, QString *error = nullptr) const;

  private:
    const QByteArray bytes_;
    const QByteArray format_;
    const PictureHeader header_;
    // Drawing may run on a worker as well as on the UI thread: one decodes a picture at a time.
    mutable std::mutex decodeMutex_;
};

// Whether two pictures are the same picture: one shared, or the same bytes in the same format; null for none.
bool SamePicture(const std::shared_ptr<const Picture> &a, const std::shared_ptr<const Picture> &b);

} // namespace report
