#include "platform/report/PdfTextMap.h"

#include "platform/report/PdfDrawnText.h"

#include <QByteArray>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace report
{

namespace
{

constexpr qint64 ChunkBytes = 1 << 20;
constexpr qint64 MaxMapBytes = 1 << 20; // a map of every glyph of a large font is far smaller

// The unicode targets of a bfchar or bfrange section rewritten; glyph codes stay.
void MendSection(QByteArray &section, bool ranges)
{
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    qsizetype lineStart = 0;
    while (lineStart < section.size()) {
        qsizetype lineEnd = section.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = section.size();
        const QString line = QString::fromLatin1(section.mid(lineStart, lineEnd - lineStart));
        // bfchar: <glyph> <unicode>; bfrange: <first> <last> <unicode> or <first> <last> [<unicode> ...].
        // A range with one start value maps its glyphs to consecutive code points: left as it is.
        const int glyphCodes = ranges ? 2 : 1;
        const bool startValue = ranges && !line.contains(QLatin1Char('['));
        int index = 0;
        QRegularExpressionMatchIterator it = hex.globalMatch(line);
        std::vector<QRegularExpressionMatch> matches;
        while (it.hasNext())
            matches.push_back(it.next());
        if (startValue && matches.size() == 3 && matches[0].captured(1) != matches[1].captured(1))
            matches.clear();
        for (const QRegularExpressionMatch &match : matches) {
            if (index++ < glyphCodes)
                continue;
            const char32_t codePoint = match.captured(1).toUInt(nullptr, 16);
            const char32_t ideograph = EquivalentIdeograph(codePoint);
            if (ideograph == codePoint || ideograph > 0xFFFF)
                continue; // an ideograph beyond the BMP would need a longer entry
            const QByteArray replacement = QByteArray::number(static_cast<uint>(ideograph), 16).toUpper();
            section.replace(lineStart + match.capturedStart(1), 4, replacement.rightJustified(4, '0'));
        }
        lineStart = lineEnd + 1;
    }
}

// The object `number` of a PDF: where its text starts, or -1.
qsizetype ObjectAt(const QByteArray &file, int number)
{
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    for (qsizetype at = file.indexOf(head); at >= 0; at = file.indexOf(head, at + 1))
        if (at == 0 || file[at - 1] == '\n' || file[at - 1] == '\r')
            return at;
    return -1;
}

int Captured(const QByteArray &text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The data of the uncompressed stream of object `number`; empty when there is none.
QByteArray StreamOf(const QByteArray &file, int number)
{
    static const QRegularExpression length(QStringLiteral("/Length\\s+(\\d+)"));
    const qsizetype object = ObjectAt(file, number);
    const qsizetype stream = object < 0 ? -1 : file.indexOf("stream\n", object);
    const qsizetype end = object < 0 ? -1 : file.indexOf("endobj", object);
    if (stream < 0 || end < stream)
        return {};
    const QByteArray dictionary = file.mid(object, stream - object);
    const int size = Captured(dictionary, length);
    if (dictionary.contains("/Filter") || size < 0 || stream + 7 + size > file.size())
        return {};
    return file.mid(stream + 7, size);
}

// How many glyphs a CID font has: one past the highest code its CID set (a bit for each code, the
// highest bit of the first byte for code 0) holds; 0 when it has none.
int GlyphCount(const QByteArray &file, int descendant)
{
    static const QRegularExpression descriptor(QStringLiteral("/FontDescriptor\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression cidSet(QStringLiteral("/CIDSet\\s+(\\d+)\\s+0\\s+R"));
    const auto dictionary = [&file](int number) { // an object up to its stream
        const qsizetype at = ObjectAt(file, number);
        if (at < 0)
            return QByteArray();
        const qsizetype end = file.indexOf("endobj", at);
        const qsizetype stream = file.indexOf("stream", at);
        return file.mid(at, (stream >= 0 && (stream < end || end < 0) ? stream : end) - at);
    };
    const QByteArray bits =
        StreamOf(file, Captured(dictionary(Captured(dictionary(descendant), descriptor)), cidSet));
    for (qsizetype i = bits.size() - 1; i >= 0; --i)
        for (int bit = 0; bit < 8; ++bit)
            if (bits[i] & (1 << bit))
                return int(i * 8 + (8 - bit));
    return 0;
}

// The glyph codes a ToUnicode map gives characters.
std::set<int> MappedCodes(const QByteArray &map)
{
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    std::set<int> codes;
    for (const bool ranges : {true, false}) {
        const QByteArray begin = ranges ? "beginbfrange" : "beginbfchar";
        const QByteArray finish = ranges ? "endbfrange" : "endbfchar";
        for (qsizetype at = map.indexOf(begin); at >= 0; at = map.indexOf(begin, at + 1)) {
            const qsizetype end = map.indexOf(finish, at);
            if (end < 0)
                break;
            for (const QByteArray &line : map.mid(at + begin.size(), end - at - begin.size()).split('\n')) {
                QRegularExpressionMatchIterator it = hex.globalMatch(QString::fromLatin1(line));
                if (!it.hasNext())
                    continue;
                const int first = it.next().captured(1).toInt(nullptr, 16);
                const int last = ranges && it.hasNext() ? it.next().captured(1).toInt(nullptr, 16) : first;
                for (int code = first; code <= last && code - first < 0x10000; ++code)
                    codes.insert(code);
            }
        }
    }
    return codes;
}

QByteArray Utf16Hex(char32_t codePoint)
{
    const QString text = QString::fromUcs4(&codePoint, 1);
    QByteArray hex;
    for (QChar unit : text)
        hex += QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
    return hex;
}

// Qt numbers the glyphs of a font in the PDF in the order first drawn, and maps only those of BMP
// characters: the codes its map leaves out are the drawn glyphs beyond the BMP, in the same order. The
// maps that gain entries are appended as an incremental update (new versions of their objects, a cross-
// reference section for them and a trailer pointing back to the old one), so no offset of the file moves.
bool AddDrawnCharacters(QIODevice &pdf, const PdfDrawnText &drawn)
{
    if (!pdf.seek(0))
        return false;
    const QByteArray file = pdf.readAll();
    if (file.size() != pdf.size())
        return false;
    static const QRegularExpression baseFont(
        QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([^\\s/\\[\\]<>()]+)"));
    static const QRegularExpression descendant(QStringLiteral("/DescendantFonts\\s*\\[\\s*(\\d+)\\s+0\\s+R"));
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    QByteArray update;
    std::map<int, qint64> updated; // object number -> offset of its new version
    for (qsizetype at = file.indexOf("/Subtype /Type0"); at >= 0;
         at = file.indexOf("/Subtype /Type0", at + 1)) {
        const QByteArray font = file.mid(at, file.indexOf("endobj", at) - at);
        const QRegularExpressionMatch name = baseFont.match(QString::fromLatin1(font));
        const auto glyphs =
            name.hasMatch() ? drawn.Glyphs().find(name.captured(1).toLatin1()) : drawn.Glyphs().end();
        const int mapObject = Captured(font, toUnicode);
        if (glyphs == drawn.Glyphs().end() || mapObject < 0 || updated.count(mapObject))
            continue;
        const QByteArray map = StreamOf(file, mapObject);
        const qsizetype endMap = map.lastIndexOf("endcmap");
        if (endMap < 0)
            continue;
        const std::set<int> mapped = MappedCodes(map);
        std::vector<int> missing;
        const int glyphCount = GlyphCount(file, Captured(font, descendant));
        for (int code = 1; code < glyphCount; ++code)
            if (!mapped.count(code))
                missing.push_back(code);
        if (missing.size() != glyphs->second.size())
            continue; // some other glyph has no character: which is which cannot be told
        QByteArray entries;
        for (size_t i = 0; i < missing.size(); ++i) {
            if (i % 100 == 0) // at most 100 entries a section
                entries += QByteArray::number(qMin<qsizetype>(100, qsizetype(missing.size() - i))) +
                           " beginbfchar\n";
            entries += '<' + QByteArray::number(missing[i], 16).toUpper().rightJustified(4, '0') + "> <" +
                       Utf16Hex(glyphs->second[i].codePoint) + ">\n";
            if (i % 100 == 99 || i + 1 == missing.size())
                entries += "endbfchar\n";
        }
        const QByteArray mended = map.left(endMap) + entries + map.mid(endMap);
        updated[mapObject] = file.size() + update.size();
        update += QByteArray::number(mapObject) + " 0 obj\n<< /Length " + QByteArray::number(mended.size()) +
                  " >>\nstream\n" + mended + "\nendstream\nendobj\n";
    }
    if (updated.empty())
        return true;

    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression reference(QStringLiteral("/(Root|Info)\\s+(\\d+\\s+\\d+\\s+R)"));
    const qsizetype trailer = file.lastIndexOf("trailer");
    const qsizetype startXref = file.lastIndexOf("startxref");
    if (trailer < 0 || startXref < trailer)
        return true; // not a file of Qt's: left as it is
    const QByteArray trailerText = file.mid(trailer, startXref - trailer);
    QByteArray references;
    QRegularExpressionMatchIterator it = reference.globalMatch(QString::fromLatin1(trailerText));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        references += " /" + match.captured(1).toLatin1() + ' ' + match.captured(2).toLatin1();
    }
    const QByteArray previous = file.mid(startXref + 9).trimmed().split('\n').value(0).trimmed();
    const qint64 xref = file.size() + update.size();
    update += "xref\n";
    for (const auto &[object, offset] : updated)
        update += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
                  " 00000 n \n";
    update += "trailer\n<< /Size " + QByteArray::number(Captured(trailerText, size)) + references +
              " /Prev " + previous + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf.seek(file.size()) && pdf.write(update) == update.size();
}

} // namespace

bool MendPdfTextMaps(QIODevice &pdf, const PdfDrawnText &drawn)
{
    const qint64 size = pdf.size();
    qint64 position = 0;
    while (position < size) {
        if (!pdf.seek(position))
            return false;
        const QByteArray chunk = pdf.read(ChunkBytes);
        if (chunk.isEmpty())
            return false;
        qsizetype found = chunk.indexOf("beginbf");
        if (found < 0) {
            // The marker may straddle the chunk's end.
            position += std::max<qint64>(1, chunk.size() - 16);
            if (chunk.size() < ChunkBytes)
                break;
            continue;
        }
        const qint64 start = position + found;
        if (!pdf.seek(start))
            return false;
        QByteArray section = pdf.read(MaxMapBytes);
        const bool ranges = section.startsWith("beginbfrange");
        const qsizetype end = section.indexOf(ranges ? "endbfrange" : "endbfchar");
        if (end < 0) {
            position = start + 7;
            continue;
        }
        section.truncate(end);
        const QByteArray original = section;
        MendSection(section, ranges);
        if (section != original && (!pdf.seek(start) || pdf.write(section) != section.size()))
            return false;
        position = start + end;
    }
    return drawn.Glyphs().empty() || AddDrawnCharacters(pdf, drawn);
}

} // namespace report
