#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// JPEGs written by libjpeg itself in the layouts other writers use, of one colour: what Qt's writer does not
// write (one colour per scan, CMYK, 4:4:4) included.
namespace testsupport
{

enum class JpegLayout {
    Baseline420,      // one scan of all three components, 4:2:0 (cameras, Qt's writer)
    Baseline444,      // the same without subsampling
    OneColourPerScan, // baseline 4:2:0 in three scans of one component each (cjpeg -scans)
    Progressive420,   // libjpeg's progressive scans, 4:2:0
    Progressive444,   // the same without subsampling
    ProgressiveCmyk,  // four components, progressive
    ProgressiveGray,  // one component, progressive
};

// How the entropy-coded data is written: Huffman codes (what nearly every JPEG holds) or libjpeg's
// arithmetic coder, with a restart marker every restartInterval MCUs (0 for none).
struct JpegCoding {
    bool arithmetic = false;
    int restartInterval = 0;
};

QByteArray LibjpegFile(const QSize &size, JpegLayout layout, const QColor &color = QColor(200, 40, 40),
                       JpegCoding coding = {});
// The image (RGB) in the layout at the quality: a picture of detail, whose blocks hold many coefficients.
QByteArray LibjpegFile(const QImage &image, JpegLayout layout, int quality, JpegCoding coding = {});

// The JPEG with its frame header declaring the size: what a decompression bomb declares, without its cost.
QByteArray DeclaringSize(QByteArray jpeg, const QSize &size);

// The progressive JPEG with its last scan repeated times more: a scan of end-of-block runs takes a few bytes.
QByteArray WithLastScanRepeated(QByteArray jpeg, int times);

// The JPEG with count empty comment segments before its end marker, after its scans, where libjpeg reads
// them when it finishes decoding.
QByteArray WithComments(QByteArray jpeg, int count);

} // namespace testsupport
