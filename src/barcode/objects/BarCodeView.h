#pragma once

#include "barcode/LinearBarcode.h"
#include "barcode/objects/BarcodeViewCommon.h"
#include "platform/report/ReportComponent.h"
#include "platform/report/Style.h"

#include <optional>

namespace report
{
class RowScope;
}

// The label-template object that prints a linear barcode. It keeps the settings of one linear engine,
// sizes itself from the symbol (or fits the symbol's zoom into its width), takes its text from a data
// field or an expression for every label, and shows the encoder's message in red when the text cannot be
// encoded.
namespace barcode
{

enum class TrptDigitsAutoFillMode { dafmLeftOnly, dafmRightChecksum };

class TrptBarCodeView : public TrptPropertyView, public IrptBarCodeView
{
  public:
    static inline const QString kClassName = QStringLiteral("TrptBarCodeView");

    TrptBarCodeView();

    // --- the report engine's side ---
    QString ClassName() const override { return kClassName; }
    void Draw(report::DrawContext &context) const override;
    report::SheetContent Sheet(report::DrawContext &context) const override;
    report::PropertyList Properties() override;
    // The human-readable text of the design text where it is wider than the symbol.
    QMarginsF PaintedMargins() const override;
    // The designer's creation: the palette entry's flag is the bar type.
    void DesignCreate(int flags) { SetBarType(flags); }

    // --- published properties ---
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TrptBarcodeType BarType() const { return FBarType; }
    void SetBarType(TrptBarcodeType value);
    bool CalcCheckSum() const { return FCalcCheckSum; }
    void SetCalcCheckSum(bool value);
    TrptDigitsAutoFillMode DigitsAutoFillMode() const { return FDigitsAutoFillMode; }
    void SetDigitsAutoFillMode(TrptDigitsAutoFillMode value);
    const QString &Expression() const { return FExpression; }
    void SetExpression(const QString &value) { FExpression = value; }
    TrptHAlign HAlign() const { return FHAlign; }
    void SetHAlign(TrptHAlign value) { FHAlign = value; }
    int Rotation() const { return FRotation; }
    void SetRotation(int value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool value);
    bool TestLine() const { return FTestLine; }
    void SetTestLine(bool value) { FTestLine = value; }
    double WideBarRatio() const { return FWideBarRatio; }
    void SetWideBarRatio(double value);
    TColor ColorBar() const { return FBarCode.ColorBar(); }
    void SetColorBar(TColor value) { FBarCode.SetColorBar(value); }
    QColor FillColor() const { return fillColor_; }
    void SetFillColor(const QColor &value) { fillColor_ = value; }
    QString dataSetName;
    QString dataField;
    report::FrameSpec frame;

    // The text this object prints for the row in scope: the field's or the expression's, else the design
    // text. Throws report::ExpressionError.
    QString DataText(report::RowScope &scope) const;
    // Modules beside the bars for the digits that EAN-13, UPC-A and UPC-E print outside them.
    int LeftMargin() const;
    int RightMargin() const;
    // The message of the design text's encoding, empty when it encodes.
    QString ErrorText() const;

    // --- IrptBarCodeView ---
    TrptBarcodeText &GetBarcodeText() override { return FBarCode.BarcodeText(); }
    void SetBarcodeText(const TrptBarcodeText &text) override;
    int GetBarType() const override { return static_cast<int>(FBarType); }
    void SetBarType(int type) override;
    QString GetText() const override { return FText; }
    void SetText(const QString &text) override;
    QString GetTextSup() const override { return FTextSup; }
    void SetTextSup(const QString &text) override;
    void SetZoom(double zoom) override;
    double GetZoom() const override { return FZoom; }
    int GetFontHeightTop() override { return TextBandHeight(*this, TrptBarTextPos::btpTop); }
    int GetFontHeightBottom() override { return TextBandHeight(*this, TrptBarTextPos::btpBottom); }

    // Recomputes the size (AutoSize) or the zoom from the design text; kinds that hold parts call it.
    void UpdateSize();

  protected:
    report::PropertyList OwnProperties() override;
    // After every change: the main font stays at 9 points or less and the size follows the symbol.
    void NotifyChanged() override;

  private:
    bool Horizontal() const { return FRotation == 0 || FRotation == 180; }
    // ITF-14's bearer bars, or the test line along the top of the bars.
    void DrawBearers(QPainter &painter, const DeviceDrawing &device, const QRect &bars, double zoom) const;
    // An engine with this object's settings and the text; the symbol is not built yet.
    TrptBarcode PrepareEngine(const QString &text) const;
    // How far the engine's text reaches beyond an object of the extent along the bars at the zoom, on
    // each side of the object as it is turned. Throws BarcodeError.
    QMarginsF TextOverhang(TrptBarcode &engine, double extent, double zoom) const;

    TrptBarcode FBarCode; // holds the text settings and the bar colour between draws
    TrptBarcodeType FBarType = bcCode39;
    bool FCalcCheckSum = false;
    TrptDigitsAutoFillMode FDigitsAutoFillMode = TrptDigitsAutoFillMode::dafmLeftOnly;
    QString FExpression;
    TrptHAlign FHAlign = TrptHAlign::haLeft;
    int FRotation = 0;
    bool FShowText = true;
    bool FTestLine = false;
    QString FText = QStringLiteral("12345678");
    QString FTextSup;
    double FWideBarRatio = 2.0;
    double FZoom = 1.0;
    bool FAutoSize = true;
    QColor fillColor_;
    mutable std::optional<QMarginsF> paintedMargins_; // measured when first asked for after a change
};

// The display names under which the designer offers the linear types, in enumeration order.
const QStringList &LinearTypeCaptions();
const QStringList &LinearTypeNames(); // "bcCode_2_5_interleaved" ...

} // namespace barcode
