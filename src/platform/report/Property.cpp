/*
 * Builds typed properties from getter and setter functions, finds them by dotted path, and carries
 * their values to and from template XML. Plain values become attributes; pictures and groups
 * become child elements, a group recursing into its own list. Writing and reading share the same
 * split and the same pair of text conversions, so a change to one side needs its counterpart on
 * the other. Inside a PictureReferences scope, pictures with the matching accessors travel as
 * numbers instead of base64. Text that does not parse and values a setter refuses end as
 * TemplateError.
 */
#include "platform/report/Property.h"

#include "platform/report/PictureReferences.h"
#include "platform/report/Style.h"
#include "platform/report/TemplateError.h"
#include "platform/report/XmlNode.h"

#include <cmath>

namespace report
{

namespace
{

// The kinds kept as child elements. Both attribute loops skip them and the element loop of
// ReadProperties takes only them, so a new element kind must be added here as well as to the
// element code.
bool IsElementKind(PropertyKind kind)
{
    return kind == PropertyKind::Group || kind == PropertyKind::Picture;
}

} // namespace

Property BoolProperty(const QString &name, std::function<bool()> get, std::function<void(bool)> set)
{
    Property p{name, PropertyKind::Bool};
    p.get = [get] { return QVariant(get()); };
    // Without a setter, p.set stays empty and the property is read-only: ReadProperties passes
    // over it, while WritePropertyAttributes still writes it if it is stored. The other builders
    // follow the same rule.
    if (set)
        p.set = [set](const QVariant &v) { set(v.toBool()); };
    return p;
}

Property IntegerProperty(const QString &name, std::function<int()> get, std::function<void(int)> set)
{
    Property p{name, PropertyKind::Integer};
    p.get = [get] { return QVariant(get()); };
    if (set)
        p.set = [set](const QVariant &v) { set(v.toInt()); };
    return p;
}

Property NumberProperty(const QString &name, std::function<double()> get, std::function<void(double)> set)
{
    Property p{name, PropertyKind::Number};
    p.get = [get] { return QVariant(get()); };
    if (set)
        p.set = [set](const QVariant &v) { set(v.toDouble()); };
    return p;
}

Property LengthProperty(const QString &name, std::function<double()> get, std::function<void(double)> set)
{
    Property p = NumberProperty(name, std::move(get), std::move(set));
    // The kind stays Number, so a length is stored and parsed like any other number; only this
    // flag sets it apart.
    p.length = true;
    return p;
}

Property TextProperty(const QString &name, std::function<QString()> get,
                      std::function<void(const QString &)> set, PropertyKind kind)
{
    Property p{name, kind};
    p.get = [get] { return QVariant(get()); };
    if (set)
        p.set = [set](const QVariant &v) { set(v.toString()); };
    return p;
}

Property EnumProperty(const QString &name, QStringList choices, std::function<int()> get,
                      std::function<void(int)> set)
{
    Property p{name, PropertyKind::Enum};
    // The value is an index into these choices but the stored text is the choice itself, so
    // reordering them keeps old templates readable and renaming one does not.
    p.choices = std::move(choices);
    p.get = [get] { return QVariant(get()); };
    if (set)
        p.set = [set](const QVariant &v) { set(v.toInt()); };
    return p;
}

Property ColorProperty(const QString &name, std::function<QColor()> get,
                       std::function<void(const QColor &)> set)
{
    Property p{name, PropertyKind::Color};
    p.get = [get] { return QVariant(get()); };
    if (set)
        p.set = [set](const QVariant &v) { set(v.value<QColor>()); };
    return p;
}

Property GroupProperty(const QString &name, std::function<PropertyList()> children)
{
    Property p{name, PropertyKind::Group};
    p.children = std::move(children);
    return p;
}

std::optional<Property> FindProperty(const PropertyList &list, const QString &path)
{
    // Splits at the first dot: "A.B.C" looks for A here and for "B.C" among A's children.
    const QString head = path.section(QLatin1Char('.'), 0, 0);
    const QString rest = path.section(QLatin1Char('.'), 1);
    for (const Property &property : list) {
        if (property.name != head)
            continue;
        if (rest.isEmpty())
            return property;
        // The first property of that name decides: if it cannot be entered, later ones are not
        // tried.
        if (property.kind != PropertyKind::Group || !property.children)
            return std::nullopt;
        // The child list is a temporary, which is why the result is a Property by value and not a
        // pointer into the list.
        return FindProperty(property.children(), rest);
    }
    return std::nullopt;
}

QString PropertyValueToText(const Property &property, const QVariant &value)
{
    switch (property.kind) {
    case PropertyKind::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case PropertyKind::Integer:
        return QString::number(value.toInt());
    case PropertyKind::Number:
        return NumberText(value.toDouble());
    case PropertyKind::Enum: {
        const int index = value.toInt();
        // An index outside the choices is written as its number, which reads back only if a choice
        // has that very text.
        return index >= 0 && index < property.choices.size() ? property.choices[index]
                                                             : QString::number(index);
    }
    case PropertyKind::Color:
        return ColorToText(value.value<QColor>());
    case PropertyKind::Picture:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case PropertyKind::Text:
    case PropertyKind::Expression:
    case PropertyKind::DataField:
    case PropertyKind::Group:
        break;
    }
    return value.toString();
}

QVariant PropertyValueFromText(const Property &property, const QString &text)
{
    // The value is cut to 40 characters, so that a picture's base64 does not fill the message.
    const auto bad = [&] {
        return TemplateError(QStringLiteral("属性 %1 的值 %2 无效").arg(property.name, text.left(40)));
    };
    switch (property.kind) {
    case PropertyKind::Bool:
        // Matched exactly: "True" or an empty text is refused, not taken as false.
        if (text == QLatin1String("1") || text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("0") || text == QLatin1String("false"))
            return false;
        throw bad();
    case PropertyKind::Integer: {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            throw bad();
        return value;
    }
    case PropertyKind::Number: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            throw bad();
        return value;
    }
    case PropertyKind::Enum: {
        const int index = static_cast<int>(property.choices.indexOf(text));
        if (index < 0)
            throw bad();
        return index;
    }
    case PropertyKind::Color:
        return ColorFromText(text, property.name);
    case PropertyKind::Picture: {
        // Strict, unlike plain fromBase64, which skips foreign characters: a single space or line
        // break inside the text makes it fail.
        auto decoded =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw bad();
        return *decoded;
    }
    case PropertyKind::Text:
    case PropertyKind::Expression:
    case PropertyKind::DataField:
    case PropertyKind::Group:
        break;
    }
    return text;
}

// Must run right after the element is started: QXmlStreamWriter takes attributes only before any
// content or child element is written.
void WritePropertyAttributes(QXmlStreamWriter &writer, const PropertyList &list)
{
    for (const Property &property : list)
        if (property.stored && !IsElementKind(property.kind) && property.get)
            writer.writeAttribute(property.name, PropertyValueToText(property, property.Value()));
}

namespace
{

// The text of a picture property: in a copy of a template, the reference to the picture itself, else its
// bytes in base64. Empty for none.
QString PictureText(const Property &property)
{
    // Needs the property's picture getter, and reading back needs setPicture: with only one of the
    // two, a reference would be written and then parsed as base64, or the reverse.
    if (PictureReferences *references = PictureReferences::InScope(); references && property.picture) {
        const std::shared_ptr<const Picture> picture = property.picture();
        return picture ? references->Add(picture) : QString();
    }
    return QString::fromLatin1(property.Value().toByteArray().toBase64());
}

} // namespace

void WritePropertyElements(QXmlStreamWriter &writer, const PropertyList &list)
{
    for (const Property &property : list) {
        if (!property.stored)
            continue;
        if (property.kind == PropertyKind::Picture) {
            const QString text = PictureText(property);
            // No element is written for an empty picture, so reading the template back leaves the
            // property as it stands instead of clearing it.
            if (!text.isEmpty())
                writer.writeTextElement(property.name, text);
        } else if (property.kind == PropertyKind::Group && property.children) {
            // Built once and used for both passes, attributes before elements, as the writer
            // requires.
            const PropertyList children = property.children();
            writer.writeStartElement(property.name);
            WritePropertyAttributes(writer, children);
            WritePropertyElements(writer, children);
            writer.writeEndElement();
        }
    }
}

namespace
{

void SetStored(const Property &property, const QVariant &value)
{
    // Covers only the setter: callers parse the text before they get here, so a parsing error
    // passes through with its own message. The setter's error gains the property name.
    try {
        property.set(value);
    } catch (const PropertyError &error) {
        throw TemplateError(QStringLiteral("属性 %1：%2").arg(property.name, error.Message()));
    }
}

// Gives a picture property the picture its element holds: in a copy of a template, the picture its reference
// names, else the bytes of its base64.
void ReadPicture(const XmlNode &node, const Property &property)
{
    // Trimmed because strict base64 decoding refuses the whitespace an indented file puts around
    // the text.
    const QString text = node.Text().trimmed();
    if (const PictureReferences *references = PictureReferences::InScope();
        references && property.setPicture) {
        // A copy's picture, taken and checked when it came into the template.
        std::shared_ptr<const Picture> picture = references->Find(text);
        if (!picture)
            throw TemplateError(QStringLiteral("属性 %1：图片引用无效").arg(property.name));
        property.setPicture(std::move(picture));
    } else if (property.set) {
        SetStored(property, PropertyValueFromText(property, text));
    }
}

} // namespace

// The list is asked for twice, the second time after the attributes are set, so that a list whose
// elements depend on them is already up to date. Attributes must therefore stay first.
void ReadProperties(const XmlNode &node, const std::function<PropertyList()> &properties)
{
    for (const Property &property : properties())
        if (property.stored && property.set && !IsElementKind(property.kind) && node.Has(property.name))
            SetStored(property, PropertyValueFromText(property, node.Attr(property.name)));
    for (const Property &property : properties()) {
        if (!property.stored || !IsElementKind(property.kind))
            continue;
        const XmlNode *child = node.Child(property.name);
        // A missing element, like a missing attribute above, leaves the property's current value,
        // so defaults must be in place before reading.
        if (!child)
            continue;
        if (property.kind == PropertyKind::Picture) {
            ReadPicture(*child, property);
        } else if (property.children) {
            // The function is passed on, not its list, so the group's children are also listed
            // anew after their attributes are set.
            ReadProperties(*child, property.children);
        }
    }
}

} // namespace report
