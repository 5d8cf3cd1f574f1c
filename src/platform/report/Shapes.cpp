// Drawing and file form of the two plain shapes, lines and rectangles.
#include "platform/report/LineView.h"
#include "platform/report/RectangleView.h"
#include "platform/report/Style.h"
#include "platform/report/TemplateError.h"
#include "platform/report/Units.h"
#include "platform/report/XmlNode.h"

#include <QPainter>

#include <algorithm>

namespace report
{

namespace
{

// Ten centimetres in report units. The file reader refuses a wider line while the property setters
// clamp to it, so a width set through a property stays within what loading accepts.
constexpr double MaxLineWidth = MmToUnits(100);

// A missing attribute gives 1 unit. Zero passes, because both shapes take it to mean that no line
// is drawn; a negative width or one above MaxLineWidth throws with the element's name in the
// message.
double ReadLineWidth(const XmlNode &node)
{
    const double width = node.Number(QStringLiteral("lineWidth"), 1);
    if (width < 0 || width > MaxLineWidth)
        throw TemplateError(QStringLiteral("%1 的线宽无效").arg(node.name));
    return width;
}

} // namespace

// The getters and setters hold a bare pointer to this line, so the list must not be used after the
// object is gone.
PropertyList LineView::Properties()
{
    PropertyList list = ReportComponent::Properties();
    list.push_back(LengthProperty(
        QStringLiteral("LineWidth"), [this] { return lineWidth; },
        [this](double v) { lineWidth = std::clamp(v, 0.0, MaxLineWidth); }));
    list.push_back(ColorProperty(
        QStringLiteral("Color"), [this] { return color; }, [this](const QColor &v) { color = v; }));
    // The labels follow the numeric order of LineStyle, since the index is cast both ways. The
    // clamp keeps it inside the three-entry names table of SaveAttributes: 5 becomes 2, dot.
    list.push_back(EnumProperty(
        QStringLiteral("Style"), {QStringLiteral("solid"), QStringLiteral("dash"), QStringLiteral("dot")},
        [this] { return static_cast<int>(style); },
        [this](int v) { style = static_cast<LineStyle>(std::clamp(v, 0, 2)); }));
    return list;
}

PropertyList RectangleView::Properties()
{
    PropertyList list = ReportComponent::Properties();
    list.push_back(LengthProperty(
        QStringLiteral("LineWidth"), [this] { return lineWidth; },
        [this](double v) { lineWidth = std::clamp(v, 0.0, MaxLineWidth); }));
    list.push_back(ColorProperty(
        QStringLiteral("LineColor"), [this] { return lineColor; },
        [this](const QColor &v) { lineColor = v; }));
    list.push_back(ColorProperty(
        QStringLiteral("Fill"), [this] { return fillColor; }, [this](const QColor &v) { fillColor = v; }));
    list.push_back(LengthProperty(
        QStringLiteral("CornerRadius"), [this] { return cornerRadius; },
        [this](double v) { cornerRadius = std::max(0.0, v); }));
    return list;
}

void LineView::SaveAttributes(QXmlStreamWriter &writer) const
{
    WriteNumber(writer, QStringLiteral("lineWidth"), lineWidth);
    writer.writeAttribute(QStringLiteral("color"), ColorToText(color));
    static const char *const names[] = {"solid", "dash", "dot"};
    writer.writeAttribute(QStringLiteral("style"), QLatin1String(names[static_cast<int>(style)]));
}

void LineView::LoadProperties(const XmlNode &node)
{
    lineWidth = ReadLineWidth(node);
    color = ColorFromText(node.Attr(QStringLiteral("color"), QStringLiteral("#000000")),
                          QStringLiteral("线条颜色"));
    const QString styleName = node.Attr(QStringLiteral("style"), QStringLiteral("solid"));
    if (styleName == QLatin1String("solid"))
        style = LineStyle::Solid;
    else if (styleName == QLatin1String("dash"))
        style = LineStyle::Dash;
    else if (styleName == QLatin1String("dot"))
        style = LineStyle::Dot;
    else
        throw TemplateError(QStringLiteral("线型 %1 无效").arg(styleName));
}

void LineView::Draw(DrawContext &context) const
{
    // Qt takes a pen of width 0 as cosmetic and still draws a one-pixel line, so zero has to leave
    // before the pen is made.
    if (lineWidth <= 0 || !color.isValid())
        return;
    const QRectF rect = BoundsIn(context.parentRect);
    QPen pen(color, lineWidth);
    // Qt measures dashes and dots in pen widths, so a thicker line also gets longer dashes and
    // gaps.
    pen.setStyle(style == LineStyle::Dash  ? Qt::DashLine
                 : style == LineStyle::Dot ? Qt::DotLine
                                           : Qt::SolidLine);
    context.painter.setPen(pen);
    // The line is the falling diagonal of the bounds: zero height gives a horizontal line, zero
    // width a vertical one.
    context.painter.drawLine(rect.topLeft(), rect.bottomRight());
}

void RectangleView::SaveAttributes(QXmlStreamWriter &writer) const
{
    WriteNumber(writer, QStringLiteral("lineWidth"), lineWidth);
    writer.writeAttribute(QStringLiteral("lineColor"), ColorToText(lineColor));
    // No fill is stored by leaving the attribute out, while lineColor is written even when empty,
    // because a missing lineColor loads as black.
    if (fillColor.isValid())
        writer.writeAttribute(QStringLiteral("fill"), ColorToText(fillColor));
    if (cornerRadius > 0)
        WriteNumber(writer, QStringLiteral("cornerRadius"), cornerRadius);
}

void RectangleView::LoadProperties(const XmlNode &node)
{
    lineWidth = ReadLineWidth(node);
    lineColor = ColorFromText(node.Attr(QStringLiteral("lineColor"), QStringLiteral("#000000")),
                              QStringLiteral("线条颜色"));
    fillColor = ColorFromText(node.Attr(QStringLiteral("fill")), QStringLiteral("填充颜色"));
    cornerRadius = node.Number(QStringLiteral("cornerRadius"), 0);
    if (cornerRadius < 0)
        throw TemplateError(QStringLiteral("圆角半径无效"));
}

void RectangleView::Draw(DrawContext &context) const
{
    const QRectF rect = BoundsIn(context.parentRect);
    QPainter &painter = context.painter;
    painter.setBrush(fillColor.isValid() ? QBrush(fillColor) : QBrush(Qt::NoBrush));
    // Outline and fill are independent: with width 0 the fill still paints, and NoPen keeps the
    // painter's previous pen from outlining it.
    if (lineWidth > 0 && lineColor.isValid())
        painter.setPen(QPen(lineColor, lineWidth));
    else
        painter.setPen(Qt::NoPen);
    if (cornerRadius > 0)
        painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
    else
        painter.drawRect(rect);
    // Clears the brush so that shapes drawn next on the same painter are not filled with this
    // colour.
    painter.setBrush(Qt::NoBrush);
}

} // namespace report
