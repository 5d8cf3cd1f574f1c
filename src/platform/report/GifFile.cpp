#include "platform/report/GifFile.h"

#include <QIODevice>

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace report
{

namespace
{

int WriteToDevice(GifFileType *gif, const GifByteType *data, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return static_cast<int>(device->write(reinterpret_cast<const char *>(data), length));
}

struct GifCloser {
    void operator()(GifFileType *gif) const
    {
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

} // namespace

QString WriteGif(const QImage &image, QIODevice &device)
{
    if (image.isNull())
        return QStringLiteral("GIF 写入失败：图像为空");
    // Labels are mostly black and white with a few colours; Qt's palette conversion keeps them exact
    // up to 256 colours and dithers beyond.
    const QImage indexed =
        image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QList<QRgb> table = indexed.colorTable();
    // giflib wants a power of two entries.
    int mapSize = 2;
    while (mapSize < table.size())
        mapSize *= 2;
    std::vector<GifColorType> colors(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i)
        colors[static_cast<size_t>(i)] =
            GifColorType{static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                         static_cast<GifByteType>(qBlue(table[i]))};
    std::unique_ptr<ColorMapObject, ColorMapDeleter> map(GifMakeMapObject(mapSize, colors.data()));
    if (!map)
        return GifError(E_GIF_ERR_NOT_ENOUGH_MEM);

    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&device, WriteToDevice, &error));
    if (!gif)
        return GifError(error);
    const int width = indexed.width(), height = indexed.height();
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR ||
        EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR)
        return GifError(gif->Error);
    for (int y = 0; y < height; ++y) {
        auto *line = const_cast<GifPixelType *>(indexed.constScanLine(y));
        if (EGifPutLine(gif.get(), line, width) == GIF_ERROR)
            return GifError(gif->Error);
    }
    GifFileType *raw = gif.release();
    if (EGifCloseFile(raw, &error) == GIF_ERROR)
        return GifError(error);
    return {};
}

} // namespace report
