#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The published properties of an object kind: what the designer's inspector shows and edits and, for the
// kinds that store themselves this way (the barcode objects), what the template file holds. A property
// list is built fresh from the object each time it is asked for, so it follows changes of structure
// (a new barcode type brings another set of symbol properties).
namespace report
{

class Picture;
struct XmlNode;

// A value an object refuses (a symbol setting its encoder cannot take). The designer shows the message; a
// template holding such a value is damaged.
class PropertyError : public std::runtime_error
{
  public:
    explicit PropertyError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

enum class PropertyKind {
    Bool,       // bool
    Integer,    // int
    Number,     // double
    Text,       // QString
    Expression, // QString: an expression evaluated for every label
    Enum,       // int, the position in choices; stored by name
    Color,      // QColor; invalid means none
    Picture,    // QByteArray: an encoded image (PNG, JPEG, BMP ...); stored as base64
    DataField,  // QString: a field name of the object's dataset
    Group,      // no value of its own: its children are the sub-properties
};

struct Property;
using PropertyList = std::vector<Property>;

struct Property {
    Property() = default;
    Property(QString propertyName, PropertyKind propertyKind)
        : name(std::move(propertyName)), kind(propertyKind)
    {
    }

    QString name;
    PropertyKind kind = PropertyKind::Text;
    QStringList choices; // Enum: the value names in order
    std::function<QVariant()> get;
    std::function<void(const QVariant &)> set; // empty: read-only
    std::function<PropertyList()> children;    // Group: built when asked
    bool stored = true;                        // written to the template file
    bool visible = true;                       // shown in the designer's inspector
    bool length = false; // a Number in report units, which the inspector shows in millimetres
    // Picture: the picture itself (Picture.h), shared with the object. A copy of a template (TemplateCopy)
    // writes and reads it as a reference to the picture, never its bytes. Null for none.
    std::function<std::shared_ptr<const Picture>()> picture;
    std::function<void(std::shared_ptr<const Picture>)> setPicture;
    // Picture: the pixels it is decoded at to be drawn at the finest resolution the program draws at, at most
    // its own; its own size when not given.
    std::function<QSize()> drawnSize;

    bool ReadOnly() const { return !set; }
    QVariant Value() const { return get ? get() : QVariant(); }
    void SetValue(const QVariant &value) const
    {
        if (set)
            set(value);
    }
};

// Helpers that build the common kinds from a getter and a setter.
Property BoolProperty(const QString &name, std::function<bool()> get, std::function<void(bool)> set);
Property IntegerProperty(const QString &name, std::function<int()> get, std::function<void(int)> set);
Property NumberProperty(const QString &name, std::function<double()> get, std::function<void(double)> set);
// A number in report units that the inspector shows in millimetres.
Property LengthProperty(const QString &name, std::function<double()> get, std::function<void(double)> set);
Property TextProperty(const QString &name, std::function<QString()> get,
                      std::function<void(const QString &)> set, PropertyKind kind = PropertyKind::Text);
Property EnumProperty(const QString &name, QStringList choices, std::function<int()> get,
                      std::function<void(int)> set);
Property ColorProperty(const QString &name, std::function<QColor()> get,
                       std::function<void(const QColor &)> set);
Property GroupProperty(const QString &name, std::function<PropertyList()> children);

// Finds a property by a dotted path ("BarProperties.ErrorLevels").
std::optional<Property> FindProperty(const PropertyList &list, const QString &path);

// The file text of a value and back. FromText throws TemplateError for a malformed value.
QString PropertyValueToText(const Property &property, const QVariant &value);
QVariant PropertyValueFromText(const Property &property, const QString &text);

// Stored scalar properties as attributes of the current element (before any child element is written).
void WritePropertyAttributes(QXmlStreamWriter &writer, const PropertyList &list);
// Stored groups and pictures as child elements named after the property; a picture as its bytes in base64,
// or as a reference to it (PictureReferences) where it gives the picture itself.
void WritePropertyElements(QXmlStreamWriter &writer, const PropertyList &list);
// Applies an element written by the two writers: first every scalar in list order, then, from a list built
// again (the scalars may have changed what exists), the groups and pictures. Attributes and elements
// without a property are ignored; a malformed or refused value, or a reference to no picture, throws
// TemplateError.
void ReadProperties(const XmlNode &node, const std::function<PropertyList()> &properties);

} // namespace report
