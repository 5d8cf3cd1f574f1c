#pragma once

class QIODevice;

// The text a PDF reader copies or searches is what the file's ToUnicode maps say. Qt fills them from the
// font's own character map, taking the lowest code point of a glyph and leaving out glyphs beyond the
// BMP, and a CJK font often gives one glyph to a radical and to its ideograph (U+2F24 and U+5927 for 大):
// the copied text would hold the radical.
namespace report
{

// The unified ideograph a radical or stroke stands for; any other code point as it is.
char32_t EquivalentIdeograph(char32_t codePoint);

class PdfDrawnText;

// Rewrites the radicals in the ToUnicode maps of a PDF (open for reading and writing) into their
// ideographs, in place: each entry keeps its length, so the file's offsets stay right. Then adds the
// characters beyond the BMP that `drawn` saw drawn, which Qt leaves out of the maps, in an update
// appended to the file. False when the device fails.
bool MendPdfTextMaps(QIODevice &pdf, const PdfDrawnText &drawn);

} // namespace report
