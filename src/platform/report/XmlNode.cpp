#include "platform/report/XmlNode.h"

#include "platform/report/TemplateError.h"

#include <QXmlStreamReader>

#include <cmath>

namespace report
{

namespace
{

constexpr int MaxDepth = 64;

} // namespace

bool XmlNode::Has(const QString &attribute) const
{
    for (const auto &[key, value] : attributes)
        if (key == attribute)
            return true;
    return false;
}

QString XmlNode::Attr(const QString &attribute, const QString &fallback) const
{
    for (const auto &[key, value] : attributes)
        if (key == attribute)
            return value;
    return fallback;
}

double XmlNode::Number(const QString &attribute, double fallback) const
{
    if (!Has(attribute))
        return fallback;
    bool ok = false;
    const double value = Attr(attribute).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw TemplateError(QStringLiteral("%1 的属性 %2 不是数字").arg(name, attribute));
    return value;
}

int XmlNode::Integer(const QString &attribute, int fallback) const
{
    if (!Has(attribute))
        return fallback;
    bool ok = false;
    const int value = Attr(attribute).toInt(&ok);
    if (!ok)
        throw TemplateError(QStringLiteral("%1 的属性 %2 不是整数").arg(name, attribute));
    return value;
}

bool XmlNode::Flag(const QString &attribute, bool fallback) const
{
    if (!Has(attribute))
        return fallback;
    const QString value = Attr(attribute);
    if (value == QLatin1String("1") || value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("0") || value == QLatin1String("false"))
        return false;
    throw TemplateError(QStringLiteral("%1 的属性 %2 不是 0 或 1").arg(name, attribute));
}

const XmlNode *XmlNode::Child(const QString &childName) const
{
    for (const XmlNode &child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

void XmlNode::Write(QXmlStreamWriter &writer) const
{
    writer.writeStartElement(name);
    for (const auto &[key, value] : attributes)
        writer.writeAttribute(key, value);
    if (!text.isEmpty())
        writer.writeCharacters(text);
    for (const XmlNode &child : children)
        child.Write(writer);
    writer.writeEndElement();
}

XmlReadResult ReadXml(const QByteArray &data, XmlNode &root, QString &error)
{
    QXmlStreamReader reader(data);
    std::vector<XmlNode *> open;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            error = QStringLiteral("模板文件含有 DTD 或实体引用");
            return rootSeen ? XmlReadResult::Malformed : XmlReadResult::NotXml;
        case QXmlStreamReader::StartElement: {
            XmlNode *node = nullptr;
            if (open.empty()) {
                if (rootSeen) {
                    error = QStringLiteral("模板文件有多个根元素");
                    return XmlReadResult::Malformed;
                }
                rootSeen = true;
                root = XmlNode{};
                node = &root;
            } else {
                if (open.size() >= MaxDepth) {
                    error = QStringLiteral("模板文件嵌套过深");
                    return XmlReadResult::Malformed;
                }
                open.back()->children.emplace_back();
                node = &open.back()->children.back();
            }
            node->name = reader.name().toString();
            for (const auto &attribute : reader.attributes())
                node->attributes.emplace_back(attribute.qualifiedName().toString(),
                                              attribute.value().toString());
            open.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            // Indentation between child elements is layout, not content.
            if (!open.back()->children.empty() && open.back()->text.trimmed().isEmpty())
                open.back()->text.clear();
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        error = reader.errorString();
        return rootSeen ? XmlReadResult::Malformed : XmlReadResult::NotXml;
    }
    if (!rootSeen) {
        error = QStringLiteral("没有根元素");
        return XmlReadResult::NotXml;
    }
    return XmlReadResult::Ok;
}

void WriteNumber(QXmlStreamWriter &writer, const QString &attribute, double value)
{
    writer.writeAttribute(attribute, QString::number(value, 'g', 15));
}

} // namespace report
