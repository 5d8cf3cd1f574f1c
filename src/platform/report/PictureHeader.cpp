#include "platform/report/PictureHeader.h"

#include <QBuffer>
#include <QImageReader>

namespace report
{

namespace
{

// Whether the bytes are a JPEG that libjpeg may decode whole before it scales it: one whose frame is
// progressive (SOF2, SOF6, SOF10, SOF14), or one whose frame header this scan cannot reach. The markers
// are followed as libjpeg follows them, which passes over any bytes between segments that are not a
// marker: a stray byte must not hide a progressive frame.
bool MayDecodeWhole(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    const auto at = [&](qsizetype i) { return i < size ? uchar(bytes[i]) : 0; };
    if (at(0) != 0xff || at(1) != 0xd8)
        return false;
    qsizetype i = 2;
    while (i < size) {
        while (i < size && at(i) != 0xff) // bytes that are no marker
            ++i;
        while (i < size && at(i) == 0xff) // fill bytes before a marker
            ++i;
        if (i >= size)
            break;
        const uchar marker = at(i++);
        if (marker == 0x00) // a stuffed 0xff, no marker
            continue;
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        if (marker == 0xd9 || marker == 0xda) // the image ends, or its scan starts, without a frame
            break;
        if ((marker >= 0xd0 && marker <= 0xd8) || marker == 0x01) // markers without a segment
            continue;
        const qsizetype length = qsizetype(at(i)) << 8 | at(i + 1);
        if (length < 2)
            break;
        i += length;
    }
    return true; // no frame header found: bounded as the costlier kind
}

} // namespace

PictureHeader ReadPictureHeader(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return {QImageReader(&buffer).size(), MayDecodeWhole(bytes)};
}

} // namespace report
