#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QXmlStreamWriter>

class QPainter;

// Fonts, frames and colours shared by the object kinds, with their file form.
namespace report
{

struct XmlNode;

inline const QString DefaultFontFamily = QStringLiteral("Noto Sans CJK SC");

struct FontSpec {
    QString family = DefaultFontFamily;
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    // The font for drawing in report units on a device of the given resolution: the painter's transform
    // scales units to the device, so the point size is taken back by the same factor.
    QFont ToQFont(double deviceDpi) const;
    void Save(QXmlStreamWriter &writer) const; // a <Font> element
    void Load(const XmlNode &node);            // from a <Font> element
    bool operator==(const FontSpec &) const = default;
};

// Lines on the sides of an object's rectangle.
struct FrameSpec {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 1; // report units
    QColor color = Qt::black;

    bool Any() const { return left || top || right || bottom; }
    void Draw(QPainter &painter, const QRectF &rect) const;
    void SaveAttributes(QXmlStreamWriter &writer) const; // frame="ltrb" frameWidth frameColor
    void Load(const XmlNode &node);
};

// The designer's sub-properties of a font and of a frame.
struct Property;
Property FontProperty(const QString &name, FontSpec *font);
Property FrameProperty(const QString &name, FrameSpec *frame);

QString ColorToText(const QColor &color);                       // "#rrggbb", "#aarrggbb", or "" for none
QColor ColorFromText(const QString &text, const QString &what); // throws TemplateError

} // namespace report
