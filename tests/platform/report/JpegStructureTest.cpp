#include "JpegFiles.h"

#include "platform/report/JpegStructure.h"
#include "platform/report/PictureHeader.h"
#include "platform/report/PictureReader.h"
#include "platform/report/PictureView.h"
#include "platform/report/TemplateBounds.h"
#include "platform/report/TemplateLimits.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace
{

using testsupport::JpegLayout;

report::PictureHeader HeaderOf(const QByteArray &bytes)
{
    report::PictureReader picture(bytes, {});
    return report::ReadPictureHeader(picture);
}

QImage Decoded(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// What libjpeg allocates for the coefficients of a picture it decodes whole: two bytes for each of the 64
// coefficients of a block, each component's blocks padded to whole sampling factors; nothing for a baseline
// picture in one scan, which it decodes a row of blocks at a time. Over 192 MB (a colour picture of 8 192 x
// 8 192 pixels sampled 4:2:0) the picture is refused before it is decoded.
TEST(JpegStructureTest, APictureDecodedWholeIsBoundedByTheCoefficientsLibjpegHolds)
{
    const struct {
        const char *name;
        JpegLayout layout;
        QSize declared;
        qint64 bytes;
    } cases[] = {
        {"one scan at a picture's bound", JpegLayout::Baseline420, QSize(32768, 16384), 0},
        {"a camera's photo in scans of one colour", JpegLayout::OneColourPerScan, QSize(6000, 4000),
         72000000},
        {"16 000 x 16 000 in scans of one colour", JpegLayout::OneColourPerScan, QSize(16000, 16000),
         768000000},
        {"4:2:0 at the bound", JpegLayout::Progressive420, QSize(8192, 8192), 201326592},
        {"4:2:0 a row over the bound", JpegLayout::Progressive420, QSize(8192, 8193), 201719808},
        // 3 x 3 blocks of luminance padded to 4 x 4, 2 x 2 of each colour.
        {"4:2:0 padded to whole sampling factors", JpegLayout::Progressive420, QSize(17, 17),
         (16 + 4 + 4) * 128},
        {"4:4:4 at the 4:2:0 bound's pixels", JpegLayout::Progressive444, QSize(8192, 8192), 402653184},
        {"4:4:4 within the bound", JpegLayout::Progressive444, QSize(5792, 5792), 201283584},
        {"CMYK", JpegLayout::ProgressiveCmyk, QSize(8192, 8192), 536870912},
        {"grey", JpegLayout::ProgressiveGray, QSize(10000, 10000), 200000000},
    };
    for (const auto &c : cases) {
        const QByteArray jpeg =
            testsupport::DeclaringSize(testsupport::LibjpegFile(QSize(16, 16), c.layout), c.declared);
        const report::PictureHeader header = HeaderOf(jpeg);
        EXPECT_EQ(header.size, c.declared) << c.name;
        EXPECT_EQ(header.wholeDecodeBytes, c.bytes) << c.name;
        EXPECT_EQ(report::PictureOverLimit(header).isEmpty(), c.bytes <= report::MaxWholeDecodeBytes)
            << c.name;
    }
}

// Each scan of a picture decoded whole passes over all the coefficients of its components: a file can hold
// thousands of scans of a few bytes each. Their passes together are bounded at 32 times the coefficients of
// the largest picture, 6 GB; libjpeg's own progressive scans pass over a picture's 5 to 6 times.
TEST(JpegStructureTest, APictureDecodedWholeIsBoundedByWhatItsScansPassOver)
{
    const QSize few(16, 16);
    const struct {
        const char *name;
        QByteArray jpeg;
        qint64 bytes;
    } cases[] = {
        {"one scan", testsupport::LibjpegFile(few, JpegLayout::Baseline420), 0},
        // Luminance six times, each colour four.
        {"libjpeg's progressive scans at the bound",
         testsupport::DeclaringSize(testsupport::LibjpegFile(few, JpegLayout::Progressive420),
                                    QSize(8192, 8192)),
         qint64(6 * 128 + 8 * 32) << 20},
        {"a camera's photo in scans of one colour",
         testsupport::DeclaringSize(testsupport::LibjpegFile(few, JpegLayout::OneColourPerScan),
                                    QSize(6000, 4000)),
         72000000},
        // The last, a refinement of the luminance, 32 MB each time.
        {"a scan repeated 1 000 times",
         testsupport::DeclaringSize(testsupport::WithLastScanRepeated(
                                        testsupport::LibjpegFile(few, JpegLayout::Progressive420), 1000),
                                    QSize(4096, 4096)),
         qint64(6 * 32 + 8 * 8 + 1000 * 32) << 20},
    };
    for (const auto &c : cases) {
        const report::PictureHeader header = HeaderOf(c.jpeg);
        EXPECT_EQ(header.scanPassBytes, c.bytes) << c.name;
        EXPECT_EQ(report::PictureOverLimit(header).isEmpty(), c.bytes <= report::MaxWholeDecodeScanBytes)
            << c.name;
    }
}

// An arithmetic decoder makes an adaptive decision for each coefficient of a scan's band in every block,
// however few bytes the scan holds, and starts its statistics afresh at each restart: a 529-byte frame of
// 23 170 x 23 170 pixels restarting at every MCU took 6 s, 2 200 refinement scans of 1 200 x 1 200 pixels
// 12 s. Both are counted from the markers and refused; a camera's photo in arithmetic coding is not.
TEST(JpegStructureTest, AnArithmeticCodedPictureIsBoundedByTheDecisionsOfItsDecoder)
{
    const QSize few(16, 16);
    const testsupport::JpegCoding arithmetic{true, 0}, restartingEachMcu{true, 1};
    const struct {
        const char *name;
        QByteArray jpeg;
        qint64 coefficients;
        qint64 restarts;
        bool refused;
    } cases[] = {
        // 2 897 x 2 897 blocks in each of three components, an MCU of three blocks.
        {"4:4:4 restarting at every MCU",
         testsupport::DeclaringSize(
             testsupport::LibjpegFile(few, JpegLayout::Baseline444, Qt::gray, restartingEachMcu),
             QSize(23170, 23170)),
         qint64(3) * 2897 * 2897 * 64, qint64(2897) * 2897, true},
        {"the same frame Huffman-coded",
         testsupport::DeclaringSize(
             testsupport::LibjpegFile(few, JpegLayout::Baseline444, Qt::gray, {false, 1}),
             QSize(23170, 23170)),
         0, 0, false},
        // 750 x 500 blocks of luminance, 375 x 250 of each colour; a restart every row of 375 MCUs.
        {"a camera's photo, a restart every row",
         testsupport::DeclaringSize(
             testsupport::LibjpegFile(few, JpegLayout::Baseline420, Qt::gray, {true, 375}),
             QSize(6000, 4000)),
         (375000 + 2 * 93750) * 64, 250, false},
        // libjpeg's ten progressive scans (the DC twice, the luminance's bands of 5, 58, 63 and 63, each
        // colour's of 63 twice) over 150 x 150 blocks of luminance and 75 x 75 of each colour, then the last,
        // the luminance's refinement of 63, 2 200 times more.
        {"2 200 refinement scans",
         testsupport::DeclaringSize(
             testsupport::WithLastScanRepeated(
                 testsupport::LibjpegFile(few, JpegLayout::Progressive420, Qt::gray, arithmetic), 2200),
             QSize(1200, 1200)),
         2 * (22500 + 2 * 5625) + 22500 * (5 + 58 + 63 + 63) + 2 * 5625 * 126 + qint64(2200) * 22500 * 63, 0,
         true},
        {"a camera's photo in progressive scans",
         testsupport::DeclaringSize(
             testsupport::LibjpegFile(few, JpegLayout::Progressive420, Qt::gray, arithmetic),
             QSize(6000, 4000)),
         2 * (375000 + 2 * 93750) + 375000 * (5 + 58 + 63 + 63) + 2 * 93750 * 126, 0, false},
    };
    for (const auto &c : cases) {
        const report::PictureHeader header = HeaderOf(c.jpeg);
        EXPECT_EQ(header.arithmeticCoefficients, c.coefficients) << c.name;
        EXPECT_EQ(header.restarts, c.restarts) << c.name;
        const QString refused = report::PictureOverLimit(header);
        EXPECT_EQ(!refused.isEmpty(), c.refused) << c.name << ": " << refused.toStdString();
        EXPECT_EQ(refused.contains(QStringLiteral("为算术编码")), c.refused) << c.name;
    }
}

// Qt's reader keeps every comment, Exif and ICC segment, and libjpeg walks its list of them to add each, so
// that 100 000 empty comments (400 KB) took 12 s for each reading of the header. The reader is given the
// first of them only, wherever they are; the picture keeps its bytes as they are.
TEST(JpegStructureTest, AReaderIsGivenTheFirstOfManyKeptSegments)
{
    constexpr int comments = 100000;
    const QByteArray plain = testsupport::LibjpegFile(QSize(640, 480), JpegLayout::Progressive420);
    const QByteArray commentSegment("\xff\xfe\x00\x02", 4);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"after the scans", testsupport::WithComments(plain, comments)},
        {"before the frame", QByteArray(plain).insert(2, commentSegment.repeated(comments))},
    };
    for (const auto &c : cases) {
        const report::JpegStructure jpeg = report::ReadJpegStructure(c.bytes);
        EXPECT_TRUE(jpeg.frameFound && jpeg.progressive) << c.name;
        EXPECT_EQ(jpeg.frameSize, QSize(640, 480)) << c.name;
        EXPECT_EQ(jpeg.excessKeptSegments.size(), size_t(comments - report::MaxKeptJpegSegments)) << c.name;
        const QByteArray readable = report::ReadableJpegBytes(c.bytes, jpeg);
        EXPECT_EQ(readable.count(commentSegment), report::MaxKeptJpegSegments) << c.name;
        EXPECT_EQ(readable.size(), plain.size() + report::MaxKeptJpegSegments * commentSegment.size())
            << c.name;

        // What Qt's reader is given to decode, and what it decodes from it.
        report::PictureReader picture(c.bytes, "jpeg");
        const auto *given = qobject_cast<const QBuffer *>(picture.Reader().device());
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(given->data(), readable) << c.name;
        EXPECT_EQ(picture.Reader().read(), Decoded(plain)) << c.name;
        report::PictureView view;
        view.width = view.height = 100;
        view.SetPicture(c.bytes);
        EXPECT_EQ(view.Data(), c.bytes) << c.name;
        EXPECT_EQ(view.SourceSize(), QSize(640, 480)) << c.name;
    }
    // A picture of few segments is read from its own bytes.
    const report::JpegStructure few = report::ReadJpegStructure(plain);
    EXPECT_TRUE(few.excessKeptSegments.empty());
    EXPECT_EQ(report::ReadableJpegBytes(plain, few).constData(), plain.constData());
}

} // namespace
