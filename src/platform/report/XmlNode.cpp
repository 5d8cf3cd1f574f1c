#include "platform/report/XmlNode.h"

#include "platform/report/TemplateError.h"
#include "platform/report/TemplateLimits.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>

namespace report
{

namespace
{

// The declared encoding of the document, lower case; empty when the declaration names none (UTF-8).
QString DeclaredEncoding(const QByteArray &data)
{
    if (!data.startsWith("<?xml"))
        return {};
    const qsizetype end = data.indexOf("?>");
    const QByteArray declaration = data.left(end < 0 ? 0 : end).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    const qsizetype open = declaration.indexOf('=', at);
    QByteArray rest = declaration.mid(open + 1).trimmed();
    if (rest.isEmpty())
        return {};
    const char quote = rest.at(0);
    const qsizetype close = rest.indexOf(quote, 1);
    return QString::fromLatin1(rest.mid(1, close < 0 ? -1 : close - 1));
}

// The reader is given the document a slice at a time: it keeps what it is given as text, twice its bytes, and
// a template's pictures are megabytes.
constexpr qsizetype ReadSlice = 1 << 20;

// A UTF-8 document with a byte that is not UTF-8.
bool IsBrokenUtf8(const QByteArray &data)
{
    const QString encoding = DeclaredEncoding(data);
    if (!encoding.isEmpty() && encoding != QLatin1String("utf-8") && encoding != QLatin1String("utf8"))
        return false;
    // Decoded a slice at a time, the decoder carrying a character cut at a slice's end over to the next.
    QStringDecoder decoder(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < data.size() && !decoder.hasError(); at += ReadSlice) {
        const QString decoded =
            decoder.decode(QByteArrayView(data).sliced(at, std::min(ReadSlice, data.size() - at)));
        Q_UNUSED(decoded);
    }
    return decoder.hasError();
}

// The UTF-8 of a text in an array of its size: QString::toUtf8 reserves three bytes a character, and a
// picture's base64 text, all ASCII, is megabytes.
QByteArray Utf8Of(QStringView text)
{
    if (std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    QByteArray utf8 = text.toUtf8();
    utf8.squeeze();
    return utf8;
}

} // namespace

qsizetype XmlNode::TextLength() const
{
    // The text is valid UTF-8 (the reader decoded it): a character is its lead byte, and one of four bytes
    // takes a surrogate pair.
    qsizetype length = 0;
    for (const char c : text) {
        const auto byte = uchar(c);
        length += (byte & 0xc0) != 0x80 ? 1 : 0;
        length += byte >= 0xf0 ? 1 : 0;
    }
    return length;
}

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
        writer.writeCharacters(Text());
    for (const XmlNode &child : children)
        child.Write(writer);
    writer.writeEndElement();
}

namespace
{

// An element being read.
struct OpenElement {
    XmlNode *node;
    bool blank = true; // its character data so far is white space only
};

// Reads the document; with rootOnly, stops after the root element's start (to tell whose file it is). feed,
// when given, gives the reader more of the document when it has read all it was given; false when there is
// no more.
XmlReadResult Parse(QXmlStreamReader &reader, XmlNode &root, QString &error, bool rootOnly,
                    const std::function<bool(QXmlStreamReader &)> &feed = {})
{
    std::vector<OpenElement> open;
    bool rootSeen = false;
    bool dtdSeen = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::Invalid &&
            reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed && feed(reader))
            continue;
        switch (token) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            error = QStringLiteral("模板文件含有 DTD 或实体引用");
            if (rootSeen)
                return XmlReadResult::Malformed;
            // Read on to the root element only, so that the caller can tell whether the file is ours.
            dtdSeen = true;
            break;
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
                if (open.size() >= MaxXmlDepth) {
                    error = QStringLiteral("模板文件嵌套过深");
                    return XmlReadResult::Malformed;
                }
                open.back().node->children.emplace_back();
                node = &open.back().node->children.back();
            }
            node->name = reader.name().toString();
            for (const auto &attribute : reader.attributes())
                node->attributes.emplace_back(attribute.qualifiedName().toString(),
                                              attribute.value().toString());
            if (dtdSeen)
                return XmlReadResult::Malformed;
            if (rootOnly)
                return XmlReadResult::Ok;
            open.push_back(OpenElement{node});
            break;
        }
        case QXmlStreamReader::EndElement: {
            XmlNode &node = *open.back().node;
            // Indentation between child elements is layout, not content.
            if (!node.children.empty() && open.back().blank)
                node.text.clear();
            // The reader gives a run of text whole, so the text is mostly one piece, already of its size;
            // pieces (around comments, say) were gathered with room to grow.
            node.text.squeeze();
            open.pop_back();
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                open.back().blank = open.back().blank && reader.text().trimmed().isEmpty();
                open.back().node->text += Utf8Of(reader.text());
            }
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
        if (error.isEmpty())
            error = QStringLiteral("没有根元素");
        return XmlReadResult::NotXml;
    }
    return XmlReadResult::Ok;
}

} // namespace

XmlReadResult ReadXml(const QByteArray &data, XmlNode &root, QString &error)
{
    if (IsBrokenUtf8(data)) {
        // The reader stops at the first bad byte, wherever it is: read the root from a repaired copy to
        // tell a damaged template of ours from a file of another program.
        QXmlStreamReader repaired(QString::fromUtf8(data));
        if (Parse(repaired, root, error, true) == XmlReadResult::NotXml)
            return XmlReadResult::NotXml;
        error = QStringLiteral("模板文件含有无效的 UTF-8 字节");
        return XmlReadResult::Malformed;
    }
    qsizetype cut = 0;
    const QString overLimit = XmlOverLimits(data, cut);
    if (!overLimit.isEmpty()) {
        // Read what comes before the element over the limit, closing the tag it breaks off in, to tell a
        // template of ours from a file of another program.
        QXmlStreamReader reader(data.left(cut) + '>');
        if (Parse(reader, root, error, false) == XmlReadResult::NotXml)
            return XmlReadResult::NotXml;
        error = overLimit;
        return XmlReadResult::Malformed;
    }
    qsizetype given = 0;
    const auto feed = [&](QXmlStreamReader &reader) {
        if (given >= data.size())
            return false;
        reader.addData(data.mid(given, ReadSlice));
        given += ReadSlice;
        return true;
    };
    QXmlStreamReader reader;
    feed(reader);
    return Parse(reader, root, error, false, feed);
}

QString XmlOverLimits(const QByteArray &data, qsizetype &cut)
{
    const qsizetype size = data.size();
    // Where a construct that ends with the marker ends, or the end of the data.
    const auto skipPast = [&](qsizetype from, const char *marker) {
        const qsizetype at = data.indexOf(marker, from);
        return at < 0 ? size : at + qsizetype(qstrlen(marker));
    };
    qsizetype elements = 0;
    qsizetype attributes = 0;
    qsizetype i = data.indexOf('<');
    while (i >= 0 && i < size) {
        const QByteArrayView rest = QByteArrayView(data).sliced(i);
        if (rest.startsWith("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            i = skipPast(i + 2, "?>");
        } else if (rest.startsWith("<!") || rest.startsWith("</")) {
            i = skipPast(i + 2, ">");
        } else {
            if (++elements > MaxXmlElements) {
                cut = i;
                return QStringLiteral("模板文件的元素超过 %1 个").arg(MaxXmlElements);
            }
            // A start tag: its attributes are its quoted values, and a value may hold '>'.
            qsizetype j = i + 1;
            while (j < size && !QChar::isSpace(uchar(data[j])) && data[j] != '/' && data[j] != '>')
                ++j;
            qsizetype own = 0;
            while (j < size && data[j] != '>') {
                const char c = data[j];
                if (c != '"' && c != '\'') {
                    ++j;
                    continue;
                }
                if (++own > MaxAttributesPerElement || ++attributes > MaxXmlAttributes) {
                    // Cut before the attribute's name: back over the name, '=' and blanks.
                    cut = j;
                    while (cut > i && data[cut - 1] != '"' && data[cut - 1] != '\'')
                        --cut;
                    return own > MaxAttributesPerElement
                               ? QStringLiteral("模板文件的一个元素有超过 %1 个属性")
                                     .arg(MaxAttributesPerElement)
                               : QStringLiteral("模板文件的属性超过 %1 个").arg(MaxXmlAttributes);
                }
                const qsizetype close = data.indexOf(c, j + 1);
                if (close - j > MaxAttributeBytes) {
                    cut = i;
                    return QStringLiteral("模板文件的一个属性值超过 %1 字节").arg(MaxAttributeBytes);
                }
                j = close < 0 ? size : close + 1;
            }
            i = j + 1;
        }
        if (i < size)
            i = data.indexOf('<', i);
    }
    return {};
}

QString NumberText(double value)
{
    return QString::number(value, 'g', 15);
}

double ReadBackNumber(double value)
{
    return NumberText(value).toDouble();
}

void WriteNumber(QXmlStreamWriter &writer, const QString &attribute, double value)
{
    writer.writeAttribute(attribute, NumberText(value));
}

} // namespace report
