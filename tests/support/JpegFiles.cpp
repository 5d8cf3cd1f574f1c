/*
 * Drives libjpeg's compressor into memory and edits finished JPEGs at byte level. Both LibjpegFile
 * overloads only choose where the samples come from, one repeated row or an image's scan lines,
 * and pass that as a callback to Encode, which configures the compressor, feeds it row by row and
 * copies the result out. The editing functions work on their own copy of a file: one overwrites
 * the size in the frame header, the other two insert bytes just before the end marker.
 */
#include "JpegFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace testsupport
{

namespace
{

// libjpeg writes into a buffer it allocates; freed with the writer.
struct CompressSession {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    unsigned char *buffer = nullptr;
    unsigned long size = 0;

    CompressSession()
    {
        // The error manager has to be in place before jpeg_create_compress, which may already
        // report through it. The standard one exits the process on a fatal error.
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
    }
    ~CompressSession()
    {
        // libjpeg leaves the memory destination's buffer to its caller, so destroying the
        // compressor does not free it.
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

// The offset of the frame header's marker, found by following the markers from the start.
qsizetype FrameMarkerAt(const QByteArray &jpeg)
{
    // Skips the two bytes of the start-of-image marker, which has no length field.
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xff) {
        const uchar marker = uchar(jpeg[i + 1]);
        // The codes 0xc0 to 0xcf are frame headers except 0xc4 (Huffman tables), 0xc8 (reserved)
        // and 0xcc (arithmetic conditioning).
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return i;
        // The big-endian length counts its own two bytes but not the marker: 00 10 is 16, so the
        // next marker is 18 bytes on.
        i += 2 + (qsizetype(uchar(jpeg[i + 2])) << 8 | uchar(jpeg[i + 3]));
    }
    return -1;
}

} // namespace

namespace
{

// The picture of rows as the layout writes it; row(y) gives row y's samples, as many a pixel as the layout's
// components.
QByteArray Encode(const QSize &size, JpegLayout layout, int quality, JpegCoding coding,
                  const std::function<const JSAMPLE *(int y)> &row)
{
    CompressSession session;
    jpeg_compress_struct &info = session.info;
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    switch (layout) {
    case JpegLayout::ProgressiveCmyk:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    case JpegLayout::ProgressiveGray:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    default:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        break;
    }
    // The defaults depend on in_color_space, so that is set first. They also reset coding, restart
    // interval, sampling and scans, so those settings have to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.arith_code = coding.arithmetic ? TRUE : FALSE;
    info.restart_interval = static_cast<unsigned int>(coding.restartInterval);
    // By default RGB input is stored with its chroma halved both ways; factors of 1 for every
    // component keep it at full size.
    if (layout == JpegLayout::Baseline444 || layout == JpegLayout::Progressive444 ||
        layout == JpegLayout::ProgressiveCmyk) {
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    // Declared outside the branch because info keeps a pointer to it that must stay valid while
    // compressing.
    jpeg_scan_info oneColourEach[3] = {};
    if (layout == JpegLayout::OneColourPerScan) {
        for (int c = 0; c < 3; ++c) {
            oneColourEach[c].comps_in_scan = 1;
            oneColourEach[c].component_index[0] = c;
            // With Ss, Ah and Al left at zero, the scan holds coefficients 0 to 63 at full
            // precision and so stays sequential.
            oneColourEach[c].Se = 63;
        }
        info.scan_info = oneColourEach;
        info.num_scans = 3;
    } else if (layout != JpegLayout::Baseline420 && layout != JpegLayout::Baseline444) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPLE *>(row(int(info.next_scanline)))};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the coder and sets the session's buffer and size, so the copy below comes
    // after it and before the session frees the buffer.
    jpeg_finish_compress(&info);
    return QByteArray(reinterpret_cast<const char *>(session.buffer), qsizetype(session.size));
}

} // namespace

QByteArray LibjpegFile(const QSize &size, JpegLayout layout, const QColor &color, JpegCoding coding)
{
    std::vector<JSAMPLE> sample;
    switch (layout) {
    case JpegLayout::ProgressiveCmyk:
        // As Adobe writes CMYK, inverted: 255 is no ink.
        sample = {JSAMPLE(color.red()), JSAMPLE(color.green()), JSAMPLE(color.blue()), 255};
        break;
    case JpegLayout::ProgressiveGray:
        sample = {JSAMPLE(qGray(color.rgb()))};
        break;
    default:
        sample = {JSAMPLE(color.red()), JSAMPLE(color.green()), JSAMPLE(color.blue())};
        break;
    }
    std::vector<JSAMPLE> row;
    for (int x = 0; x < size.width(); ++x)
        row.insert(row.end(), sample.begin(), sample.end());
    // Each row is the same, so the callback ignores y.
    return Encode(size, layout, 90, coding, [&](int) { return row.data(); });
}

QByteArray LibjpegFile(const QImage &image, JpegLayout layout, int quality, JpegCoding coding)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Asking for each scan line separately steps over the padding QImage puts after rows whose
    // byte count is not a multiple of four.
    return Encode(rgb.size(), layout, quality, coding, [&](int y) { return rgb.constScanLine(y); });
}

QByteArray DeclaringSize(QByteArray jpeg, const QSize &size)
{
    // The frame header: marker, length, precision, height, width.
    const qsizetype frame = FrameMarkerAt(jpeg);
    // EXPECT_GT does not leave the function, so without a frame header the test fails and the JPEG
    // comes back unchanged.
    EXPECT_GT(frame, 0);
    if (frame <= 0)
        return jpeg;
    // The height starts after marker (2), length (2) and precision (1). It is 16 bits, high byte
    // first: 40000 is written as 9c 40.
    jpeg[frame + 5] = char(size.height() >> 8);
    jpeg[frame + 6] = char(size.height() & 0xff);
    jpeg[frame + 7] = char(size.width() >> 8);
    jpeg[frame + 8] = char(size.width() & 0xff);
    return jpeg;
}

QByteArray WithLastScanRepeated(QByteArray jpeg, int times)
{
    // Entropy-coded data stuffs every 0xff, so the last scan marker is the last scan's.
    const qsizetype lastScan = jpeg.lastIndexOf("\xff\xda");
    EXPECT_TRUE(lastScan > 0 && jpeg.endsWith("\xff\xd9"));
    // The copy runs from the scan marker up to the two-byte end marker, so a scan of 10 bytes
    // repeated 3 times adds 30.
    return jpeg.insert(jpeg.size() - 2, jpeg.mid(lastScan, jpeg.size() - 2 - lastScan).repeated(times));
}

QByteArray WithComments(QByteArray jpeg, int count)
{
    EXPECT_TRUE(jpeg.endsWith("\xff\xd9"));
    // The explicit 4 is needed because the literal holds a zero byte, where a plain C string would
    // end. The segment's length of 2 covers only itself, so it has no text.
    return jpeg.insert(jpeg.size() - 2, QByteArray("\xff\xfe\x00\x02", 4).repeated(count));
}

} // namespace testsupport
