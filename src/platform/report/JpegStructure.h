#pragma once

#include <QByteArray>
#include <QSize>

#include <utility>
#include <vector>

// A JPEG's markers followed through the whole file as libjpeg follows them, before anything is decoded: what
// decoding it will hold in memory and pass over, and which of its segments the reader need not see.
namespace report
{

// The segments Qt's JPEG reader asks libjpeg to keep (comments, Exif and ICC profiles): libjpeg appends each
// to its list by walking the list to its end, so that their number costs its square. No picture needs more
// than a few; those past this many are left out of what the reader is given.
inline constexpr int MaxKeptJpegSegments = 1024;

struct JpegComponent {
    int id = 0;
    int horizontalSampling = 1;
    int verticalSampling = 1;
    // What libjpeg holds of its coefficients when it decodes the picture whole: two bytes for each of the 64
    // coefficients of a block, its blocks padded to whole sampling factors.
    qint64 coefficientBytes = 0;
};

struct JpegStructure {
    bool isJpeg = false;     // the bytes start with a JPEG's start marker
    bool frameFound = false; // the markers lead to a frame header
    bool progressive = false;
    // Arithmetic coding (SOF9 to SOF15): the decoder makes an adaptive decision for each coefficient in a
    // scan's band, however few bytes the scan holds, and starts its statistics afresh at each restart.
    bool arithmetic = false;
    QSize frameSize; // as the frame header declares it
    std::vector<JpegComponent> components;
    int firstScanComponents = 0; // 0 when no scan header follows the frame
    // The coefficients of its scans' components, added up over its scans: a scan passes over all of them.
    qint64 scanPassBytes = 0;
    // The blocks its scans pass over together, however the picture is decoded.
    qint64 scanBlocks = 0;
    // For arithmetic coding: the coefficients its scans decode together, each block's band in each scan (the
    // whole block in a sequential frame), and the restart intervals its scans begin.
    qint64 arithmeticCoefficients = 0;
    qint64 restarts = 0;
    // [begin, end) of each kept segment past MaxKeptJpegSegments, with the fill bytes before its marker.
    std::vector<std::pair<qsizetype, qsizetype>> excessKeptSegments;
};

JpegStructure ReadJpegStructure(const QByteArray &bytes);

// Whether libjpeg decodes the picture whole before it scales it, holding all its coefficients: when its
// frame is progressive, when its first scan has fewer components than its frame (one colour per scan), and
// when the walk reaches no frame or no scan after it (bounded as the costlier kind). False for bytes that
// are no JPEG.
bool DecodedWhole(const JpegStructure &jpeg);

// The bytes of the coefficients libjpeg holds for a picture it decodes whole, else 0. Without a frame, the
// most Qt decodes: four full-size components of the size its reader found (size).
qint64 WholeDecodeBytes(const JpegStructure &jpeg, const QSize &size);

// The bytes as a reader needs them: without the kept segments past MaxKeptJpegSegments. The same bytes,
// not copied, when there are none.
QByteArray ReadableJpegBytes(const QByteArray &bytes, const JpegStructure &jpeg);

} // namespace report
