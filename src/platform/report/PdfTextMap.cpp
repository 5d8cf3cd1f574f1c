#include "platform/report/PdfTextMap.h"

#include <QByteArray>
#include <QIODevice>
#include <QRegularExpression>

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

} // namespace

bool MendPdfTextMaps(QIODevice &pdf)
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
    return true;
}

} // namespace report
