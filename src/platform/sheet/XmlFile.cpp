/*
 * Turns a sheet into an XML document: a grid element with its columns first and its rows after
 * them. XmlBytes drives the work and writes into the byte array it returns. The title, the
 * captions and the cell texts all pass through XmlSafe first, so the writer gets only characters
 * XML can hold. Cell texts then go through WriteText, which keeps their carriage returns.
 */
#include "platform/sheet/SheetWriters.h"

#include <QXmlStreamWriter>

namespace sheet
{

namespace
{

// XML 1.0 holds no control characters but tab and line ends, and no unpaired surrogates.
QString XmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete pair is copied before the next test, which drops any surrogate it sees; the
        // ++i steps over the low half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            safe += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            continue;
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        safe += c;
    }
    return safe;
}

// QXmlStreamWriter writes a carriage return as it is, and XML readers turn CR LF and a lone CR into LF:
// a character reference keeps it.
void WriteText(QXmlStreamWriter &xml, const QString &text)
{
    // Text of "a", CR, "b" gives two pieces with one reference written between them. A CR at
    // either end gives an empty piece, for which nothing but the reference is written.
    const QStringList pieces = text.split(u'\r');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            xml.writeCharacters(pieces[i]);
    }
}

QString TypeName(CellKind kind)
{
    switch (kind) {
    case CellKind::Text:
        return QStringLiteral("text");
    case CellKind::Error:
        return QStringLiteral("error");
    case CellKind::Number:
        return QStringLiteral("number");
    case CellKind::Date:
        return QStringLiteral("date");
    case CellKind::DateTime:
        return QStringLiteral("datetime");
    case CellKind::Boolean:
        return QStringLiteral("boolean");
    // XmlBytes skips empty cells, so they never need a name.
    case CellKind::Empty:
        break;
    }
    return {};
}

} // namespace

QByteArray XmlBytes(const SheetData &data)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // The added line breaks and indents stand only between elements, so cell text stays as it is.
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("grid"));
    xml.writeAttribute(QStringLiteral("name"), XmlSafe(data.title));
    xml.writeStartElement(QStringLiteral("columns"));
    for (size_t c = 0; c < data.columns.size(); ++c) {
        xml.writeEmptyElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("index"), QString::number(c + 1));
        xml.writeAttribute(QStringLiteral("caption"), XmlSafe(data.columns[c].caption));
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    for (const auto &cells : data.rows) {
        xml.writeStartElement(QStringLiteral("row"));
        // Cells past the last column are dropped, and a short row just ends early. Empty cells are
        // left out, so the column number, counted from 1, places the others: filled, empty, filled
        // gives columns 1 and 3.
        for (size_t c = 0; c < cells.size() && c < data.columns.size(); ++c) {
            const Cell &cell = cells[c];
            if (cell.kind == CellKind::Empty)
                continue;
            xml.writeStartElement(QStringLiteral("cell"));
            xml.writeAttribute(QStringLiteral("column"), QString::number(c + 1));
            xml.writeAttribute(QStringLiteral("type"), TypeName(cell.kind));
            WriteText(xml, XmlSafe(CellText(cell)));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace sheet
