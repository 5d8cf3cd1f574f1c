#pragma once

#include "barcode/objects/BarCodeView.h"
#include "barcode/objects/Barcode2DView.h"

#include <memory>

// The composite barcode: several barcodes lined up side by side as one object, typically an EAN or UPC
// symbol followed by its two- or five-digit supplement. Its parts are its child objects; it places them
// from left to right with a gap before each, fits each part's top and bottom to the previous part or to
// the whole composite, and widens itself to hold them all. Bar presets fill it with a ready combination.
namespace barcode
{

class TrptBarCodeCompositeView;

enum class TRelativityTopPosition { rtAllAvailable, rtTextPos, rtPrevPos };
enum class TRelativityBootomPosition { rbAllAvailable, rbTextPos, rbPrevPos };

// Where a part stands in a left-to-right composite: the gap before it and how its top and bottom follow
// the part before it.
struct TrptLeftToRightPosition {
    static constexpr double PixelsPerMm = 3.77953;
    double LeftPadding = 0; // millimetres
    TRelativityTopPosition RelativityTopPosition = TRelativityTopPosition::rtAllAvailable;
    TRelativityBootomPosition RelativityBootomPosition = TRelativityBootomPosition::rbAllAvailable;

    report::PropertyList Properties();
};

// Where a part is shown: vsPreview on screen and in images, vsPrint on a printer and in a PDF.
struct TrptPartVisibility {
    bool preview = true;
    bool print = true;

    bool ShownIn(const report::DrawContext &context) const { return context.printing ? print : preview; }
    report::PropertyList Properties();
};

// What the composite needs of a part, whatever its kind.
class IrptBarCodeInternal
{
  public:
    virtual ~IrptBarCodeInternal() = default;
    virtual TrptLeftToRightPosition &Position() = 0;
    virtual TrptPartVisibility &Visibility() = 0;
    virtual IrptBarCodeView &View() = 0;
    virtual report::ReportComponent &Component() = 0;
    // The part's height, as its own height setter takes it.
    virtual void SetPartHeight(double value) = 0;
};

class TrptBarCodeInternalView : public TrptBarCodeView, public IrptBarCodeInternal
{
  public:
    static inline const QString kClassName = QStringLiteral("TrptBarCodeInternalView");
    QString ClassName() const override { return kClassName; }
    report::PropertyList Properties() override;

    TrptLeftToRightPosition &Position() override { return position_; }
    TrptPartVisibility &Visibility() override { return visibility_; }
    IrptBarCodeView &View() override { return *this; }
    report::ReportComponent &Component() override { return *this; }
    void SetPartHeight(double value) override;

  protected:
    report::PropertyList OwnProperties() override;
    void NotifyChanged() override;

  private:
    TrptLeftToRightPosition position_;
    TrptPartVisibility visibility_;
};

class TrptBarCodeInternal2DView : public TrptBarcode2DView, public IrptBarCodeInternal
{
  public:
    static inline const QString kClassName = QStringLiteral("TrptBarCodeInternal2DView");
    QString ClassName() const override { return kClassName; }
    report::PropertyList Properties() override;
    void NotifyChanged() override;

    TrptLeftToRightPosition &Position() override { return position_; }
    TrptPartVisibility &Visibility() override { return visibility_; }
    IrptBarCodeView &View() override { return *this; }
    report::ReportComponent &Component() override { return *this; }
    void SetPartHeight(double value) override { SetHeight(value); }

  protected:
    report::PropertyList OwnProperties() override;

  private:
    TrptLeftToRightPosition position_;
    TrptPartVisibility visibility_;
};

enum class TrptContentType { ctRightToLeft }; // the one layout: left to right

class TrptBarCodeCompositeView : public report::ReportComponent
{
  public:
    static inline const QString kClassName = QStringLiteral("TrptBarCodeCompositeView");
    static constexpr double EmptySize = 100;

    TrptBarCodeCompositeView();

    QString ClassName() const override { return kClassName; }
    void SaveAttributes(QXmlStreamWriter &writer) const override;
    void LoadProperties(const report::XmlNode &node) override;
    void Draw(report::DrawContext &context) const override;
    report::SheetContent Sheet(report::DrawContext &context) const override;
    report::PropertyList Properties() override;
    // Where the parts' drawings reach beyond the composite (the first or last part's text).
    QMarginsF PaintedMargins() const override;

    TrptBarCodeInternalView *AddLinearBarcode(TrptBarcodeType type);
    TrptBarCodeInternal2DView *Add2DBarcode(TrptBarcode2DType type);
    std::vector<IrptBarCodeInternal *> Parts() const;
    IrptBarCodeInternal *GetFirstBar() const;
    IrptBarCodeInternal *GetLastBar() const;
    void Clear();

    int BarCount() const { return static_cast<int>(Parts().size()); }
    // Fewer parts free the last ones; more add EAN-8 parts. A negative count is taken as 0.
    void SetBarCount(int count);
    QColor Color() const { return color_; }
    void SetColor(const QColor &value);
    QString DataDelimiter() const { return dataDelimiter_; }
    void SetDataDelimiter(const QString &value) { dataDelimiter_ = value; }
    // The parts' texts (or supplement texts) joined by the delimiter; writing gives piece i to part i.
    QString Text() const;
    void SetText(const QString &value);
    QString SupText() const;
    void SetSupText(const QString &value);

    // Places the parts: first their tops and heights, then left to right; the composite takes their width.
    void Layout();

  protected:
    void ChildrenChanged() override { Layout(); }

  private:
    template <typename Part> Part *AddPart(std::unique_ptr<Part> part);
    static QStringList Split(const QString &value, const QString &delimiter);

    TrptContentType contentType_ = TrptContentType::ctRightToLeft;
    QColor color_;
    QString dataDelimiter_ = QStringLiteral(";");
    bool layingOut_ = false;
};

// Ready-made combinations for a composite.
class TrptBaseBarPreset
{
  public:
    explicit TrptBaseBarPreset(QString name) : FName(std::move(name)) {}
    virtual ~TrptBaseBarPreset() = default;
    const QString &Name() const { return FName; }
    virtual void Apply(TrptBarCodeCompositeView &composite) const = 0;
    // Clears the composite, then applies the preset.
    void SetPresset(TrptBarCodeCompositeView &composite) const;

  private:
    QString FName;
};

// EAN-8 or EAN-13 followed by a two- or five-digit supplement: types 0 to 3.
class TrptBarPresetEANUPCSupp : public TrptBaseBarPreset
{
  public:
    TrptBarPresetEANUPCSupp(QString name, int type) : TrptBaseBarPreset(std::move(name)), FType(type) {}
    void Apply(TrptBarCodeCompositeView &composite) const override;

  private:
    int FType;
};

// The bar presets in the order the designer offers them; the first entry is the empty name.
const std::vector<std::unique_ptr<TrptBaseBarPreset>> &BarPresets();
QStringList BarPresetNames();

} // namespace barcode
