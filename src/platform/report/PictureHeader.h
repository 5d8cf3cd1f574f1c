#pragma once

#include <QSize>

// What a picture's header tells before it is decoded: enough to refuse a decompression bomb.
namespace report
{

class PictureReader;

struct PictureHeader {
    QSize size; // invalid when the bytes are no picture Qt reads
    // What libjpeg holds for a JPEG that it decodes whole before it scales it (JpegStructure.h); 0 for a
    // picture decoded a row at a time.
    qint64 wholeDecodeBytes = 0;
    // The coefficients its scans pass over together, for such a JPEG; 0 for others.
    qint64 scanPassBytes = 0;
};

// The header as the reader, made over the picture's bytes, reads it.
PictureHeader ReadPictureHeader(PictureReader &picture);

} // namespace report
