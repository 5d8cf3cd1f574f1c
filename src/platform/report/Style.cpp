/*
 * Converts fonts, frames and colours between their structs, the template's XML, Qt's drawing
 * objects and the property lists for editing. Loading and editing treat bad values differently:
 * Load throws a TemplateError, while the property setters clamp sizes and widths into range.
 * Values left out when saving are the ones Load falls back to, so the two sides of a struct have
 * to be changed together. Colours pass through ColorToText and ColorFromText, where an invalid
 * QColor and an empty text both stand for no colour.
 */
#include "platform/report/Style.h"

#include "platform/report/Property.h"
#include "platform/report/TemplateError.h"
#include "platform/report/Units.h"
#include "platform/report/XmlNode.h"

#include <QPainter>

#include <algorithm>

namespace report
{

namespace
{

// In points; the upper limit for both Load and the Size property.
constexpr double MaxFontSize = 1000;

} // namespace

// On a device with three times UnitsPerInch dots, a 10 point font is made at 3.33 points, and the
// painter's scale of 3 brings it back to 10. Without the division the text would grow with the
// resolution. deviceDpi must be above 0.
QFont FontSpec::ToQFont(double deviceDpi) const
{
    QFont font(family);
    font.setPointSizeF(size * UnitsPerInch / deviceDpi);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    // Labels carry Latin and Chinese text; shaping would swap digits for alternate glyphs of the CJK font
    // that the PDF's text map does not name, so product codes could not be searched or copied.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void FontSpec::Save(QXmlStreamWriter &writer) const
{
    writer.writeStartElement(QStringLiteral("Font"));
    writer.writeAttribute(QStringLiteral("family"), family);
    WriteNumber(writer, QStringLiteral("size"), size);
    // Style flags are written only when set, since Load reads a missing flag as false.
    if (bold)
        writer.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
    if (italic)
        writer.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
    if (underline)
        writer.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
    if (strikeOut)
        writer.writeAttribute(QStringLiteral("strikeOut"), QStringLiteral("1"));
    writer.writeAttribute(QStringLiteral("color"), ColorToText(color));
    writer.writeEndElement();
}

// Replaces the whole font: an attribute missing from the node resets its field to the default and
// does not keep the earlier value.
void FontSpec::Load(const XmlNode &node)
{
    family = node.Attr(QStringLiteral("family"), DefaultFontFamily);
    size = node.Number(QStringLiteral("size"), 10);
    // Any size above 0 is accepted here, so a file may hold 0.5 points, while the Size property
    // does not go below 1.
    if (size <= 0 || size > MaxFontSize)
        throw TemplateError(QStringLiteral("字号无效"));
    bold = node.Flag(QStringLiteral("bold"), false);
    italic = node.Flag(QStringLiteral("italic"), false);
    underline = node.Flag(QStringLiteral("underline"), false);
    strikeOut = node.Flag(QStringLiteral("strikeOut"), false);
    color = ColorFromText(node.Attr(QStringLiteral("color"), QStringLiteral("#000000")),
                          QStringLiteral("字体颜色"));
}

void FrameSpec::Draw(QPainter &painter, const QRectF &rect) const
{
    if (!Any())
        return;
    QPen pen(color, width);
    // Square caps run half the pen width past both ends, so two sides that meet fill their shared
    // corner: at width 4 each line is 2 units longer at either end. Flat caps would leave a notch
    // there.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // A full frame goes out as one rectangle with properly joined corners. The brush is cleared
    // first, because drawRect would otherwise fill the inside with the painter's current brush and
    // cover what is already drawn there.
    if (left && top && right && bottom) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        return;
    }
    if (left)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (top)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (right)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (bottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void FrameSpec::SaveAttributes(QXmlStreamWriter &writer) const
{
    // A frame without sides writes nothing, so its width and colour are not kept and load as 1 and
    // black.
    if (!Any())
        return;
    // One letter for each side that is on: left and bottom give "lb".
    QString sides;
    if (left)
        sides += QLatin1Char('l');
    if (top)
        sides += QLatin1Char('t');
    if (right)
        sides += QLatin1Char('r');
    if (bottom)
        sides += QLatin1Char('b');
    writer.writeAttribute(QStringLiteral("frame"), sides);
    WriteNumber(writer, QStringLiteral("frameWidth"), width);
    writer.writeAttribute(QStringLiteral("frameColor"), ColorToText(color));
}

void FrameSpec::Load(const XmlNode &node)
{
    // Only the presence of a letter counts, so "bl" reads like "lb", other letters are ignored,
    // and an empty text turns the four sides off.
    const QString sides = node.Attr(QStringLiteral("frame"));
    left = sides.contains(QLatin1Char('l'));
    top = sides.contains(QLatin1Char('t'));
    right = sides.contains(QLatin1Char('r'));
    bottom = sides.contains(QLatin1Char('b'));
    width = node.Number(QStringLiteral("frameWidth"), 1);
    if (width < 0 || width > MmToUnits(100))
        throw TemplateError(QStringLiteral("边框宽度无效"));
    color = ColorFromText(node.Attr(QStringLiteral("frameColor"), QStringLiteral("#000000")),
                          QStringLiteral("边框颜色"));
}

// The accessors keep the raw pointer and write straight into the font, so the FontSpec must stay
// at its address for as long as the property is in use. The sub-properties are built when the
// group's function is called.
Property FontProperty(const QString &name, FontSpec *font)
{
    return GroupProperty(name, [font] {
        return PropertyList{
            TextProperty(
                QStringLiteral("Name"), [font] { return font->family; },
                [font](const QString &v) { font->family = v; }),
            NumberProperty(
                QStringLiteral("Size"), [font] { return font->size; },
                [font](double v) { font->size = std::clamp(v, 1.0, MaxFontSize); }),
            BoolProperty(
                QStringLiteral("Bold"), [font] { return font->bold; }, [font](bool v) { font->bold = v; }),
            BoolProperty(
                QStringLiteral("Italic"), [font] { return font->italic; },
                [font](bool v) { font->italic = v; }),
            BoolProperty(
                QStringLiteral("Underline"), [font] { return font->underline; },
                [font](bool v) { font->underline = v; }),
            BoolProperty(
                QStringLiteral("StrikeOut"), [font] { return font->strikeOut; },
                [font](bool v) { font->strikeOut = v; }),
            ColorProperty(
                QStringLiteral("Color"), [font] { return font->color; },
                [font](const QColor &v) { font->color = v; }),
        };
    });
}

// Holds the frame by raw pointer under the same lifetime rule as FontProperty. The width is
// clamped to the range that FrameSpec::Load accepts, from 0 to 100 mm.
Property FrameProperty(const QString &name, FrameSpec *frame)
{
    return GroupProperty(name, [frame] {
        return PropertyList{
            BoolProperty(
                QStringLiteral("Left"), [frame] { return frame->left; },
                [frame](bool v) { frame->left = v; }),
            BoolProperty(
                QStringLiteral("Top"), [frame] { return frame->top; }, [frame](bool v) { frame->top = v; }),
            BoolProperty(
                QStringLiteral("Right"), [frame] { return frame->right; },
                [frame](bool v) { frame->right = v; }),
            BoolProperty(
                QStringLiteral("Bottom"), [frame] { return frame->bottom; },
                [frame](bool v) { frame->bottom = v; }),
            LengthProperty(
                QStringLiteral("Width"), [frame] { return frame->width; },
                [frame](double v) { frame->width = std::clamp(v, 0.0, MmToUnits(100)); }),
            ColorProperty(
                QStringLiteral("Color"), [frame] { return frame->color; },
                [frame](const QColor &v) { frame->color = v; }),
        };
    });
}

QString ColorToText(const QColor &color)
{
    if (!color.isValid())
        return {};
    // The alpha is written only when it matters: opaque red is "#ff0000", half transparent red
    // "#80ff0000", with the alpha in front.
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

// Empty text gives an invalid colour and no error; callers use that for "none". what names the
// setting in the error message.
QColor ColorFromText(const QString &text, const QString &what)
{
    if (text.isEmpty())
        return {};
    const QColor color = QColor::fromString(text);
    // QColor also understands names such as "red"; the check for "#" keeps the file form to hex
    // colours.
    if (!color.isValid() || !text.startsWith(QLatin1Char('#')))
        throw TemplateError(QStringLiteral("%1 %2 无效").arg(what, text));
    return color;
}

} // namespace report
