/*
 * Reduces an image to at most 256 colours and encodes it with giflib straight into a QIODevice.
 * WriteGif has ToIndexed turn the pixels into palette indices, pads the palette to a size giflib
 * accepts and only then opens the encoder. giflib needs the screen descriptor, the image
 * descriptor, the rows from top to bottom and the close in that order. A failing step ends the
 * call with a message, and by then the device may already hold part of the file.
 */
#include "platform/report/GifFile.h"

#include <QHash>
#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace report
{

namespace
{

// giflib takes any count other than length as a failed write, so the -1 of a failing device
// surfaces as an encoding error.
int WriteToDevice(GifFileType *gif, const GifByteType *data, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return static_cast<int>(device->write(reinterpret_cast<const char *>(data), length));
}

struct GifCloser {
    void operator()(GifFileType *gif) const
    {
        // Runs on the early returns, which already carry an error, so the one from closing is
        // dropped.
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct ColorMapDeleter {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

QString GifError(int code)
{
    return QStringLiteral("GIF 写入失败：%1").arg(QString::fromUtf8(GifErrorString(code)));
}

// The colours of the palette and each pixel's index. Every colour stays exact when there are at most 256;
// otherwise the 256 most frequent stay exact (the template's colours cover far more pixels than the
// shades that smoothing leaves along edges) and each other colour takes the nearest of them.
struct IndexedImage {
    std::vector<QRgb> palette;
    std::vector<GifPixelType> pixels; // row by row
};

IndexedImage ToIndexed(const QImage &source)
{
    // RGB32 gives one QRgb per pixel without alpha. Both passes below force the top byte to 0xFF,
    // so that they build the same key for a colour.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    std::vector<std::pair<qint64, QRgb>> byCount;
    byCount.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.emplace_back(it.value(), it.key());
    // Ties are broken by colour value because QHash iterates in no fixed order; otherwise the same
    // image could get different palettes.
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    IndexedImage indexed;
    QHash<QRgb, GifPixelType> index;
    for (size_t i = 0; i < byCount.size() && i < 256; ++i) {
        indexed.palette.push_back(byCount[i].second);
        index.insert(byCount[i].second, GifPixelType(i));
    }
    // The squared distance is at most 3 * 255 * 255 = 195075, which fits an int. On a tie the
    // strict comparison keeps the earlier entry, which is at least as frequent.
    const auto nearest = [&indexed](QRgb colour) {
        size_t best = 0;
        int bestDistance = INT_MAX;
        for (size_t i = 0; i < indexed.palette.size(); ++i) {
            const int dr = qRed(colour) - qRed(indexed.palette[i]);
            const int dg = qGreen(colour) - qGreen(indexed.palette[i]);
            const int db = qBlue(colour) - qBlue(indexed.palette[i]);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return GifPixelType(best);
    };
    indexed.pixels.resize(size_t(width) * size_t(height));
    GifPixelType *out = indexed.pixels.data();
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb colour = line[x] | 0xFF000000u;
            // A colour outside the palette is searched for once and then remembered in index; the
            // palette itself does not grow.
            auto found = index.constFind(colour);
            if (found == index.constEnd())
                found = index.insert(colour, nearest(colour));
            *out++ = found.value();
        }
    }
    return indexed;
}

} // namespace

QString WriteGif(const QImage &image, QIODevice &device)
{
    if (image.isNull())
        return QStringLiteral("GIF 写入失败：图像为空");
    const IndexedImage indexed = ToIndexed(image);
    // giflib wants a power of two entries.
    int mapSize = 2;
    // 5 colours give 8 entries, 1 gives 2 and 256 stay 256. The surplus entries stay black and no
    // pixel refers to them.
    while (mapSize < int(indexed.palette.size()))
        mapSize *= 2;
    std::vector<GifColorType> colors(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < indexed.palette.size(); ++i)
        colors[i] = GifColorType{static_cast<GifByteType>(qRed(indexed.palette[i])),
                                 static_cast<GifByteType>(qGreen(indexed.palette[i])),
                                 static_cast<GifByteType>(qBlue(indexed.palette[i]))};
    std::unique_ptr<ColorMapObject, ColorMapDeleter> map(GifMakeMapObject(mapSize, colors.data()));
    if (!map)
        return GifError(E_GIF_ERR_NOT_ENOUGH_MEM);

    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&device, WriteToDevice, &error));
    if (!gif)
        return GifError(error);
    const int width = image.width(), height = image.height();
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR ||
        EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR)
        return GifError(gif->Error);
    for (int y = 0; y < height; ++y) {
        // giflib takes a non-const row. The offset is computed in size_t so that a large image
        // does not overflow int.
        auto *line = const_cast<GifPixelType *>(indexed.pixels.data() + size_t(y) * size_t(width));
        if (EGifPutLine(gif.get(), line, width) == GIF_ERROR)
            return GifError(gif->Error);
    }
    // EGifCloseFile frees the handle, so the unique_ptr must let go first or it would close it
    // twice. Closing here by hand also reports a failure to write the end of the file.
    GifFileType *raw = gif.release();
    if (EGifCloseFile(raw, &error) == GIF_ERROR)
        return GifError(error);
    return {};
}

} // namespace report
