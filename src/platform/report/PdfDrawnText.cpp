/*
 * Records which font face and glyph draw each character beyond the BMP, for completing the PDF's
 * text maps later. Note picks the surrogate pairs out of a text, lays each one out alone to learn
 * the face and glyph Qt chooses, and files the glyph under the PostScript name read from that
 * face's raw name table. Layout results are kept per font and character. Texts must be noted in
 * drawing order, because a glyph's place in its list is later matched to the PDF's glyph codes.
 */
#include "platform/report/PdfDrawnText.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>

namespace report
{

namespace
{

// Name 6 of the font's name table: the name a PDF gives the font (BaseFont).
QByteArray PostScriptName(const QRawFont &font)
{
    const QByteArray table = font.fontTable("name");
    if (table.size() < 6)
        return {};
    // Reads as 0 past the end, so a truncated table is not read beyond its bytes.
    const auto u16 = [&table](qsizetype at) {
        return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : quint16(0);
    };
    const int count = u16(2);
    const qsizetype strings = u16(4);
    for (int i = 0; i < count; ++i) {
        // Records of 12 bytes follow the 6-byte header: record 2 starts at 6 + 2 * 12 = 30.
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (record + 12 > table.size())
            break;
        const quint16 platform = u16(record);
        const quint16 nameId = u16(record + 6);
        const qsizetype length = u16(record + 8);
        const qsizetype offset = strings + u16(record + 10);
        if (nameId != 6 || offset + length > table.size())
            continue;
        const QByteArray raw = table.mid(offset, length);
        if (platform == 1)
            return raw; // Macintosh: ASCII
        if (platform == 3 || platform == 0) {
            QByteArray name;
            // The bytes 00 41 00 62 give "Ab".
            for (qsizetype c = 1; c < raw.size(); c += 2)
                name += raw[c]; // the low bytes of UTF-16BE: PostScript names are ASCII
            return name;
        }
    }
    return {};
}

} // namespace

void PdfDrawnText::Note(const QString &text, const QFont &font)
{
    QString fontKey; // made for the first character beyond the BMP: most texts have none
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text.at(i).isHighSurrogate() || i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
            continue;
        const QString character = text.mid(i, 2);
        ++i;
        if (fontKey.isEmpty())
            fontKey = font.key();
        const QString key = fontKey + u'\x1f' + character;
        auto found = drawers_.constFind(key);
        if (found == drawers_.constEnd()) {
            // The face that draws the character, after the font's fallbacks.
            Drawer drawer;
            QTextLayout layout(character, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // Any other result leaves the drawer empty, and it is stored all the same, so the
            // character is not laid out again.
            if (runs.size() == 1 && runs.front().glyphIndexes().size() == 1) {
                drawer.postScriptName = PostScriptName(runs.front().rawFont());
                drawer.glyph = runs.front().glyphIndexes().front();
            }
            found = drawers_.insert(key, drawer);
        }
        const Drawer &drawer = found.value();
        if (drawer.postScriptName.isEmpty() || drawer.glyph == 0)
            continue;
        std::vector<Glyph> &glyphs = glyphs_[drawer.postScriptName];
        // The first character noted for a glyph keeps it: a second entry would upset the count
        // AddDrawnCharacters compares with the unmapped codes.
        if (std::none_of(glyphs.begin(), glyphs.end(),
                         [&](const Glyph &g) { return g.index == drawer.glyph; }))
            glyphs.push_back({drawer.glyph, QChar::surrogateToUcs4(character.at(0), character.at(1))});
    }
}

} // namespace report
