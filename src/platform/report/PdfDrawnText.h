#pragma once
// Which characters beyond the Basic Multilingual Plane (𠮷, emoji) a PDF export drew, and with which font.
// Qt's ToUnicode maps only cover the BMP, so these glyphs would be drawn but neither copied nor found by
// a search; MendPdfTextMaps adds them from this record.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <vector>

class QFont;

namespace report
{

class PdfDrawnText
{
  public:
    struct Glyph {
        quint32 index; // in the font
        char32_t codePoint;
    };

    // Notes a text about to be drawn with `font`.
    void Note(const QString &text, const QFont &font);

    // By PostScript name of the font that draws them, the glyphs of characters beyond the BMP, each once,
    // in the order first drawn.
    const std::map<QByteArray, std::vector<Glyph>> &Glyphs() const { return glyphs_; }

  private:
    struct Drawer {
        QByteArray postScriptName;
        quint32 glyph = 0;
    };
    std::map<QByteArray, std::vector<Glyph>> glyphs_;
    QHash<QString, Drawer> drawers_; // font key and character -> the font face that draws it
};

} // namespace report
