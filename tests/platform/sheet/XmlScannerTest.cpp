// The XML scanner of the worksheets against QXmlStreamReader, fed whole and one byte at a time.
#include "platform/sheet/XmlScanner.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <algorithm>
#include <cstring>

namespace
{

using sheet::XmlScanner;

// The tokens as one line each: "<name a=value ...", ">name", "'text" (adjacent text joined), or "!" for
// a document the reader refuses.
QStringList ScannedTokens(const QByteArray &document, qint64 chunk)
{
    qint64 at = 0;
    XmlScanner scanner([&](char *buffer, qint64 size) {
        const qint64 count = std::min({size, chunk, qint64(document.size()) - at});
        std::memcpy(buffer, document.constData() + at, size_t(count));
        at += count;
        return count;
    });
    QStringList tokens;
    for (;;) {
        const XmlScanner::Token token = scanner.Next();
        const QString name = QString::fromUtf8(scanner.Name().data(), qsizetype(scanner.Name().size()));
        if (token == XmlScanner::Token::Invalid)
            return tokens << QStringLiteral("!");
        if (token == XmlScanner::Token::EndDocument)
            return tokens;
        if (token == XmlScanner::Token::StartElement) {
            QString line = QLatin1Char('<') + name;
            for (const char *attribute : {"r", "t", "s", "id"}) {
                const QString value = scanner.Attribute(attribute);
                if (!value.isEmpty())
                    line += QStringLiteral(" %1=%2").arg(QLatin1String(attribute), value);
            }
            tokens << line;
        } else if (token == XmlScanner::Token::EndElement) {
            tokens << QLatin1Char('>') + name;
        } else if (!tokens.isEmpty() && tokens.last().startsWith(QLatin1Char('\''))) {
            tokens.last() += scanner.Text();
        } else {
            tokens << QLatin1Char('\'') + scanner.Text();
        }
    }
}

QStringList ReferenceTokens(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    QStringList tokens;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::DTD)
            return tokens << QStringLiteral("!");
        if (token == QXmlStreamReader::StartElement) {
            QString line = QLatin1Char('<') + xml.name().toString();
            for (const char *attribute : {"r", "t", "s", "id"}) {
                QString value;
                for (const QXmlStreamAttribute &given : xml.attributes())
                    if (given.name() == QLatin1String(attribute))
                        value = given.value().toString();
                if (!value.isEmpty())
                    line += QStringLiteral(" %1=%2").arg(QLatin1String(attribute), value);
            }
            tokens << line;
        } else if (token == QXmlStreamReader::EndElement) {
            tokens << QLatin1Char('>') + xml.name().toString();
        } else if (token == QXmlStreamReader::Characters) {
            if (!tokens.isEmpty() && tokens.last().startsWith(QLatin1Char('\'')))
                tokens.last() += xml.text();
            else if (!xml.isWhitespace() || !tokens.isEmpty())
                tokens << QLatin1Char('\'') + xml.text().toString();
        }
    }
    // Blanks after the root are no text of the document.
    if (!tokens.isEmpty() && tokens.last().startsWith(QLatin1Char('\'')) && tokens.last().trimmed() == "'")
        tokens.removeLast();
    return tokens;
}

TEST(XmlScanner, ReadsWhatQXmlStreamReaderReadsAndRefusesWhatItRefuses)
{
    const std::vector<QByteArray> documents{
        // A worksheet as Excel writes it, with a byte-order mark, prefixes and an empty element.
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<x:worksheet xmlns:x=\"urn:main\" xmlns:r=\"urn:rel\"><x:sheetData>"
        "<x:row r=\"2\"><x:c r=\"A2\" t=\"s\" s=\"3\"><x:v>12</x:v></x:c><x:c r='B2'/></x:row>"
        "</x:sheetData><x:drawing r:id=\"rId1\"/></x:worksheet>\n",
        // References, CDATA, comments and instructions inside, line ends, blanks in tags.
        "<worksheet><c t=\"inlineStr\"><is><t xml:space=\"preserve\"> a &lt;&amp;&gt; &#20135;&#x54C1;"
        "&quot;&apos; </t></is></c><!-- note --><v><![CDATA[<raw & text>]]></v><?pi data?>"
        "<t>one\r\ntwo\rthree</t ><c r = \"A&amp;1\" ></c></worksheet>",
        "<a>\xE4\xBA\xA7\xE5\x93\x81 &#x1F600;</a>",
        // Refused: a document type, unknown and invalid references, mismatched or missing end tags, a
        // second root, text outside the root, a tag with '<' inside, an empty document.
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<a>&nbsp;</a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>& b</a>",
        "<a><b></a></b>",
        "<a><b></b>",
        "<a/><b/>",
        "text<a/>",
        "<a b=\"<\"/>",
        "<a b=c/>",
        "",
        "<a",
    };
    for (const QByteArray &document : documents) {
        const QStringList expected = ReferenceTokens(document);
        EXPECT_EQ(ScannedTokens(document, 1 << 16), expected) << document.toStdString();
        EXPECT_EQ(ScannedTokens(document, 1), expected) << document.toStdString();
    }
}

// What the scanner holds stays small whatever the document: elements nested past MaxDepth, and one piece of
// text or markup past MaxTokenBytes, end the scan as refused; just within the limits a document reads.
TEST(XmlScanner, NestingAndOnePieceOfTextOrMarkupAreBounded)
{
    const auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    const auto filler = [](qint64 bytes) { return QByteArray(qsizetype(bytes), 'x'); };
    const qint64 within = XmlScanner::MaxTokenBytes - 1;
    const qint64 past = XmlScanner::MaxTokenBytes + (1 << 16); // the scanner reads 64 KB at a time
    const struct {
        const char *name;
        QByteArray document;
        bool refused;
    } cases[] = {
        {"nested to the limit", nested(XmlScanner::MaxDepth), false},
        {"nested past it", nested(XmlScanner::MaxDepth + 1), true},
        {"a long text", "<a>" + filler(within) + "</a>", false},
        {"a text too long", "<a>" + filler(past) + "</a>", true},
        {"an attribute too long", "<a b=\"" + filler(past) + "\"/>", true},
        {"a comment too long", "<a><!--" + filler(past) + "--></a>", true},
    };
    for (const auto &c : cases) {
        const QStringList tokens = ScannedTokens(c.document, 1 << 16);
        EXPECT_EQ(tokens.last() == QStringLiteral("!"), c.refused) << c.name;
    }
}

TEST(XmlScanner, AFailingSourceStopsTheScan)
{
    int calls = 0;
    XmlScanner scanner([&](char *buffer, qint64) {
        if (++calls > 1)
            return qint64(-1);
        std::memcpy(buffer, "<a><b>", 6);
        return qint64(6);
    });
    // Whatever was read may still come out; then the scan ends as refused, not as a document.
    std::vector<XmlScanner::Token> tokens;
    while (tokens.size() < 10 && (tokens.empty() || tokens.back() != XmlScanner::Token::Invalid))
        tokens.push_back(scanner.Next());
    ASSERT_LE(tokens.size(), 3u);
    EXPECT_EQ(tokens.back(), XmlScanner::Token::Invalid);
    EXPECT_EQ(scanner.Next(), XmlScanner::Token::Invalid);
}

} // namespace
