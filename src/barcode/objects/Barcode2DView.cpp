/*
 * Keeps two encoders in step with one report object: the design encoder, which the setters change,
 * and a lazily made copy, which Draw feeds with each row's text. A setter writes to the design
 * encoder and calls NotifyChanged, which drops the copy and measures the symbol again. Size and
 * zoom depend on each other: with AutoSize the size follows the symbol, without it the zoom is
 * worked out from the object's size. While a template loads, encoding is held, and the first
 * change notified after loading releases it, fits a pending zoom and then updates the size.
 */
#include "barcode/objects/Barcode2DView.h"

#include "barcode/BarcodeMath.h"
#include "platform/report/Expression.h"
#include "platform/report/RowScope.h"
#include "platform/report/XmlNode.h"

#include <QPainter>

#include <cmath>

namespace barcode
{

using report::Property;
using report::PropertyList;

namespace
{

// Matches the exact angles only, so -90 or 450 counts as upright here; callers pass the angle
// through NormalizeRotation first where it may be out of range.
bool IsSideways(int rotation)
{
    return rotation == 90 || rotation == 270;
}

} // namespace

// The property set is built over FBarCode.get(), which works because FBarCode is declared before
// FProp and so is initialised first and destroyed last.
TrptBarcode2DView::TrptBarcode2DView()
    : FBarCode(CreateEncoder2D(TrptBarcode2DType::bcCodePDF417)),
      FProp(CreateProperties2D(TrptBarcode2DType::bcCodePDF417, FBarCode.get()))
{
    UpdateSize();
}

TrptBarcode2DView::~TrptBarcode2DView() = default;

void TrptBarcode2DView::NotifyChanged()
{
    // The copy holds the settings of the moment it was made, so it is dropped even while loading;
    // PrintEncoder makes a new one at the next draw.
    printEncoder_.reset();
    // While a template loads, the stored size stands until every property is read.
    if (!loading_) {
        // The hold must end before the measuring, because SymbolSize needs the symbol encoded with
        // the settings just read.
        ReleaseLoadHold();
        UpdateSize();
    }
}

void TrptBarcode2DView::LoadProperties(const report::XmlNode &node)
{
    // On success the hold outlasts this method: it stays until NotifyChanged runs with loading_
    // cleared. Only an exception ends it here, so that a failed load does not leave the encoder
    // held.
    loadHold_ = true;
    fitZoomAfterLoad_ = false;
    FBarCode->HoldEncoding();
    try {
        TrptPropertyView::LoadProperties(node);
    } catch (...) {
        ReleaseLoadHold();
        throw;
    }
}

void TrptBarcode2DView::ReleaseLoadHold()
{
    // NotifyChanged calls this on every change outside loading, so without a hold it has to do
    // nothing.
    if (!loadHold_)
        return;
    loadHold_ = false;
    FBarCode->ReleaseEncoding();
    // The fit comes after the release because it divides by the width of the encoded symbol.
    if (fitZoomAfterLoad_) {
        fitZoomAfterLoad_ = false;
        FitZoom();
    }
}

void TrptBarcode2DView::SetAutoSize(bool value)
{
    FAutoSize = value;
    NotifyChanged();
}

void TrptBarcode2DView::SetExpression(const QString &value)
{
    // Nothing is notified: DataText reads the expression from this object at each draw, and
    // neither encoder keeps a copy of it.
    FExpression = value;
}

// Replaces the encoder by a new one with its defaults; text, colours and other settings of the old
// one are not carried over, so the type has to be set before them. An unchanged type returns early
// and keeps them.
void TrptBarcode2DView::SetBarType(TrptBarcode2DType value)
{
    if (value == FBarType)
        return;
    std::unique_ptr<TrptBarcode2DBase> encoder = CreateEncoder2D(value);
    if (!encoder)
        return;
    FBarCode = std::move(encoder);
    // The new encoder starts without a hold, so a hold in force is put on it too; ReleaseLoadHold
    // will release this encoder, not the old one.
    if (loadHold_)
        FBarCode->HoldEncoding();
    // The old set still points at the encoder destroyed by the assignment above, so FProp must not
    // be used before it is replaced here.
    FProp = CreateProperties2D(value, FBarCode.get());
    FBarType = value;
    // A scaled symbology takes its bar length from the object instead of from its own default.
    if (FBarCode->IsScaled())
        FBarCode->SetHeight(RoundHalfEven(height));
    NotifyChanged();
}

void TrptBarcode2DView::SetBarType(int type)
{
    // An index outside 0 to 7 leaves the current type in place.
    if (type >= 0 && type < kBarcode2DTypeCount)
        SetBarType(static_cast<TrptBarcode2DType>(type));
}

void TrptBarcode2DView::SetHAlign(TrptHAlign value)
{
    FHAlign = value;
}

void TrptBarcode2DView::SetRotation(int value)
{
    FBarCode->SetRotation(value);
    NotifyChanged();
}

void TrptBarcode2DView::SetShowText(bool value)
{
    FBarCode->SetShowText(value);
    NotifyChanged();
}

void TrptBarcode2DView::SetText(const QString &text)
{
    // The order matters: the new text gives the symbol its width, the zoom is fitted to that
    // width, and NotifyChanged then measures the symbol at the new zoom.
    FBarCode->SetText(text.toStdString());
    if (loadHold_)
        fitZoomAfterLoad_ = true;
    else
        FitZoom();
    NotifyChanged();
}

void TrptBarcode2DView::SetTextSup(const QString &text)
{
    FBarCode->SetTextSup(text.toStdString());
    NotifyChanged();
}

void TrptBarcode2DView::SetZoom(double zoom)
{
    // A zoom given explicitly wins over the fit that an earlier text asked for during loading.
    fitZoomAfterLoad_ = false;
    FBarCode->SetZoom(zoom);
    NotifyChanged();
}

void TrptBarcode2DView::SetFontScaled(bool value)
{
    FBarCode->SetFontScaled(value);
    NotifyChanged();
}

void TrptBarcode2DView::SetErrorText(const QString &value)
{
    FBarCode->SetErrorText(value.toStdString());
    NotifyChanged();
}

void TrptBarcode2DView::SetQuietZone(int value)
{
    FBarCode->SetQuietZone(value);
    NotifyChanged();
}

void TrptBarcode2DView::SetColorBar(TColor value)
{
    FBarCode->SetColorBar(value);
    NotifyChanged();
}

void TrptBarcode2DView::SetFillColor(const QColor &value)
{
    fillColor_ = value;
    NotifyChanged();
}

void TrptBarcode2DView::SetBarcodeText(const TrptBarcodeText &text)
{
    // The values are assigned into the encoder's own object, so a reference obtained from
    // GetBarcodeText still refers to the current settings.
    FBarCode->BarcodeText().Assign(text);
    NotifyChanged();
}

// Writes each UTF-16 unit as four digits, low byte first: "A" (0x0041) becomes "4100" and U+0416
// becomes "1604". SetHexData reads the same order back.
QString TrptBarcode2DView::HexData() const
{
    // Written for every save and every load's check: digit by digit, not through a formatted string.
    static constexpr char Digits[] = "0123456789ABCDEF";
    const QString text = GetText();
    QString hex;
    hex.reserve(text.size() * 4);
    for (QChar c : text) {
        const ushort unit = c.unicode();
        for (const int byte : {unit & 0xFF, unit >> 8})
            hex.append(QLatin1Char(Digits[byte >> 4])).append(QLatin1Char(Digits[byte & 0xF]));
    }
    return hex;
}

void TrptBarcode2DView::SetHexData(const QString &value)
{
    // Four digits a character, the low byte first; decoding stops at the first pair that is not hex, and
    // the text ends with the last character read whole.
    QString text;
    // The division drops an incomplete tail: "410042" has six digits, so one character is read and
    // the last two digits are ignored.
    const qsizetype characters = value.size() / 4;
    for (qsizetype i = 0; i < characters; ++i) {
        bool lowOk = false, highOk = false;
        const uint low = value.mid(i * 4, 2).toUInt(&lowOk, 16);
        const uint high = value.mid(i * 4 + 2, 2).toUInt(&highOk, 16);
        if (!lowOk || !highOk)
            break;
        // For "1604" low is 0x16 and high is 0x04, which gives 0x0416.
        text += QChar(static_cast<char16_t>(low | (high << 8)));
    }
    SetText(text);
}

// Corrects a size that was multiplied by the zoom as a whole when the text does not scale. With a
// footer of 10 and a zoom of 2 the correction is 10 - 20 = -10, so a height of 50 gives 50 * 2 -
// 10 = 90: the footer counts once, the rest twice. Sideways, the correction moves to the width.
QPointF TrptBarcode2DView::TextMargins(TrptBarcode2DBase &encoder) const
{
    if (encoder.FontScaled() || !encoder.ShowText())
        return {};
    double mx = 0, my = encoder.GetFooterHeight();
    if (IsSideways(encoder.Rotation()))
        std::swap(mx, my);
    const double zoom = encoder.Zoom();
    return {mx - zoom * mx, my - zoom * my};
}

QSizeF TrptBarcode2DView::SymbolSize(TrptBarcode2DBase &encoder) const
{
    // The normalised angle is written back to the encoder, so TextMargins and later drawing work
    // with the same value.
    encoder.SetRotation(NormalizeRotation(encoder.Rotation()));
    const int rotation = encoder.Rotation();
    double w = encoder.Width(), h = encoder.Height();
    if (IsSideways(rotation))
        std::swap(w, h);
    const QPointF margins = TextMargins(encoder);
    const bool scaled = encoder.IsScaled();
    // Starts from the object's own size because a scaled symbol keeps one side of it: the height
    // when upright, the width when sideways. That side is the bar length and is not multiplied by
    // the zoom.
    QSizeF size(width, height);
    if (!(scaled && IsSideways(rotation)))
        size.setWidth(w * encoder.Zoom() + margins.x());
    if (!(scaled && !IsSideways(rotation)))
        size.setHeight(h * encoder.Zoom() + margins.y());
    return size;
}

void TrptBarcode2DView::UpdateSize()
{
    if (FBarCode->Text().empty() || !FBarCode->ErrorText().empty())
        return; // no symbol: the object keeps its size as a place on the label (or for the message)
    const QSizeF size = SymbolSize(*FBarCode);
    // The fields are set directly; going through SetWidth and SetHeight would turn the measured
    // size into a new zoom or bar length.
    width = size.width();
    height = size.height();
}

// Makes the symbol as wide as the object: a width of 300 over a symbol of 100 gives a zoom of 3.
// With AutoSize the zoom is left alone, since the size follows it.
void TrptBarcode2DView::FitZoom()
{
    // An empty symbol (a failed encoding) has no width to divide by: the zoom stays.
    const int rotatedWidth = FBarCode->GetRotatedWidth();
    if (!FAutoSize && rotatedWidth > 0)
        FBarCode->SetZoom(width / rotatedWidth);
}

void TrptBarcode2DView::SetWidth(double value)
{
    const int rotation = NormalizeRotation(FBarCode->Rotation());
    if (!(FBarCode->IsScaled() && IsSideways(rotation))) {
        const int rotatedWidth = FBarCode->GetRotatedWidth();
        // Adding 1.0 to both sides lets qFuzzyCompare work when a width is zero. An unchanged
        // width leaves the zoom as it is, so small rounding differences do not alter it.
        if (!FAutoSize && !qFuzzyCompare(1.0 + value, 1.0 + width) && rotatedWidth > 0)
            FBarCode->SetZoom((value - TextMargins(*FBarCode).x()) / rotatedWidth);
    } else {
        FBarCode->SetHeight(RoundHalfEven(value));
    }
    // Stored only now, because the comparison above needs the former width. NotifyChanged is not
    // called: it would measure the symbol and could overwrite the width just given.
    width = value;
    printEncoder_.reset();
}

// Mirrors SetWidth with the axes exchanged: here the height is the bar length of a scaled symbol
// that stands upright, and in the other cases it sets the zoom.
void TrptBarcode2DView::SetHeight(double value)
{
    const int rotation = NormalizeRotation(FBarCode->Rotation());
    if (!(FBarCode->IsScaled() && !IsSideways(rotation))) {
        const int rotatedHeight = FBarCode->GetRotatedHeigh();
        if (!FAutoSize && !qFuzzyCompare(1.0 + value, 1.0 + height) && rotatedHeight > 0)
            FBarCode->SetZoom((value - TextMargins(*FBarCode).y()) / rotatedHeight);
    } else {
        FBarCode->SetHeight(RoundHalfEven(value));
    }
    height = value;
    printEncoder_.reset();
}

QString TrptBarcode2DView::DataText(report::RowScope &current) const
{
    // The scope for the processing moment, when there is one, replaces the current row; the local
    // pointer keeps it alive while the value is read.
    const std::unique_ptr<report::RowScope> moment = ScopeAtProcessingMoment(current);
    report::RowScope &scope = moment ? *moment : current;
    if (FExpressionPreset.IsHasPresetData())
        return FExpressionPreset.GetData(&scope);
    // Both names are needed; with only one of them set, the expression is tried next and then the
    // design text.
    if (!dataSetName.isEmpty() && !dataField.isEmpty())
        return report::ValueToText(scope.Field(dataSetName, dataField));
    if (!FExpression.isEmpty())
        return report::ValueToText(scope.Calc(FExpression));
    return GetText();
}

TrptBarcode2DBase &TrptBarcode2DView::PrintEncoder() const
{
    if (!printEncoder_) {
        printEncoder_ = CloneEncoder2D(FBarType, *FBarCode);
        // The copy takes its bar length from the object's present size: the width when sideways,
        // otherwise the height.
        if (printEncoder_->IsScaled())
            printEncoder_->SetHeight(
                RoundHalfEven(IsSideways(NormalizeRotation(FBarCode->Rotation())) ? width : height));
    }
    return *printEncoder_;
}

void TrptBarcode2DView::Draw(report::DrawContext &context) const
{
    TrptBarcode2DBase &encoder = PrintEncoder();
    QString failure;
    // The designer shows the design text, so no data is read there and an expression cannot fail.
    if (!context.designing) {
        try {
            const std::string text = DataText(context.scope).toStdString();
            // Encoding is repeated only for a different text, or when the last attempt left an
            // error; equal rows reuse the symbol.
            if (text != encoder.Text() || !encoder.ErrorText().empty())
                encoder.SetText(text);
            // Fitted again for each row, since a longer text can give a wider symbol: a width of
            // 300 gives zoom 3 for 100 modules but 2 for 150.
            const int rotatedWidth = encoder.GetRotatedWidth();
            if (!FAutoSize && rotatedWidth > 0)
                encoder.SetZoom(width / rotatedWidth);
        } catch (const report::ExpressionError &error) {
            failure = error.Message();
        } catch (const PresetError &error) {
            failure = error.Message();
        }
        // Reports only expression and preset errors; the encoder's own message is picked up
        // further down and is just drawn.
        if (!failure.isEmpty())
            context.scope.NoteError(failure);
    }
    const QColor fill = PaintedFill(fillType, fillColor_);
    // Without a valid fill the encoder still gets a definite background, white, while the object's
    // rectangle stays unpainted.
    encoder.SetColor(fill.isValid() ? FromQColor(fill) : clWhite);
    // A row without data (a product that has no barcode) leaves the object's area blank.
    const bool noSymbol = failure.isEmpty() && encoder.Text().empty();
    if (failure.isEmpty() && !noSymbol && !encoder.ErrorText().empty())
        failure = QString::fromStdString(encoder.ErrorText());
    // A failed encoding has no symbol to size the object by: its message takes the object's own place.
    const QSizeF size = failure.isEmpty() && !noSymbol ? SymbolSize(encoder) : QSizeF(width, height);
    QRectF rect = BoundsIn(context.parentRect, size.width());
    rect.setHeight(size.height());

    QPainter &painter = context.painter;
    {
        DeviceDrawing device(painter, rect);
        if (fill.isValid())
            painter.fillRect(device.Rect(), fill);
        if (!failure.isEmpty()) {
            DrawErrorText(painter, device.Rect(), device.ScaleY(), failure);
        } else if (!noSymbol) {
            // The preset draws around the symbol, so both calls are made only when there is one;
            // the canvas is destroyed before EndDraw uses the painter again.
            FExpressionPreset.BeginDraw(painter, device.ScaleX(), device.ScaleY(), device.Rect());
            {
                ReportPixelCanvas canvas(painter);
                encoder.Draw2DBarcode(canvas, device.ScaleX(), device.ScaleY(), device.Rect().left(),
                                      device.Rect().top());
            }
            FExpressionPreset.EndDraw(painter, device.ScaleX(), device.ScaleY(), device.Rect());
        }
    }
    // Drawn after the block has ended the device drawing, because rect is in the coordinates that
    // were in force before it.
    frame.Draw(painter, rect);
}

report::SheetContent TrptBarcode2DView::Sheet(report::DrawContext &context) const
{
    // An error becomes the cell's text instead of leaving this method, so one bad row does not
    // stop the sheet; the last flag is true only for real data.
    try {
        return report::SheetContent{DataText(context.scope), true, true};
    } catch (const report::ExpressionError &error) {
        return report::SheetContent{error.Message(), true, false};
    } catch (const PresetError &error) {
        return report::SheetContent{error.Message(), true, false};
    }
}

PropertyList TrptBarcode2DView::OwnProperties()
{
    using namespace report;
    PropertyList list;
    list.push_back(BoolProperty(
        QStringLiteral("AutoSize"), [this] { return FAutoSize; }, [this](bool v) { SetAutoSize(v); }));
    list.push_back(TextProperty(
        QStringLiteral("Expression"), [this] { return FExpression; },
        [this](const QString &v) { SetExpression(v); }, PropertyKind::Expression));
    list.push_back(EnumProperty(
        QStringLiteral("BarType"), Barcode2DTypeNames(), [this] { return GetBarType(); },
        [this](int v) { SetBarType(v); }));
    // The list is asked for through FProp at each call, so it follows a change of the bar type to
    // the new set.
    list.push_back(GroupProperty(QStringLiteral("BarProperties"), [this] { return FProp->Properties(); }));
    list.push_back(ColorProperty(
        QStringLiteral("Color"), [this] { return fillColor_; },
        [this](const QColor &v) { SetFillColor(v); }));
    list.push_back(TextProperty(
        QStringLiteral("DataSet"), [this] { return dataSetName; },
        [this](const QString &v) { dataSetName = v; }));
    list.push_back(TextProperty(
        QStringLiteral("DataField"), [this] { return dataField; },
        [this](const QString &v) { dataField = v; }, PropertyKind::DataField));
    list.push_back(FrameProperty(QStringLiteral("Frame"), &frame));
    for (report::Property &property : BaseProperties())
        list.push_back(std::move(property));
    // The index is clamped before the cast, so 7 becomes 3 and -1 becomes 0.
    list.push_back(EnumProperty(
        QStringLiteral("HAlign"), HAlignNames(), [this] { return static_cast<int>(FHAlign); },
        [this](int v) { SetHAlign(static_cast<TrptHAlign>(std::clamp(v, 0, 3))); }));
    list.push_back(IntegerProperty(
        QStringLiteral("Rotation"), [this] { return Rotation(); }, [this](int v) { SetRotation(v); }));
    list.push_back(BoolProperty(
        QStringLiteral("ShowText"), [this] { return ShowText(); }, [this](bool v) { SetShowText(v); }));
    Property text = TextProperty(
        QStringLiteral("Text"), [this] { return GetText(); }, [this](const QString &v) { SetText(v); });
    // The text is saved through HexData instead, which holds the same characters as plain hex
    // digits and is hidden from the user.
    text.stored = false;
    list.push_back(text);
    Property hex = TextProperty(
        QStringLiteral("HexData"), [this] { return HexData(); }, [this](const QString &v) { SetHexData(v); });
    hex.visible = false;
    list.push_back(hex);
    list.push_back(NumberProperty(
        QStringLiteral("Zoom"), [this] { return Zoom(); }, [this](double v) { SetZoom(v); }));
    Property font = TrptFontProperty(QStringLiteral("Font"), &FBarCode->Font());
    font.stored = false;
    list.push_back(font);
    list.push_back(BoolProperty(
        QStringLiteral("FontScaled"), [this] { return FontScaled(); }, [this](bool v) { SetFontScaled(v); }));
    list.push_back(TextProperty(
        QStringLiteral("ErrorText"), [this] { return ErrorText(); },
        [this](const QString &v) { SetErrorText(v); }));
    list.push_back(IntegerProperty(
        QStringLiteral("QuietZone"), [this] { return QuietZone(); }, [this](int v) { SetQuietZone(v); }));
    list.push_back(ColorProperty(
        QStringLiteral("ColorBar"), [this] { return ToQColor(ColorBar()); },
        [this](const QColor &v) { SetColorBar(FromQColor(v)); }));
    list.push_back(TextProperty(
        QStringLiteral("TextSup"), [this] { return GetTextSup(); },
        [this](const QString &v) { SetTextSup(v); }));
    list.push_back(BarcodeTextProperty(QStringLiteral("BarcodeText"), &FBarCode->BarcodeText()));
    list.push_back(GroupProperty(QStringLiteral("ExpressionPreset"), [this] {
        PropertyList preset{EnumProperty(
            QStringLiteral("PresetClass"), PresetRegistry::ClassNames(),
            [this] {
                return static_cast<int>(
                    PresetRegistry::ClassNames().indexOf(FExpressionPreset.PresetClass()));
            },
            [this](int v) {
                // An index outside the list yields an empty name instead of failing; loading_
                // tells the preset whether the class comes from a template.
                FExpressionPreset.SetPresetClass(PresetRegistry::ClassNames().value(v), loading_);
            })};
        if (TrptCustomObjectPreset *data = FExpressionPreset.DataObject())
            preset.push_back(
                GroupProperty(QStringLiteral("DataObject"), [data] { return data->Properties(); }));
        return preset;
    }));
    // Setters that write straight to a field, such as those of DataSet and DataField, notify
    // nothing themselves; NotifyChanged is supplied for them here.
    WrapSetters(list, [this] { NotifyChanged(); });
    return list;
}

PropertyList TrptBarcode2DView::Properties()
{
    PropertyList list = ReportComponent::Properties();
    // Width and Height are redirected to this class's setters so that a resize through the
    // property list also adjusts the zoom or the bar length. Negative values become 0.
    for (Property &property : list) {
        if (property.name == QLatin1String("Width"))
            property.set = [this](const QVariant &v) { SetWidth(std::max(0.0, v.toDouble())); };
        else if (property.name == QLatin1String("Height"))
            property.set = [this](const QVariant &v) { SetHeight(std::max(0.0, v.toDouble())); };
    }
    PropertyList own = OwnProperties();
    list.insert(list.end(), own.begin(), own.end());
    return list;
}

} // namespace barcode
