#pragma once

#include "barcode/objects/Barcode2DProperties.h"
#include "barcode/objects/BarcodeViewCommon.h"
#include "barcode/objects/ObjectDataPreset.h"
#include "platform/report/ReportComponent.h"
#include "platform/report/Style.h"

#include <memory>

namespace report
{
class RowScope;
}

// The label-template object that prints a two-dimensional (or stacked) barcode. It owns one encoder of
// its BarType and the property set over it, sizes itself from the symbol, takes its data from a preset, a
// data field or an expression for every label, and shows the encoder's message in red when the data
// cannot be encoded.
namespace barcode
{

class TrptBarcode2DView : public TrptPropertyView, public IrptBarCodeView
{
  public:
    static inline const QString kClassName = QStringLiteral("TrptBarcode2DView");

    TrptBarcode2DView();
    ~TrptBarcode2DView() override;

    // --- the report engine's side ---
    QString ClassName() const override { return kClassName; }
    void Draw(report::DrawContext &context) const override;
    report::SheetContent Sheet(report::DrawContext &context) const override;
    report::PropertyList Properties() override;
    void LoadProperties(const report::XmlNode &node) override;
    // The designer's creation: the palette entry's flag is the bar type.
    void DesignCreate(int flags) { SetBarType(flags); }

    // --- published properties ---
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    const QString &Expression() const { return FExpression; }
    void SetExpression(const QString &value);
    TrptBarcode2DType BarType() const { return FBarType; }
    void SetBarType(TrptBarcode2DType value);
    TrptBarcode2DProperties &BarProperties() { return *FProp; }
    TrptHAlign HAlign() const { return FHAlign; }
    void SetHAlign(TrptHAlign value);
    int Rotation() const { return FBarCode->Rotation(); }
    void SetRotation(int value);
    bool ShowText() const { return FBarCode->ShowText(); }
    void SetShowText(bool value);
    QString HexData() const;
    void SetHexData(const QString &value);
    double Zoom() const { return FBarCode->Zoom(); }
    bool FontScaled() const { return FBarCode->FontScaled(); }
    void SetFontScaled(bool value);
    QString ErrorText() const { return QString::fromStdString(FBarCode->ErrorText()); }
    void SetErrorText(const QString &value);
    int QuietZone() const { return FBarCode->QuietZone(); } // pixels on every side
    void SetQuietZone(int value);
    TColor ColorBar() const { return FBarCode->ColorBar(); }
    void SetColorBar(TColor value);
    QColor FillColor() const { return fillColor_; }
    void SetFillColor(const QColor &value);
    // Data binding: the field of the dataset whose value is the barcode's text.
    QString dataSetName;
    QString dataField;
    report::FrameSpec frame;

    // The overridden size setters: without AutoSize a new width or height changes the zoom; a stacked
    // symbol turned on its side takes its bar length from them.
    void SetWidth(double value);
    void SetHeight(double value);

    TrptBarcode2DBase &Encoder() { return *FBarCode; }
    const TrptBarcode2DBase &Encoder() const { return *FBarCode; }
    TrptObjectDataPreset &ExpressionPreset() { return FExpressionPreset; }

    // The text this object prints for the row in scope: the preset's, the field's or the expression's,
    // else the design text. Throws report::ExpressionError or PresetError.
    QString DataText(report::RowScope &scope) const;

    // To be called after the encoder was changed from outside (a preset): the size follows the symbol
    // and the next print draws the new settings.
    void NotifyChanged() override;

    // --- IrptBarCodeView ---
    TrptBarcodeText &GetBarcodeText() override { return FBarCode->BarcodeText(); }
    void SetBarcodeText(const TrptBarcodeText &text) override;
    int GetBarType() const override { return static_cast<int>(FBarType); }
    void SetBarType(int type) override;
    QString GetText() const override { return QString::fromStdString(FBarCode->Text()); }
    void SetText(const QString &text) override;
    QString GetTextSup() const override { return QString::fromStdString(FBarCode->TextSup()); }
    void SetTextSup(const QString &text) override;
    void SetZoom(double zoom) override;
    double GetZoom() const override { return FBarCode->Zoom(); }
    int GetFontHeightTop() override { return TextBandHeight(*this, TrptBarTextPos::btpTop); }
    int GetFontHeightBottom() override { return TextBandHeight(*this, TrptBarTextPos::btpBottom); }

  protected:
    report::PropertyList OwnProperties() override;

  private:
    void FitZoom();
    // Ends the hold on the encoder that a template's reading put on it: the symbol is encoded with every
    // setting read.
    void ReleaseLoadHold();
    void UpdateSize();
    // The drawn size of an encoder's symbol with this object's settings, in report units.
    QSizeF SymbolSize(TrptBarcode2DBase &encoder) const;
    QPointF TextMargins(TrptBarcode2DBase &encoder) const;
    TrptBarcode2DBase &PrintEncoder() const;

    std::unique_ptr<TrptBarcode2DBase> FBarCode;
    TrptBarcode2DType FBarType = TrptBarcode2DType::bcCodePDF417;
    TrptHAlign FHAlign = TrptHAlign::haLeft;
    std::unique_ptr<TrptBarcode2DProperties> FProp;
    QString FExpression;
    bool FAutoSize = true;
    QColor fillColor_;
    // A template is being read and the encoder is held; a text read without AutoSize fits the zoom to the
    // symbol once it is encoded, unless a zoom is read after it.
    bool loadHold_ = false;
    bool fitZoomAfterLoad_ = false;
    // A copy of the encoder that prints the labels, so that the rows' texts never reach the design.
    mutable std::unique_ptr<TrptBarcode2DBase> printEncoder_;
    TrptObjectDataPreset FExpressionPreset{*this};
};

} // namespace barcode
