/*
 * Turns a data field, an expression or a fixed text into a linear barcode on a report, and keeps
 * the object's size and the symbol's in step. The setters store a value and call NotifyChanged,
 * which leads to UpdateSize: with AutoSize the object follows the symbol, otherwise FZoom follows
 * the object. Measuring, checking and drawing take a fresh engine from PrepareEngine, so they
 * leave FBarCode as it is. Draw repeats the size calculation on local values, since a row's text
 * may need another number of modules than FText. Encoding errors arrive as BarcodeError and end as
 * a message inside the object.
 */
#include "barcode/objects/BarCodeView.h"

#include "barcode/BarcodeError.h"
#include "barcode/BarcodeMath.h"
#include "barcode/LinearBarcodeDrawing.h"
#include "platform/report/Expression.h"
#include "platform/report/RowScope.h"
#include "platform/report/XmlNode.h"

#include <QGuiApplication>
#include <QPainter>

namespace barcode
{

using report::Property;
using report::PropertyList;

namespace
{

constexpr int MaxMainFontSize = 9;
constexpr double DefaultHeight = 60; // report units: a new object's bar length across

QString SampleText(TrptBarcodeType type)
{
    // The view is passed with its length, as a string_view need not end in a zero character.
    const std::string_view text = Symbology(type).sampleText;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// One column of the symbology table as a list in enumeration order.
QStringList SymbologyColumn(std::string_view SymbologyInfo::*column)
{
    QStringList list;
    for (int type = 0; type < kLinearTypeCount; ++type) {
        const std::string_view value = Symbology(static_cast<TrptBarcodeType>(type)).*column;
        list << QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size()));
    }
    return list;
}

} // namespace

// Built once; the index into the list is the TrptBarcodeType value.
const QStringList &LinearTypeCaptions()
{
    static const QStringList captions = SymbologyColumn(&SymbologyInfo::caption);
    return captions;
}

// The BarType property offers these names and casts the chosen index back to the type, so the
// enumeration order must hold here too.
const QStringList &LinearTypeNames()
{
    static const QStringList names = SymbologyColumn(&SymbologyInfo::storedName);
    return names;
}

TrptBarCodeView::TrptBarCodeView()
{
    // Font and height come first, because UpdateSize measures with what is set and works out the
    // extent along the symbol from it.
    FBarCode.BarcodeText().TextSettings.Font.Size = MaxMainFontSize;
    height = DefaultHeight;
    UpdateSize();
}

void TrptBarCodeView::NotifyChanged()
{
    // The cap sits here and not in a setter because the font can be edited directly through its
    // property: 12 becomes 9, 7 stays.
    TrptFont &mainFont = FBarCode.BarcodeText().TextSettings.Font;
    mainFont.Size = std::min(mainFont.Size, MaxMainFontSize);
    // While a template loads, the saved size stands and is not recalculated from half-read
    // settings.
    if (!loading_)
        UpdateSize();
}

// Switching on resizes the object to modules times zoom; switching off leaves the size and derives
// the zoom from it.
void TrptBarCodeView::SetAutoSize(bool value)
{
    FAutoSize = value;
    NotifyChanged();
}

void TrptBarCodeView::SetBarType(TrptBarcodeType value)
{
    // The same type again leaves a text typed by the user alone; a new type replaces it with that
    // type's sample. Callers therefore set the type first and the text after it, the order these
    // two also have in OwnProperties.
    if (value == FBarType)
        return;
    FBarType = value;
    FText = SampleText(value);
    // These two types switch the checksum on; changing to another type later does not switch it
    // off.
    if (value == bcCodePlessey || value == bcDeutsche_Post_Leitcode)
        FCalcCheckSum = true;
    NotifyChanged();
}

void TrptBarCodeView::SetBarType(int type)
{
    // A number outside the enumeration is ignored and the current type stays.
    if (type >= 0 && type < kLinearTypeCount)
        SetBarType(static_cast<TrptBarcodeType>(type));
}

void TrptBarCodeView::SetCalcCheckSum(bool value)
{
    FCalcCheckSum = value;
    NotifyChanged();
}

void TrptBarCodeView::SetDigitsAutoFillMode(TrptDigitsAutoFillMode value)
{
    FDigitsAutoFillMode = value;
    NotifyChanged();
}

void TrptBarCodeView::SetRotation(int value)
{
    // Read before FRotation changes. A turn from 0 to 90 makes a 120 by 60 object 60 by 120, while
    // 0 to 180 keeps the sides as they are.
    const bool wasHorizontal = Horizontal();
    FRotation = NormalizeRotation(value);
    if (wasHorizontal != Horizontal() && !loading_) // a template holds the turned size already
        std::swap(width, height);
    NotifyChanged();
}

void TrptBarCodeView::SetShowText(bool value)
{
    FShowText = value;
    NotifyChanged();
}

void TrptBarCodeView::SetWideBarRatio(double value)
{
    FWideBarRatio = value;
    NotifyChanged();
}

void TrptBarCodeView::SetBarcodeText(const TrptBarcodeText &text)
{
    FBarCode.BarcodeText().Assign(text);
    NotifyChanged();
}

void TrptBarCodeView::SetText(const QString &text)
{
    FText = text;
    NotifyChanged();
}

void TrptBarCodeView::SetTextSup(const QString &text)
{
    FTextSup = text;
    NotifyChanged();
}

// A value below 0.0001 is replaced by 1 in UpdateSize once the text encodes. Without AutoSize the
// value set here gives way to the one derived from the object's size.
void TrptBarCodeView::SetZoom(double zoom)
{
    FZoom = zoom;
    NotifyChanged();
}

// Counted in modules and seen from the object, not from the symbol: at 180 and 270 the two sides
// trade places. UPC-A has 8 left and 9 right at rotation 0, and 9 left and 8 right at 180. The sum
// with RightMargin is the same in every rotation, so size calculations need not look at it.
int TrptBarCodeView::LeftMargin() const
{
    const bool exchanged = FRotation == 180 || FRotation == 270;
    const int left = FBarType == bcCodeEAN13 || FBarType == bcCodeUPC_A ? 8 : 0;
    const int right = FBarType == bcCodeUPC_A || FBarType == bcCodeUPC_E0 || FBarType == bcCodeUPC_E1 ? 9 : 0;
    return exchanged ? right : left;
}

int TrptBarCodeView::RightMargin() const
{
    const bool exchanged = FRotation == 180 || FRotation == 270;
    const int left = FBarType == bcCodeEAN13 || FBarType == bcCodeUPC_A ? 8 : 0;
    const int right = FBarType == bcCodeUPC_A || FBarType == bcCodeUPC_E0 || FBarType == bcCodeUPC_E1 ? 9 : 0;
    return exchanged ? left : right;
}

// Assign copies the stored barcode first and the object's own settings go on top; the other way
// round the copy would overwrite them. The caller owns the result and may measure or draw with it
// freely.
TrptBarcode TrptBarCodeView::PrepareEngine(const QString &text) const
{
    TrptBarcode engine;
    engine.Assign(FBarCode);
    engine.SetAngle(FRotation);
    engine.SetChecksum(FCalcCheckSum);
    engine.SetTyp(FBarType);
    engine.SetRatio(FWideBarRatio);
    const QColor fill = PaintedFill(fillType, fillColor_);
    // The engine needs a definite colour, so an object without a fill passes white; the area
    // behind the bars is still left unpainted by Draw.
    engine.SetColor(fill.isValid() ? FromQColor(fill) : clWhite);
    engine.SetText(text.toStdString());
    engine.SetTextSup(FTextSup.toStdString());
    engine.SetAddChecksumWhenEmpty(FDigitsAutoFillMode == TrptDigitsAutoFillMode::dafmRightChecksum);
    return engine;
}

QString TrptBarCodeView::ErrorText() const
{
    TrptBarcode engine = PrepareEngine(FText);
    if (engine.HasNoData())
        return {};
    try {
        // Called for its exception: measuring encodes the text, and a text the type cannot hold
        // throws here. An empty text counts as no error.
        engine.Width();
    } catch (const BarcodeError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

QMarginsF TrptBarCodeView::TextOverhang(TrptBarcode &engine, double extent, double zoom) const
{
    if (!FShowText)
        return {};
    const TrptBarcodeText &text = engine.BarcodeText();
    const TextSpan span =
        HumanTextSpan(engine, FontTextWidth(text.TextSettings.Font), FontTextWidth(text.SupSettings.Font));
    // Along the unturned symbol in report units from the object's start; the slack covers the rounding of
    // text to the device's pixels.
    constexpr double Slack = 2;
    // The margin on the side where the symbol starts. At 180 and 270 LeftMargin and RightMargin
    // are exchanged, so taking the other one undoes that.
    const double startMargin = FRotation == 180 || FRotation == 270 ? RightMargin() : LeftMargin();
    const double from = (startMargin + span.from) * zoom;
    const double to = (startMargin + span.to) * zoom;
    // Slack is added just where the text really passes the edge. With extent 100, zoom 1, margin 8
    // and a span from -10 to 95, the text runs from -2 to 103, which gives 4 before the start and
    // 5 after the end.
    const double beforeStart = from < 0 ? Slack - from : 0;
    const double afterEnd = to > extent ? to - extent + Slack : 0;
    // QMarginsF takes left, top, right, bottom, so each case puts the start on the side where the
    // turned symbol begins: bottom at 90, right at 180, top at 270.
    switch (FRotation) {
    case 90: // the symbol runs upwards
        return QMarginsF(0, afterEnd, 0, beforeStart);
    case 180:
        return QMarginsF(afterEnd, 0, beforeStart, 0);
    case 270:
        return QMarginsF(0, beforeStart, 0, afterEnd);
    default:
        return QMarginsF(beforeStart, 0, afterEnd, 0);
    }
}

void TrptBarCodeView::UpdateSize()
{
    // Dropped before the early returns, since the text's overhang may have changed even when the
    // size stays.
    paintedMargins_.reset();
    TrptBarcode engine = PrepareEngine(FText);
    if (engine.HasNoData())
        return; // no symbol: the object keeps its size as a place on the label
    int modules = 0;
    try {
        modules = engine.Width() + LeftMargin() + RightMargin();
    } catch (const BarcodeError &) {
        return; // the object keeps its size and shows the message
    }
    // A zoom near zero would shrink the object to nothing under AutoSize, so it counts as 1.
    if (FZoom < 0.0001)
        FZoom = 1;
    // A reference, so the lines below write to width or height itself, whichever runs along the
    // symbol.
    double &extent = Horizontal() ? width : height;
    if (FAutoSize) {
        // The object keeps the edge or the centre its alignment names when a new text or type resizes it.
        const double grown = modules * FZoom - extent;
        double &start = Horizontal() ? left : top;
        if (FHAlign == TrptHAlign::haRight)
            start -= grown;
        else if (FHAlign == TrptHAlign::haCenter)
            start -= grown / 2;
        extent += grown;
    } else if (modules > 0) {
        // The size is fixed, so the zoom gives way: 190 units for 95 modules make a zoom of 2.
        FZoom = extent / modules;
    }
}

QMarginsF TrptBarCodeView::PaintedMargins() const
{
    // Text is measured in the fonts of a GUI application; a program without one paints nothing.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    // Measuring text is costly enough to keep the result; it holds until UpdateSize drops it. It
    // describes FText, while Draw measures the row's text anew.
    if (!paintedMargins_) {
        TrptBarcode engine = PrepareEngine(FText);
        try {
            if (engine.HasNoData())
                paintedMargins_ = QMarginsF();
            else
                paintedMargins_ =
                    TextOverhang(engine, Horizontal() ? width : height, FZoom < 0.0001 ? 1 : FZoom);
        } catch (const BarcodeError &) {
            paintedMargins_ = QMarginsF(); // the message is drawn inside the object
        }
    }
    return *paintedMargins_;
}

// A field counts when both its data set and its name are given; otherwise the expression decides,
// and FText is the last resort. An ExpressionError passes through to Draw and Sheet, which handle
// it.
QString TrptBarCodeView::DataText(report::RowScope &current) const
{
    // The pointer keeps the scope alive for as long as the reference below is used; null means
    // that the current scope applies.
    const std::unique_ptr<report::RowScope> moment = ScopeAtProcessingMoment(current);
    report::RowScope &scope = moment ? *moment : current;
    if (!dataSetName.isEmpty() && !dataField.isEmpty())
        return report::ValueToText(scope.Field(dataSetName, dataField));
    if (!FExpression.isEmpty())
        return report::ValueToText(scope.Calc(FExpression));
    return FText;
}

void TrptBarCodeView::Draw(report::DrawContext &context) const
{
    QString failure;
    QString text = FText;
    // The designer shows the fixed text, as it has no row to read from.
    if (!context.designing) {
        try {
            text = DataText(context.scope);
        } catch (const report::ExpressionError &error) {
            failure = error.Message();
            context.scope.NoteError(failure);
        }
    }
    TrptBarcode engine = PrepareEngine(text);
    const bool horizontal = Horizontal();
    double zoom = FZoom < 0.0001 ? 1 : FZoom;
    QRectF rect = BoundsIn(context.parentRect);
    // A row without a code (a product that has no barcode) leaves the object's area blank.
    const bool noSymbol = failure.isEmpty() && engine.HasNoData();
    if (failure.isEmpty() && !noSymbol) {
        try {
            // Measured from the row's text. With AutoSize the symbol keeps its zoom and may be
            // shorter or longer than the object; otherwise the zoom is refitted so that the bars
            // fill it.
            const int modules = engine.Width() + LeftMargin() + RightMargin();
            const double extent = horizontal ? rect.width() : rect.height();
            double drawn = extent;
            if (FAutoSize)
                drawn = modules * zoom;
            else if (modules > 0)
                zoom = extent / modules;
            // For an extent of 100 and a symbol of 80, right alignment shifts by 20 and centre by
            // 10. Without AutoSize drawn equals extent and the shift is 0.
            const double shift = FHAlign == TrptHAlign::haRight    ? extent - drawn
                                 : FHAlign == TrptHAlign::haCenter ? (extent - drawn) / 2
                                                                   : 0;
            if (horizontal && align != report::ObjectAlign::None) // placed in the band by its alignment there
                rect = BoundsIn(context.parentRect, drawn, TextOverhang(engine, drawn, zoom));
            else if (horizontal)
                rect = QRectF(rect.left() + shift, rect.top(), drawn, rect.height());
            else
                rect = QRectF(rect.left(), rect.top() + shift, rect.width(), drawn);
        } catch (const BarcodeError &error) {
            failure = QString::fromUtf8(error.what());
        }
    }

    QPainter &painter = context.painter;
    {
        DeviceDrawing device(painter, rect);
        const QRect area = device.Rect();
        if (const QColor fill = PaintedFill(fillType, fillColor_); fill.isValid())
            painter.fillRect(area, fill);
        if (!failure.isEmpty()) {
            DrawErrorText(painter, area, device.ScaleY(), failure);
        } else if (!noSymbol) {
            // The margins stay beside the bars on the side where the symbol starts and where it ends.
            const int before =
                RoundHalfEven((FRotation == 180 || FRotation == 270 ? RightMargin() : LeftMargin()) *
                              (horizontal ? device.ScaleX() : device.ScaleY()) * zoom);
            const int after =
                RoundHalfEven((FRotation == 180 || FRotation == 270 ? LeftMargin() : RightMargin()) *
                              (horizontal ? device.ScaleX() : device.ScaleY()) * zoom);
            TrptRect bars{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
            // Trims the rectangle at the side where the symbol starts: left at 0, right at 180,
            // bottom at 90 because the symbol runs upwards, and top at 270, the remaining case.
            switch (FRotation) {
            case 0:
                bars.Left += before, bars.Right -= after;
                break;
            case 180:
                bars.Left += after, bars.Right -= before;
                break;
            case 90:
                bars.Top += after, bars.Bottom -= before;
                break;
            default:
                bars.Top += before, bars.Bottom -= after;
                break;
            }
            {
                ReportPixelCanvas canvas(painter);
                DrawBarcode(engine, canvas, bars, FShowText);
            }
            // Right and Bottom lie one past the last pixel, while a QRect made of two points
            // includes both, hence the - 1.
            DrawBearers(painter, device,
                        QRect(QPoint(bars.Left, bars.Top), QPoint(bars.Right - 1, bars.Bottom - 1)), zoom);
        }
    }
    // Drawn last, over fill and bars, and in report coordinates: rect may have been moved or
    // resized above, so the frame follows the symbol as drawn.
    frame.Draw(painter, rect);
}

void TrptBarCodeView::DrawBearers(QPainter &painter, const DeviceDrawing &device, const QRect &bars,
                                  double zoom) const
{
    const bool itf = FBarType == bcCode_ITF_14;
    if (!itf && !FTestLine)
        return;
    painter.save();
    // The figure is laid out for rotation 0 in a frame of the object's turned rectangle.
    const QRect area = device.Rect();
    const bool horizontal = Horizontal();
    const int along = horizontal ? area.width() : area.height();
    const int across = horizontal ? area.height() : area.width();
    const int barsAlong = horizontal ? bars.width() : bars.height();
    // Distance from the edge where the symbol starts to its bars, measured along the unturned
    // symbol: from the left at 0, the right at 180, the bottom at 90 and the top at 270.
    const int barsStart = horizontal
                              ? (FRotation == 0 ? bars.left() - area.left() : area.right() - bars.right())
                              : (FRotation == 90 ? area.bottom() - bars.bottom() : bars.top() - area.top());
    // Moves the origin to the middle, turns, then steps back by half the unturned size, so that
    // (0, 0) is the symbol's own top left corner. QPainter turns clockwise, hence the minus sign.
    // The half pixel is needed because QRect::center works on whole pixels: for 11 pixels from 0
    // it gives 5, the middle being 5.5.
    painter.translate(area.center() + QPointF(0.5, 0.5));
    painter.rotate(-FRotation);
    painter.translate(-along / 2.0, -across / 2.0);
    // Without a pen the rectangles cover exactly their size; an outline would thicken the lines.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(FBarCode.ColorBar()));
    const double scaleY = device.ScaleY();
    if (itf) {
        const int t = RoundHalfEven(zoom * (frame.width + 4) * scaleY);
        const int f =
            FShowText ? RoundHalfEven(zoom * (4 - FBarCode.BarcodeText().TextSettings.Font.Height()) * scaleY)
                      : 0;
        const int p = FShowText ? RoundHalfEven(scaleY * zoom) : 0;
        painter.drawRect(QRect(barsStart, 0, barsAlong, t));
        // f is the strip kept free for the text and p an overlap of about one module. With across
        // 100, t 5, f 16 and p 1 the lower line covers 80 to 85 and the side lines end at 84.
        // Without text both are 0 and the line ends at the object's edge.
        painter.drawRect(QRect(barsStart, across - (f - p) - t, barsAlong, t));
        if (!FTestLine) {
            painter.drawRect(QRect(barsStart, 0, t, across - f));
            painter.drawRect(QRect(barsStart + barsAlong - t, 0, t, across - f));
        }
    } else {
        painter.drawRect(QRect(barsStart, 0, barsAlong, RoundHalfEven(scaleY * 2)));
    }
    painter.restore();
}

report::SheetContent TrptBarCodeView::Sheet(report::DrawContext &context) const
{
    try {
        return report::SheetContent{DataText(context.scope), true, true};
    } catch (const report::ExpressionError &error) {
        // The message takes the place of the text, and the last flag differs from that of a good
        // value. Unlike Draw, this does not note the error in the scope.
        return report::SheetContent{error.Message(), true, false};
    }
}

PropertyList TrptBarCodeView::OwnProperties()
{
    using namespace report;
    // The entries capture this or point into the object, so a list must not outlive it.
    PropertyList list;
    list.push_back(BoolProperty(
        QStringLiteral("AutoSize"), [this] { return FAutoSize; }, [this](bool v) { SetAutoSize(v); }));
    list.push_back(EnumProperty(
        QStringLiteral("BarType"), LinearTypeNames(), [this] { return GetBarType(); },
        [this](int v) { SetBarType(v); }));
    list.push_back(BoolProperty(
        QStringLiteral("CalcCheckSum"), [this] { return FCalcCheckSum; },
        [this](bool v) { SetCalcCheckSum(v); }));
    list.push_back(EnumProperty(
        QStringLiteral("DigitsAutoFillMode"),
        {QStringLiteral("dafmLeftOnly"), QStringLiteral("dafmRightChecksum")},
        [this] { return static_cast<int>(FDigitsAutoFillMode); },
        [this](int v) {
            // Anything but 1 means dafmLeftOnly, so an unknown index needs no check of its own.
            SetDigitsAutoFillMode(v == 1 ? TrptDigitsAutoFillMode::dafmRightChecksum
                                         : TrptDigitsAutoFillMode::dafmLeftOnly);
        }));
    list.push_back(TextProperty(
        QStringLiteral("Expression"), [this] { return FExpression; },
        [this](const QString &v) { SetExpression(v); }, PropertyKind::Expression));
    list.push_back(EnumProperty(
        QStringLiteral("HAlign"), HAlignNames(), [this] { return static_cast<int>(FHAlign); },
        [this](int v) { SetHAlign(static_cast<TrptHAlign>(std::clamp(v, 0, 3))); }));
    list.push_back(IntegerProperty(
        QStringLiteral("Rotation"), [this] { return FRotation; }, [this](int v) { SetRotation(v); }));
    list.push_back(BoolProperty(
        QStringLiteral("ShowText"), [this] { return FShowText; }, [this](bool v) { SetShowText(v); }));
    list.push_back(BoolProperty(
        QStringLiteral("TestLine"), [this] { return FTestLine; }, [this](bool v) { SetTestLine(v); }));
    list.push_back(TextProperty(
        QStringLiteral("Text"), [this] { return FText; }, [this](const QString &v) { SetText(v); }));
    list.push_back(TextProperty(
        QStringLiteral("TextSup"), [this] { return FTextSup; }, [this](const QString &v) { SetTextSup(v); }));
    list.push_back(NumberProperty(
        QStringLiteral("WideBarRatio"), [this] { return FWideBarRatio; },
        [this](double v) { SetWideBarRatio(v); }));
    list.push_back(NumberProperty(
        QStringLiteral("Zoom"), [this] { return FZoom; }, [this](double v) { SetZoom(v); }));
    list.push_back(ColorProperty(
        QStringLiteral("ColorBar"), [this] { return ToQColor(ColorBar()); },
        [this](const QColor &v) { SetColorBar(FromQColor(v)); }));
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
    list.push_back(BarcodeTextProperty(QStringLiteral("BarcodeText"), &FBarCode.BarcodeText()));
    // A second way to the font that BarcodeText already contains; it is marked as not stored so
    // that the same font is not written twice.
    Property font = TrptFontProperty(QStringLiteral("Font"), &FBarCode.BarcodeText().TextSettings.Font);
    font.stored = false;
    list.push_back(font);
    // Needed above all for entries that write straight to a field or through a pointer, such as
    // DataSet, Frame and Font. NotifyChanged is virtual, so in a composite's part the same call
    // also lays out the row.
    WrapSetters(list, [this] { NotifyChanged(); });
    return list;
}

PropertyList TrptBarCodeView::Properties()
{
    PropertyList list = ReportComponent::Properties();
    for (Property &property : list)
        if (property.name == QLatin1String("Width") || property.name == QLatin1String("Height"))
            property.set = [this, set = property.set](const QVariant &v) {
                set(v);
                NotifyChanged();
            };
    // Virtual, so a derived class adds its groups here without repeating this method.
    PropertyList own = OwnProperties();
    list.insert(list.end(), own.begin(), own.end());
    return list;
}

} // namespace barcode
