#pragma once

#include "platform/report/JpegStructure.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace report
{

// A reader of a picture's bytes, in the format given or, when it is empty, in the one their content shows.
// A JPEG is given to it as a reader needs it (ReadableJpegBytes), so that reading its header costs what its
// bytes cost; its structure is kept for the bound on what decoding it holds.
class PictureReader
{
  public:
    PictureReader(const QByteArray &bytes, const QByteArray &format);
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    QImageReader &Reader() { return reader_; }
    // Whether the bytes are a JPEG (isJpeg) and what its markers tell.
    const JpegStructure &Jpeg() const { return jpeg_; }

  private:
    const JpegStructure jpeg_;
    QBuffer buffer_;
    QImageReader reader_;
};

} // namespace report
