#pragma once

#include <QByteArray>
#include <QSize>

// What a picture's header tells before it is decoded: enough to refuse a decompression bomb.
namespace report
{

struct PictureHeader {
    QSize size;                   // invalid when the bytes are no picture Qt reads
    bool progressiveJpeg = false; // decoding one holds all its coefficients at once, about 3 bytes a pixel
};

PictureHeader ReadPictureHeader(const QByteArray &bytes);

} // namespace report
