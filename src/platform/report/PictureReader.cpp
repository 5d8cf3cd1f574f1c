/*
 * Parses the JPEG structure first, then opens the image reader on a buffer over the readable
 * bytes.
 */
#include "platform/report/PictureReader.h"

namespace report
{

PictureReader::PictureReader(const QByteArray &bytes, const QByteArray &format)
    : jpeg_(ReadJpegStructure(bytes))
{
    buffer_.setData(ReadableJpegBytes(bytes, jpeg_));
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    reader_.setFormat(format);
}

} // namespace report
