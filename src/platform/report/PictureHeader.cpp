#include "platform/report/PictureHeader.h"

#include <QBuffer>
#include <QImageReader>

namespace report
{

namespace
{

// Whether the bytes are a JPEG whose frame is progressive (SOF2, SOF6, SOF10, SOF14), read from its markers
// up to the frame header.
bool IsProgressiveJpeg(const QByteArray &bytes)
{
    const auto at = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    if (at(0) != 0xff || at(1) != 0xd8)
        return false;
    qsizetype i = 2;
    while (i < bytes.size()) {
        if (at(i) != 0xff)
            return false;
        while (at(i) == 0xff && i < bytes.size()) // fill bytes before a marker
            ++i;
        const uchar marker = at(i++);
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        if (marker == 0xd9 || marker == 0xda) // the image ends, or its scan starts, without a frame
            return false;
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) // markers without a segment
            continue;
        i += (qsizetype(at(i)) << 8 | at(i + 1));
    }
    return false;
}

} // namespace

PictureHeader ReadPictureHeader(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return {QImageReader(&buffer).size(), IsProgressiveJpeg(bytes)};
}

} // namespace report
