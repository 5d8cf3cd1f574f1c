/*
 * Loads, saves, edits and paints a text object. Painting first expands the text against the
 * current row, or shortens it to field names in the designer, then sizes and fills the box, fits
 * the text into it and draws the frame last. Sheet uses the same expansion but does no layout. An
 * expression error leaves neither path: its message takes the place of the text.
 */
#include "platform/report/MemoView.h"

#include "platform/report/Expression.h"
#include "platform/report/PdfDrawnText.h"
#include "platform/report/RowScope.h"
#include "platform/report/TemplateError.h"
#include "platform/report/XmlNode.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace report
{

QString DesignText(const QString &text)
{
    // Anything but a quote may stand in a quoted name, so spaces and punctuation survive: <a."x
    // y"> becomes x y. Square brackets around the reference are not part of the match and stay.
    static const QRegularExpression quoted(QStringLiteral("<\\s*\\w+\\s*\\.\\s*\"([^\"]*)\"\\s*>"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // Unicode properties make \w match Chinese letters too; without the option an unquoted Chinese
    // field name would be left as it is.
    static const QRegularExpression plain(QStringLiteral("<\\s*\\w+\\s*\\.\\s*(\\w+)\\s*>"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString shown = text;
    shown.replace(quoted, QStringLiteral("\\1"));
    shown.replace(plain, QStringLiteral("\\1"));
    return shown;
}

namespace
{

// Both tables are indexed by the enum's value when saving and searched for it when loading, so
// their order must follow the enumerators.
const char *const HAlignNames[] = {"left", "right", "center", "justify"};
const char *const VAlignNames[] = {"top", "center", "bottom"};

// The position of the matching name becomes the enum value: "center" among the horizontal names is
// at 2, HAlign::Center. Only a missing attribute takes the fallback; an unknown name throws, so a
// damaged template is not quietly loaded with another alignment.
template <typename Enum, size_t N>
Enum EnumFromName(const XmlNode &node, const QString &attribute, const char *const (&names)[N], Enum fallback)
{
    if (!node.Has(attribute))
        return fallback;
    const QString value = node.Attr(attribute);
    for (size_t i = 0; i < N; ++i)
        if (value == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    throw TemplateError(QStringLiteral("%1 的属性 %2 值 %3 无效").arg(node.name, attribute, value));
}

int TextFlags(HAlign hAlign, VAlign vAlign, bool wordWrap)
{
    int flags = wordWrap ? Qt::TextWordWrap : 0;
    switch (hAlign) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Justify:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (vAlign) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    return flags;
}

// The lines a wrapped text takes in a width (a word longer than the width is broken inside).
QStringList WrappedLines(const QString &text, const QFont &font, QPaintDevice *device, double width)
{
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        // The layout is made for the paint device, so lines break by that device's font metrics.
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width is what breaks the line, so it must come before its start and
            // length are read and before the next line is created.
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // A paragraph that yields no line still counts as a blank one, so "a\n\nb" takes three
        // lines.
        if (lines.size() == before)
            lines << QString();
    }
    return lines;
}

// A wrapped text taller than its box shows the lines that fit whole, the last one ending in "…": a line
// cut through its characters would read as another text. Null when the whole text fits.
std::optional<QString> FittedLines(const QString &text, const QFont &font, QPaintDevice *device,
                                   const QRectF &box)
{
    const QFontMetricsF metrics(font, device);
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= box.width())
        return std::nullopt; // one line that fits: no layout needed
    const QStringList lines = WrappedLines(text, font, device, box.width());
    // The last line needs no leading below it, so one leading is added to the height before
    // dividing. A box 50 high with leading 2 and line spacing 13 gives (50 + 2) / 13 = 4 lines. At
    // least one line is shown, however low the box is.
    const qsizetype fitting = std::max<qsizetype>(
        1, static_cast<qsizetype>((box.height() + metrics.leading()) / metrics.lineSpacing()));
    if (lines.size() <= fitting)
        return std::nullopt;
    QStringList shown = lines.mid(0, fitting);
    shown.last() = metrics.elidedText(shown.last() + lines[fitting], Qt::ElideRight, box.width());
    return shown.join(QLatin1Char('\n'));
}

} // namespace

void MemoView::SaveAttributes(QXmlStreamWriter &writer) const
{
    writer.writeAttribute(QStringLiteral("hAlign"), QLatin1String(HAlignNames[static_cast<int>(hAlign)]));
    writer.writeAttribute(QStringLiteral("vAlign"), QLatin1String(VAlignNames[static_cast<int>(vAlign)]));
    writer.writeAttribute(QStringLiteral("autoWidth"), autoWidth ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("wordWrap"), wordWrap ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("parentFont"),
                          parentFont ? QStringLiteral("1") : QStringLiteral("0"));
    // A transparent fill is stored by leaving the attribute out.
    if (fillColor.isValid())
        writer.writeAttribute(QStringLiteral("fill"), ColorToText(fillColor));
    frame.SaveAttributes(writer);
}

void MemoView::SaveContent(QXmlStreamWriter &writer) const
{
    font.Save(writer);
    writer.writeTextElement(QStringLiteral("Text"), text);
}

// A missing attribute takes the default given here, not the object's present value, so loading
// into a used object does not mix old alignment or wrapping with new. An exception partway leaves
// the properties read before it already replaced.
void MemoView::LoadProperties(const XmlNode &node)
{
    hAlign = EnumFromName(node, QStringLiteral("hAlign"), HAlignNames, HAlign::Left);
    vAlign = EnumFromName(node, QStringLiteral("vAlign"), VAlignNames, VAlign::Top);
    autoWidth = node.Flag(QStringLiteral("autoWidth"), false);
    wordWrap = node.Flag(QStringLiteral("wordWrap"), true);
    parentFont = node.Flag(QStringLiteral("parentFont"), false);
    fillColor = ColorFromText(node.Attr(QStringLiteral("fill")), QStringLiteral("填充颜色"));
    frame.Load(node);
    // Reset first, because a node without a Font child must end with the default font and not the
    // one held before.
    font = FontSpec{};
    if (const XmlNode *fontNode = node.Child(QStringLiteral("Font")))
        font.Load(*fontNode);
    const XmlNode *textNode = node.Child(QStringLiteral("Text"));
    text = textNode ? textNode->Text() : QString();
}

// The getters and setters capture this, so the list must not be used after the object is gone.
PropertyList MemoView::Properties()
{
    PropertyList list = ReportComponent::Properties();
    list.push_back(TextProperty(
        QStringLiteral("Text"), [this] { return text; }, [this](const QString &v) { text = v; }));
    list.push_back(FontProperty(QStringLiteral("Font"), &font));
    QStringList hNames, vNames;
    for (const char *name : HAlignNames)
        hNames << QLatin1String(name);
    for (const char *name : VAlignNames)
        vNames << QLatin1String(name);
    // The names are listed in enum order, so the chosen index is the enum value. Clamping keeps a
    // stray index inside the enum: 7 becomes 3, Justify.
    list.push_back(EnumProperty(
        QStringLiteral("HAlign"), hNames, [this] { return static_cast<int>(hAlign); },
        [this](int v) { hAlign = static_cast<HAlign>(std::clamp(v, 0, 3)); }));
    list.push_back(EnumProperty(
        QStringLiteral("VAlign"), vNames, [this] { return static_cast<int>(vAlign); },
        [this](int v) { vAlign = static_cast<VAlign>(std::clamp(v, 0, 2)); }));
    list.push_back(BoolProperty(
        QStringLiteral("AutoWidth"), [this] { return autoWidth; }, [this](bool v) { autoWidth = v; }));
    list.push_back(BoolProperty(
        QStringLiteral("WordWrap"), [this] { return wordWrap; }, [this](bool v) { wordWrap = v; }));
    list.push_back(ColorProperty(
        QStringLiteral("Fill"), [this] { return fillColor; }, [this](const QColor &v) { fillColor = v; }));
    list.push_back(FrameProperty(QStringLiteral("Frame"), &frame));
    return list;
}

// On failure the error message is returned as the content. Unlike Draw, this does not note the
// error in the scope.
SheetContent MemoView::Sheet(DrawContext &context) const
{
    try {
        return SheetContent{context.scope.ExpandText(text), true, false};
    } catch (const ExpressionError &error) {
        return SheetContent{error.Message(), true, false};
    }
}

void MemoView::Draw(DrawContext &context) const
{
    QString shown;
    bool failed = false;
    try {
        // The designer shows the text without evaluating it, so expression errors can arise only
        // when a real row is drawn.
        shown = context.designing ? DesignText(text) : context.scope.ExpandText(text);
    } catch (const ExpressionError &error) {
        // The label still prints; the object shows why its text is missing.
        shown = error.Message();
        failed = true;
        context.scope.NoteError(error.Message());
    }
    QPainter &painter = context.painter;
    const QFont qfont = font.ToQFont(context.deviceDpi);
    double actualWidth = width;
    // The widest line plus the inset on both sides replaces the stored width: 46 units of text
    // give 46 + 2 * 2 = 50. The stored width itself is left unchanged, as each row may need
    // another.
    if (autoWidth) {
        const QFontMetricsF metrics(qfont, painter.device());
        double widest = 0;
        for (const QString &line : shown.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        actualWidth = widest + 2 * GapX;
    }
    const QRectF rect = BoundsIn(context.parentRect, actualWidth);
    if (fillColor.isValid())
        painter.fillRect(rect, fillColor);
    if (!shown.isEmpty()) {
        painter.setFont(qfont);
        painter.setPen(failed ? QColor(Qt::red) : font.color);
        // The insets come off all four sides, so a box of 100 by 20 leaves 96 by 18 for text.
        // Fitting and drawing must use this same rectangle.
        const QRectF textRect = rect.adjusted(GapX, GapY, -GapX, -GapY);
        // An automatic width turns wrapping off, since the box already grows to the widest line.
        const bool wrapped = wordWrap && !autoWidth;
        const std::optional<QString> fitted =
            wrapped ? FittedLines(shown, qfont, painter.device(), textRect) : std::nullopt;
        // Fitted text already holds its line breaks, so the painter must not wrap it again: breaks
        // of its own could add lines that no longer fit. With an automatic width the rectangle has
        // no room to spare, and clipping is turned off so that a small difference between measured
        // and drawn width cuts nothing.
        const int flags = fitted ? TextFlags(hAlign, vAlign, false)
                                 : TextFlags(hAlign, vAlign, wrapped) | (autoWidth ? Qt::TextDontClip : 0);
        const QString drawn = fitted.value_or(shown);
        // The text is noted after fitting, so the record holds what is really painted, without the
        // lines that were left out.
        if (context.drawnText)
            context.drawnText->Note(drawn, qfont);
        painter.drawText(textRect, flags, drawn);
    }
    // Drawn after the fill and the text, so neither covers the frame.
    frame.Draw(painter, rect);
}

} // namespace report
