#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// What a picture's header tells before it is decoded: enough to refuse a decompression bomb, and what
// decoding it will cost (TemplateLimits.h): the memory a decode holds whatever size it is drawn at, and its
// work.
namespace report
{

class PictureReader;

struct PictureHeader {
    QSize size;        // invalid when the bytes are no picture Qt reads
    QByteArray format; // as Qt's reader names it: "png", "jpeg", "tiff", ...
    // What the reader decodes it into.
    QImage::Format decodedFormat = QImage::Format_Invalid;
    // What a decode holds at the picture's own size, whatever size it is decoded at: the coefficients of a
    // JPEG that libjpeg decodes whole before it scales it (JpegStructure.h), or the image of a format that
    // Qt decodes at its own size, with the copy it converts it into to scale it. 0 for a JPEG decoded a row
    // at a time.
    qint64 wholeDecodeBytes = 0;
    // The coefficients the scans of a JPEG decoded whole pass over together; 0 for others.
    qint64 scanPassBytes = 0;
    // The work of one decode, in the units of TemplateLimits.h, whatever size it is decoded at (for a JPEG,
    // without the pixels it puts out: DecodeWorkAt); 0 for a format whose cost its header cannot tell (drawn
    // from instructions, not pixels), which is refused.
    qint64 decodeWork = 0;
    // For an arithmetic-coded JPEG, what makes its work: the coefficients its scans decode and its restarts.
    qint64 arithmeticCoefficients = 0;
    qint64 restarts = 0;
};

// The work of a decode at the size: for a JPEG, with the pixels libjpeg and Qt's scaling put out.
qint64 DecodeWorkAt(const PictureHeader &header, const QSize &size);

// The header as the reader, made over the picture's bytes, reads it.
PictureHeader ReadPictureHeader(PictureReader &picture);

// The bytes of an image of the size as Qt scales it and a picture box keeps it: four a pixel, eight for a
// format of 16 bits a channel.
qint64 ImageBytes(const QSize &size, QImage::Format decodedFormat);

// The size a decode at the size holds besides the image it gives: for a JPEG, the image libjpeg puts out at
// its picture's size halved, quartered or eighthed (the least that covers the size), which Qt then scales;
// for others the decoded whole, counted in wholeDecodeBytes. Empty when the decode gives it straight.
QSize IntermediateDecodeSize(const QSize &own, const QByteArray &format, const QSize &size);

} // namespace report
