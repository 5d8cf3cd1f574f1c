#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include <utility>
#include <vector>

// A small element tree read from a template file. The reader refuses DTDs and entity references, so a
// template can never make the parser expand or fetch anything.
namespace report
{

struct XmlNode {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    // The character data directly inside the element, in UTF-8: a picture's base64 text is megabytes, which
    // UTF-16 would double.
    QByteArray text;
    std::vector<XmlNode> children;

    QString Text() const { return QString::fromUtf8(text); }
    // The length of Text() (UTF-16 code units), counted without making it.
    qsizetype TextLength() const;

    bool Has(const QString &attribute) const;
    QString Attr(const QString &attribute, const QString &fallback = {}) const;
    // Typed readers: a missing attribute gives the fallback, a malformed value throws TemplateError.
    double Number(const QString &attribute, double fallback) const;
    int Integer(const QString &attribute, int fallback) const;
    bool Flag(const QString &attribute, bool fallback) const;
    const XmlNode *Child(const QString &childName) const;

    void Write(QXmlStreamWriter &writer) const;
};

enum class XmlReadResult { Ok, NotXml, Malformed };

// Reads a whole document. NotXml: the data does not reach a first element (not a document of ours);
// Malformed: it has a root element (filled in with its attributes) but breaks off, holds a DTD, an entity
// reference or a byte that is not UTF-8, nests too deep or holds too many elements.
XmlReadResult ReadXml(const QByteArray &data, XmlNode &root, QString &error);
// Counts the elements and attributes of a document in one pass, without reading it. Empty when they are
// within the template limits; else the reason, and cut is where the first element or attribute over a
// limit starts.
QString XmlOverLimits(const QByteArray &data, qsizetype &cut);

// A number as a template holds it: 15 significant digits, '.' before the decimals.
QString NumberText(double value);
// The value a number has once written to a template and read back. What is derived from a number (a
// composite's parts from its height) is derived from this, so that it is the same after a template is read.
double ReadBackNumber(double value);
void WriteNumber(QXmlStreamWriter &writer, const QString &attribute, double value);

} // namespace report
