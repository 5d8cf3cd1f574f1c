#pragma once

#include <QByteArray>
#include <QSize>

// What a picture's header tells before it is decoded: enough to refuse a decompression bomb.
namespace report
{

struct PictureHeader {
    QSize size; // invalid when the bytes are no picture Qt reads
    // A progressive JPEG, or a JPEG whose frame header its markers do not lead to: decoding one may hold
    // all its coefficients at once, about 3 bytes a pixel.
    bool progressiveJpeg = false;
};

PictureHeader ReadPictureHeader(const QByteArray &bytes);

} // namespace report
