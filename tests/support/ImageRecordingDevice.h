/*
 * Gives QPainter an engine that discards paths, polygons, text and pixmaps but notes the cache key
 * and size of each QImage passed to drawImage. QPainter asks the device for its engine and
 * metrics, the engine appends to its list in paint order, and the test reads that list through the
 * device. Beginning a new painter does not empty the list, so a test that compares two paints has
 * to clear it or count between them.
 */
#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

#include <vector>

// A paint device that draws nothing and records the images drawn onto it, for tests that tell an image
// drawn again from one decoded again: a decoded image is a new QImage with a new cacheKey, a kept one keeps
// its key.
namespace testsupport
{

class ImageRecordingDevice : public QPaintDevice
{
  public:
    struct DrawnImage {
        qint64 cacheKey;
        QSize size;
    };

    explicit ImageRecordingDevice(QSize size = QSize(4000, 4000)) : size_(size) {}
    ~ImageRecordingDevice() override = default;

    QPaintEngine *paintEngine() const override { return &engine_; }
    const std::vector<DrawnImage> &Images() const { return engine_.images; }
    void Clear() { engine_.images.clear(); }

  protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // Whole-number millimetres at 96 dpi, as 25.4 / 96 equals 254 / 960: 4000 pixels give
            // 1058.
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }

  private:
    class Engine : public QPaintEngine
    {
      public:
        // With all features claimed, QPainter has no need to emulate one, for instance by
        // transforming an image into a new one with another key.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        Type type() const override { return QPaintEngine::User; }
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
        {
            images.push_back({image.cacheKey(), image.size()});
        }

        std::vector<DrawnImage> images;
    };

    QSize size_;
    // Mutable because paintEngine() is const but has to return an engine that can be painted on.
    mutable Engine engine_;
};

} // namespace testsupport
