#include "platform/report/JpegStructure.h"

#include <algorithm>
#include <cstring>

namespace report
{

namespace
{

constexpr uchar CommentMarker = 0xfe;
constexpr uchar ExifMarker = 0xe1; // APP1
constexpr uchar IccMarker = 0xe2;  // APP2
constexpr uchar ScanMarker = 0xda;
constexpr uchar EndMarker = 0xd9;
constexpr uchar RestartIntervalMarker = 0xdd;
constexpr int BlockCoefficients = 64;
constexpr qint64 BlockBytes = 64 * 2; // a block of 8 x 8 coefficients of two bytes
constexpr int MostSampling = 4;       // libjpeg refuses larger sampling factors

bool IsFrameMarker(uchar marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool IsProgressiveFrameMarker(uchar marker)
{
    return marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
}

bool IsArithmeticFrameMarker(uchar marker)
{
    return marker >= 0xc9;
}

qint64 DivideRoundingUp(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// The blocks of a component of the size, each padded to whole sampling factors, as libjpeg sizes its array.
qint64 CoefficientBytes(const QSize &size, const JpegComponent &component, int mostHorizontal,
                        int mostVertical)
{
    const qint64 across =
        DivideRoundingUp(qint64(size.width()) * component.horizontalSampling, qint64(mostHorizontal) * 8);
    const qint64 down =
        DivideRoundingUp(qint64(size.height()) * component.verticalSampling, qint64(mostVertical) * 8);
    return DivideRoundingUp(across, component.horizontalSampling) * component.horizontalSampling *
           DivideRoundingUp(down, component.verticalSampling) * component.verticalSampling * BlockBytes;
}

void SizeComponents(const QSize &size, std::vector<JpegComponent> &components)
{
    int mostHorizontal = 1;
    int mostVertical = 1;
    for (const JpegComponent &component : components) {
        mostHorizontal = std::max(mostHorizontal, component.horizontalSampling);
        mostVertical = std::max(mostVertical, component.verticalSampling);
    }
    for (JpegComponent &component : components)
        component.coefficientBytes = CoefficientBytes(size, component, mostHorizontal, mostVertical);
}

// The frame header's fields after its length; false when they do not fill the segment as libjpeg requires.
bool ReadFrame(const uchar *segment, qsizetype length, JpegStructure &jpeg)
{
    if (length < 8)
        return false;
    const int components = segment[7];
    if (length != 8 + 3 * qsizetype(components))
        return false;
    jpeg.frameSize = QSize(segment[5] << 8 | segment[6], segment[3] << 8 | segment[4]);
    for (int c = 0; c < components; ++c) {
        const uchar *component = segment + 8 + 3 * c;
        jpeg.components.push_back({component[0], std::clamp(component[1] >> 4, 1, MostSampling),
                                   std::clamp(component[1] & 0x0f, 1, MostSampling)});
    }
    SizeComponents(jpeg.frameSize, jpeg.components);
    return true;
}

// A scan header's components, as far as the segment holds them, and what decoding it costs. Counted as
// libjpeg decodes a scan whatever its entropy-coded data holds: every block of its components (those an
// arithmetic decoder fills with its decisions on no data at all), and a restart every restartInterval MCUs.
void ReadScan(const uchar *segment, qsizetype length, int restartInterval, JpegStructure &jpeg)
{
    const int components = length > 2 ? segment[2] : 0;
    if (jpeg.firstScanComponents == 0)
        jpeg.firstScanComponents = components;
    qint64 blocks = 0;
    qint64 mcuBlocks = 0; // an MCU of one component is a block; of several, each one's sampling factors
    for (int c = 0; c < components && 3 + 2 * c < length; ++c) {
        const int id = segment[3 + 2 * c];
        const auto component = std::ranges::find(jpeg.components, id, &JpegComponent::id);
        if (component != jpeg.components.end()) {
            jpeg.scanPassBytes += component->coefficientBytes;
            blocks += component->coefficientBytes / BlockBytes;
            mcuBlocks += components == 1 ? 1 : component->horizontalSampling * component->verticalSampling;
        }
    }
    jpeg.scanBlocks += blocks;
    if (!jpeg.arithmetic)
        return;
    // The spectral band follows the components; a sequential frame decodes whole blocks, and libjpeg refuses
    // a progressive band outside the block.
    int band = BlockCoefficients;
    const qsizetype bandAt = 3 + 2 * qsizetype(components);
    if (jpeg.progressive && bandAt + 1 < length)
        band = std::clamp(int(segment[bandAt + 1]) - int(segment[bandAt]) + 1, 1, BlockCoefficients);
    jpeg.arithmeticCoefficients += blocks * band;
    if (restartInterval > 0 && mcuBlocks > 0)
        jpeg.restarts += DivideRoundingUp(DivideRoundingUp(blocks, mcuBlocks), restartInterval);
}

} // namespace

JpegStructure ReadJpegStructure(const QByteArray &bytes)
{
    JpegStructure jpeg;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 2 || data[0] != 0xff || data[1] != 0xd8)
        return jpeg;
    jpeg.isJpeg = true;
    int kept = 0;
    int restartInterval = 0;
    // Between segments libjpeg passes over whatever is not a marker: entropy-coded data, or stray bytes that
    // must not hide the segment after them.
    qsizetype i = 2;
    while (i < size) {
        const void *nextFill = std::memchr(data + i, 0xff, size_t(size - i));
        if (!nextFill)
            break;
        const qsizetype begin = static_cast<const uchar *>(nextFill) - data;
        i = begin;
        while (i < size && data[i] == 0xff) // fill bytes before a marker
            ++i;
        if (i >= size)
            break;
        const uchar marker = data[i++];
        if (marker == 0x00) // a stuffed 0xff in entropy-coded data
            continue;
        if (marker == EndMarker)
            break;
        if ((marker >= 0xd0 && marker <= 0xd8) || marker == 0x01) // markers without a segment
            continue;
        if (i + 2 > size)
            break;
        const qsizetype length = qsizetype(data[i]) << 8 | data[i + 1];
        if (length < 2)
            break;
        const qsizetype end = std::min(i + length, size);
        if (IsFrameMarker(marker)) {
            // libjpeg refuses a second frame where it meets it, and a frame header cut short.
            if (jpeg.frameFound)
                break;
            if (end - i != length || !ReadFrame(data + i, length, jpeg)) {
                jpeg.components.clear();
                break;
            }
            jpeg.frameFound = true;
            jpeg.progressive = IsProgressiveFrameMarker(marker);
            jpeg.arithmetic = IsArithmeticFrameMarker(marker);
        } else if (marker == ScanMarker) {
            if (!jpeg.frameFound) // libjpeg refuses a scan before the frame
                break;
            ReadScan(data + i, end - i, restartInterval, jpeg);
        } else if (marker == RestartIntervalMarker) {
            if (length != 4 || end - i != length) // libjpeg refuses any other length
                break;
            restartInterval = data[i + 2] << 8 | data[i + 3];
        } else if (marker == CommentMarker || marker == ExifMarker || marker == IccMarker) {
            if (++kept > MaxKeptJpegSegments)
                jpeg.excessKeptSegments.emplace_back(begin, end);
        }
        i = end;
    }
    return jpeg;
}

bool DecodedWhole(const JpegStructure &jpeg)
{
    return jpeg.isJpeg && (!jpeg.frameFound || jpeg.firstScanComponents == 0 || jpeg.progressive ||
                           jpeg.firstScanComponents < int(jpeg.components.size()));
}

qint64 WholeDecodeBytes(const JpegStructure &jpeg, const QSize &size)
{
    if (!DecodedWhole(jpeg))
        return 0;
    std::vector<JpegComponent> components = jpeg.components;
    if (!jpeg.frameFound) {
        components.assign(4, JpegComponent());
        SizeComponents(size, components);
    }
    qint64 bytes = 0;
    for (const JpegComponent &component : components)
        bytes += component.coefficientBytes;
    return bytes;
}

QByteArray ReadableJpegBytes(const QByteArray &bytes, const JpegStructure &jpeg)
{
    if (jpeg.excessKeptSegments.empty())
        return bytes;
    QByteArray readable;
    readable.reserve(bytes.size());
    qsizetype from = 0;
    for (const auto &[begin, end] : jpeg.excessKeptSegments) {
        readable.append(bytes.constData() + from, begin - from);
        from = end;
    }
    readable.append(bytes.constData() + from, bytes.size() - from);
    return readable;
}

} // namespace report
