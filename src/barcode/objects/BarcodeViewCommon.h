#pragma once

#include "barcode/BarcodeColor.h"
#include "barcode/BarcodeText.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"
#include "platform/report/Property.h"
#include "platform/report/ReportComponent.h"
#include "platform/report/RowScope.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <memory>

class QPainter;

// What the barcode objects of a label template share: colour and font conversion, the published text
// settings, the interface through which the composite reaches its parts, and drawing in device pixels.
namespace barcode
{

QColor ToQColor(TColor color);          // clNone becomes an invalid colour
TColor FromQColor(const QColor &color); // an invalid colour becomes clNone

// Horizontal alignment of a barcode object in its rectangle.
enum class TrptHAlign { haLeft, haRight, haCenter, haBlock };
const QStringList &HAlignNames();

report::Property TrptFontProperty(const QString &name, TrptFont *font);
// The published BarcodeText: TextSettings and SupSettings, each with Font and BarTextPos.
report::Property BarcodeTextProperty(const QString &name, TrptBarcodeText *text);

// Runs after() once a setter of the list (nested groups included) has stored its value, and reports an
// encoder's refusal of a setting as report::PropertyError.
void WrapSetters(report::PropertyList &list, const std::function<void()> &after);

// A barcode object whose template content is its own published property list: written as attributes
// and elements, and read back with NotifyChanged held off until the whole list is in.
class TrptPropertyView : public report::ReportComponent
{
  public:
    // Settings of the report engine's view base that every barcode object publishes. The fill type decides
    // whether the fill colour is painted; the others are kept for the engine and the operator, written to
    // templates and shown in the inspector (BrushStyle and URL are shown but not written).
    enum class FillType { ftBrush, ftGradient, ftGlass };
    FillType fillType = FillType::ftBrush;
    QString style;     // the name of one of the report's styles
    QString tagStr;    // free text for the operator's own use
    int cursor = 0;    // the mouse cursor over the object in a preview, 0 the default arrow
    int processAt = 0; // the processing moment, 0 as each label is printed
    int brushStyle = 0;
    QString url;

    void SaveAttributes(QXmlStreamWriter &writer) const override;
    void SaveContent(QXmlStreamWriter &writer) const override;
    void LoadProperties(const report::XmlNode &node) override;

  protected:
    // The kind's own properties (without the common ones), as stored in the template.
    virtual report::PropertyList OwnProperties() = 0;
    // The view base's settings above, for the kinds to add to their own list.
    report::PropertyList BaseProperties();
    // A scope at the moment Processing names, for reading the object's data then; null: the current one.
    std::unique_ptr<report::RowScope> ScopeAtProcessingMoment(report::RowScope &current) const;
    // The fill colour as painted: none unless the fill type is a brush.
    static QColor PaintedFill(FillType type, const QColor &fill)
    {
        return type == FillType::ftBrush ? fill : QColor();
    }
    // After every change of a setting: the kind brings its size and symbol up to date.
    virtual void NotifyChanged() = 0;

    bool loading_ = false; // a template is being read: setters store without NotifyChanged
};

// The operations every barcode object offers to the composite barcode, whatever its kind.
class IrptBarCodeView
{
  public:
    virtual ~IrptBarCodeView() = default;
    virtual TrptBarcodeText &GetBarcodeText() = 0;
    virtual void SetBarcodeText(const TrptBarcodeText &text) = 0;
    virtual int GetBarType() const = 0;
    virtual void SetBarType(int type) = 0;
    virtual QString GetText() const = 0;
    virtual void SetText(const QString &text) = 0;
    virtual QString GetTextSup() const = 0;
    virtual void SetTextSup(const QString &text) = 0;
    virtual void SetZoom(double zoom) = 0;
    virtual double GetZoom() const = 0;
    // Height of the text line above or below the bars.
    virtual int GetFontHeightTop() = 0;
    virtual int GetFontHeightBottom() = 0;
};

// The width of a text in the font, in drawing units of the unturned symbol (a unit across is the font's
// pixel at its own height).
std::function<int(const std::string &)> FontTextWidth(const TrptFont &font);

// Height of the human-readable line on one side of a barcode object: the main line's band when it stands
// there, the supplement's band when that has a text and stands there, otherwise 0.
int TextBandHeight(IrptBarCodeView &view, TrptBarTextPos side);

// A drawing surface in report pixels scaled onto the device: font sizes follow the scale the object is
// drawn at, whatever the resolution of the device.
class ReportPixelCanvas : public QPainterBarcodeCanvas
{
  public:
    using QPainterBarcodeCanvas::QPainterBarcodeCanvas;
    int DeviceDpiY() const override { return 96; }
};

// The painter turned to device pixels for the duration of a barcode drawing: the rectangle in report
// units, its place on the device and the scale from report pixels to device pixels. The painter's
// transform is restored when the object goes.
class DeviceDrawing
{
  public:
    DeviceDrawing(QPainter &painter, const QRectF &unitsRect);
    ~DeviceDrawing();
    DeviceDrawing(const DeviceDrawing &) = delete;
    DeviceDrawing &operator=(const DeviceDrawing &) = delete;

    QRect Rect() const { return rect_; }
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }

  private:
    QPainter &painter_;
    QRect rect_;
    double scaleX_;
    double scaleY_;
};

// An encoder's or a preset's message in red, word-wrapped, in place of the symbol.
void DrawErrorText(QPainter &painter, const QRect &deviceRect, double scaleY, const QString &message);

// Rotation by ranges to 0, 90, 180 or 270 degrees.
int NormalizeRotation(int degrees);

} // namespace barcode
