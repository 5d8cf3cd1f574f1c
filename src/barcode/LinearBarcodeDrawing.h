#pragma once

#include "barcode/Barcode2DCanvas.h"
#include "barcode/LinearBarcode.h"
#include "barcode/LinearTextLayout.h"

// Drawing a linear symbol onto a barcode canvas (draw/QPainterBarcodeCanvas.h puts one on a QPainter).
namespace barcode
{

// Draws the engine's symbol fitted into rect (device pixels): its length along the rectangle's width
// at 0 and 180 degrees and along its height at 90 and 270, turned by the engine's Angle
// counter-clockwise. With showText the human-readable line stands in a band on the side of the main
// text settings and the supplement text (TextSup) on the other side. Sets the engine's Height to the
// bar height in drawing units. Throws BarcodeError before drawing anything when the text cannot be
// encoded; a rectangle without width or height draws nothing.
void DrawBarcode(TrptBarcode &engine, TrptBarcodeCanvas &canvas, const TrptRect &rect, bool showText);

// The stretch along the unturned symbol that its human-readable lines cover, in drawing units from where
// the symbol starts (its bars run from 0 to its width): from is below 0 and to beyond the width where the
// text is wider than the symbol. The measures give a text's width in drawing units in the line's font.
// Both 0 when nothing is printed as text. Throws BarcodeError when the text cannot be encoded.
struct TextSpan {
    int from = 0;
    int to = 0;
};
TextSpan HumanTextSpan(TrptBarcode &engine, const TextWidthFunction &mainWidth,
                       const TextWidthFunction &supWidth);

} // namespace barcode
