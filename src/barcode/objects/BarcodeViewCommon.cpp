/*
 * Supplies what the barcode views have in common: colour and font conversion, property groups,
 * text measuring, drawing in device pixels, and template reading and writing. Property groups hold
 * pointers into the object they describe, so a getter or setter works directly on its fields. A
 * view's property list serves the inspector and the template alike: saving passes over it twice,
 * for attributes and for elements, and loading suspends change notices until one final
 * NotifyChanged.
 */
#include "barcode/objects/BarcodeViewCommon.h"

#include "barcode/BarcodeError.h"
#include "barcode/BarcodeMath.h"

#include "platform/report/ProcessingMoment.h"
#include "platform/report/XmlNode.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace barcode
{

// The alpha byte survives in both directions, since fromRgba and rgba keep it; constructing a
// QColor straight from the number would make the colour opaque.
QColor ToQColor(TColor color)
{
    return color == clNone ? QColor() : QColor::fromRgba(color);
}

TColor FromQColor(const QColor &color)
{
    return color.isValid() ? color.rgba() : clNone;
}

// The order follows TrptHAlign, so an enum value cast to int is the index of its name.
const QStringList &HAlignNames()
{
    static const QStringList names{QStringLiteral("haLeft"), QStringLiteral("haRight"),
                                   QStringLiteral("haCenter"), QStringLiteral("haBlock")};
    return names;
}

// The closures keep the bare font pointer, so the font must outlive the property and the lists its
// group produces. Sizes are clamped to 1 to 200: 0 is stored as 1, and 500 as 200.
report::Property TrptFontProperty(const QString &name, TrptFont *font)
{
    using namespace report;
    return GroupProperty(name, [font] {
        return PropertyList{
            TextProperty(
                QStringLiteral("Name"), [font] { return QString::fromStdString(font->Name); },
                [font](const QString &v) { font->Name = v.toStdString(); }),
            IntegerProperty(
                QStringLiteral("Size"), [font] { return font->Size; },
                [font](int v) { font->Size = std::clamp(v, 1, 200); }),
            BoolProperty(
                QStringLiteral("Bold"), [font] { return font->Bold; }, [font](bool v) { font->Bold = v; }),
            BoolProperty(
                QStringLiteral("Italic"), [font] { return font->Italic; },
                [font](bool v) { font->Italic = v; }),
            BoolProperty(
                QStringLiteral("Underline"), [font] { return font->Underline; },
                [font](bool v) { font->Underline = v; }),
            BoolProperty(
                QStringLiteral("StrikeOut"), [font] { return font->StrikeOut; },
                [font](bool v) { font->StrikeOut = v; }),
            ColorProperty(
                QStringLiteral("Color"), [font] { return ToQColor(font->Color); },
                [font](const QColor &v) { font->Color = FromQColor(v); }),
        };
    });
}

namespace
{

report::Property TextSettingsProperty(const QString &name, TrptTextSettings *settings)
{
    using namespace report;
    return GroupProperty(name, [settings] {
        return PropertyList{
            TrptFontProperty(QStringLiteral("Font"), &settings->Font),
            EnumProperty(
                QStringLiteral("BarTextPos"), {QStringLiteral("btpTop"), QStringLiteral("btpBottom")},
                [settings] { return static_cast<int>(settings->BarTextPos()); },
                [settings](int v) {
                    // Index 0 is the top; any other value is taken as the bottom.
                    settings->SetBarTextPos(v == 0 ? TrptBarTextPos::btpTop : TrptBarTextPos::btpBottom);
                }),
        };
    });
}

} // namespace

report::Property BarcodeTextProperty(const QString &name, TrptBarcodeText *text)
{
    return report::GroupProperty(name, [text] {
        return report::PropertyList{TextSettingsProperty(QStringLiteral("TextSettings"), &text->TextSettings),
                                    TextSettingsProperty(QStringLiteral("SupSettings"), &text->SupSettings)};
    });
}

// Replaces each setter with one that calls the former setter and then after(). Properties without
// a setter stay read-only, because an empty function is left empty. Wrapping the same list twice
// would run after() twice for each change.
void WrapSetters(report::PropertyList &list, const std::function<void()> &after)
{
    for (report::Property &property : list) {
        if (property.set) {
            property.set = [set = property.set, after](const QVariant &value) {
                try {
                    set(value);
                } catch (const BarcodeError &error) {
                    // A refused value may already have changed the object, so after() runs here
                    // too before the error is passed on. Exceptions other than BarcodeError leave
                    // without it.
                    after();
                    throw report::PropertyError(QString::fromStdString(error.what()));
                }
                after();
            };
        }
        if (property.setPicture) {
            property.setPicture = [setPicture = property.setPicture,
                                   after](std::shared_ptr<const report::Picture> picture) {
                setPicture(std::move(picture));
                after();
            };
        }
        if (property.children) {
            // A group builds its list anew at each request, so the wrapping has to happen inside
            // the request; wrapping one result now would be lost at the next.
            property.children = [children = property.children, after] {
                report::PropertyList inner = children();
                WrapSetters(inner, after);
                return inner;
            };
        }
    }
}

int TextBandHeight(IrptBarCodeView &view, TrptBarTextPos side)
{
    TrptBarcodeText &text = view.GetBarcodeText();
    // Font.Height() is negative for ordinary sizes, so subtracting it adds the text height to a
    // margin of 4: a height of -11 at zoom 2 gives (4 + 11) * 2 = 30. The main line is checked
    // first and wins when both texts stand on the same side; its band is kept even when the text
    // is empty.
    if (text.TextSettings.BarTextPos() == side)
        return RoundHalfEven((4 - text.TextSettings.Font.Height()) * view.GetZoom());
    if (text.SupSettings.BarTextPos() == side && !view.GetTextSup().isEmpty())
        return RoundHalfEven((4 - text.SupSettings.Font.Height()) * view.GetZoom());
    return 0;
}

// The returned function owns a copy of the metrics and does not depend on the font afterwards.
// With a height of -11 the font is measured at 88 pixels, and an advance of 500 there becomes
// 62.5, rounded up to 63.
std::function<int(const std::string &)> FontTextWidth(const TrptFont &font)
{
    // Measured eight times larger than a unit, as a fine device draws it, and rounded up.
    constexpr int Fine = 8;
    QFont qfont(QString::fromStdString(font.Name));
    qfont.setPixelSize(std::max(1, std::abs(font.Height()) * Fine));
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    return [metrics = QFontMetricsF(qfont)](const std::string &text) {
        return static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromStdString(text)) / Fine));
    };
}

DeviceDrawing::DeviceDrawing(QPainter &painter, const QRectF &unitsRect) : painter_(painter)
{
    // The rectangle and scales must be taken before the transform is reset. The length of each
    // matrix row gives the scale even when the painter is turned: a quarter turn at scale 2 has
    // m11 = 0 and m12 = 2, and hypot still yields 2.
    const QTransform transform = painter.transform();
    rect_ = transform.mapRect(unitsRect).toRect();
    scaleX_ = std::hypot(transform.m11(), transform.m12());
    scaleY_ = std::hypot(transform.m21(), transform.m22());
    painter_.save();
    painter_.resetTransform();
}

// Pairs with the save in the constructor, so any save made on the painter in between must have
// been restored by now.
DeviceDrawing::~DeviceDrawing()
{
    painter_.restore();
}

void DrawErrorText(QPainter &painter, const QRect &deviceRect, double scaleY, const QString &message)
{
    painter.save();
    QFont font(QStringLiteral("Arial"));
    // Dividing by the device's resolution cancels the point-to-pixel conversion, so the text
    // follows the drawing scale alone: at scale 2 it is 16 * 96 / 72, about 21 pixels high, on any
    // device. Without a device 96 is assumed.
    font.setPointSizeF(std::max(1.0, static_cast<double>(RoundHalfEven(scaleY * 8))) * 96.0 /
                       std::max(1, painter.device() ? painter.device()->logicalDpiY() : 96));
    painter.setFont(font);
    painter.setPen(Qt::red);
    painter.drawText(deviceRect.adjusted(2, 2, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     message);
    painter.restore();
}

// The limits are 45 to 135 for 90, 136 to 224 for 180 and 225 to 315 for 270. As unsigned, a
// negative angle becomes a very large number and ends at 0, as does anything above 315.
int NormalizeRotation(int degrees)
{
    const auto value = static_cast<unsigned>(degrees);
    if (value < 45)
        return 0;
    if (value <= 135)
        return 90;
    if (value <= 224)
        return 180;
    if (value <= 315)
        return 270;
    return 0;
}

report::PropertyList TrptPropertyView::BaseProperties()
{
    using namespace report;
    Property brush = EnumProperty(
        QStringLiteral("BrushStyle"),
        {QStringLiteral("bsSolid"), QStringLiteral("bsClear"), QStringLiteral("bsHorizontal"),
         QStringLiteral("bsVertical"), QStringLiteral("bsFDiagonal"), QStringLiteral("bsBDiagonal"),
         QStringLiteral("bsCross"), QStringLiteral("bsDiagCross")},
        [this] { return brushStyle; }, [this](int v) { brushStyle = std::clamp(v, 0, 7); });
    // Not stored: the setting appears in the inspector but is left out of the template.
    brush.stored = false;
    Property link = TextProperty(
        QStringLiteral("URL"), [this] { return url; }, [this](const QString &v) { url = v; });
    link.stored = false;
    return {
        EnumProperty(
            QStringLiteral("FillType"),
            {QStringLiteral("ftBrush"), QStringLiteral("ftGradient"), QStringLiteral("ftGlass")},
            [this] { return static_cast<int>(fillType); },
            [this](int v) { fillType = static_cast<FillType>(std::clamp(v, 0, 2)); }),
        TextProperty(
            QStringLiteral("Style"), [this] { return style; }, [this](const QString &v) { style = v; }),
        TextProperty(
            QStringLiteral("TagStr"), [this] { return tagStr; }, [this](const QString &v) { tagStr = v; }),
        IntegerProperty(
            QStringLiteral("Cursor"), [this] { return cursor; }, [this](int v) { cursor = v; }),
        GroupProperty(QStringLiteral("Processing"),
                      [this] {
                          // The position in this list is the stored number, which
                          // ScopeAtProcessingMoment casts to report::ProcessAt, so names and clamp
                          // must stay in step with that enum.
                          return PropertyList{EnumProperty(
                              QStringLiteral("ProcessAt"),
                              {QStringLiteral("paDefault"), QStringLiteral("paReportFinished"),
                               QStringLiteral("paReportPageFinished"), QStringLiteral("paPageFinished"),
                               QStringLiteral("paColumnFinished"), QStringLiteral("paDataFinished"),
                               QStringLiteral("paGroupFinished"), QStringLiteral("paCustom")},
                              [this] { return processAt; },
                              [this](int v) { processAt = std::clamp(v, 0, 7); })};
                      }),
        brush,
        link,
    };
}

std::unique_ptr<report::RowScope> TrptPropertyView::ScopeAtProcessingMoment(report::RowScope &current) const
{
    return report::ScopeAtMoment(current, static_cast<report::ProcessAt>(processAt));
}

// The property list's setters write the object, so reading the list needs the non-const object even
// where nothing is changed.
void TrptPropertyView::SaveAttributes(QXmlStreamWriter &writer) const
{
    report::WritePropertyAttributes(writer, const_cast<TrptPropertyView *>(this)->OwnProperties());
}

void TrptPropertyView::SaveContent(QXmlStreamWriter &writer) const
{
    report::WritePropertyElements(writer, const_cast<TrptPropertyView *>(this)->OwnProperties());
}

// A failure clears the flag and passes the exception on without NotifyChanged; the values read up
// to then remain in the object. The flag must be down before the final NotifyChanged, so that the
// object is seen as fully loaded.
void TrptPropertyView::LoadProperties(const report::XmlNode &node)
{
    loading_ = true;
    try {
        report::ReadProperties(node, [this] { return OwnProperties(); });
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    NotifyChanged();
}

} // namespace barcode
