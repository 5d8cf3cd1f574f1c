#pragma once

#include "barcode/LinearBarcode.h"

#include <QImage>

namespace barcode
{

// Renders the engine's symbol onto an image of its own: unitPixels device pixels per drawing unit,
// symbolHeight units across the bars (text band included), turned by the engine's Angle, with margin
// light pixels around it. For previews and for tests that read the symbol back. Throws BarcodeError
// when the text cannot be encoded.
QImage RenderLinearBarcode(TrptBarcode &engine, int unitPixels, int symbolHeight, int margin, bool showText);

} // namespace barcode
