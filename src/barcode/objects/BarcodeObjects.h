#pragma once

#include <QString>

// Makes the barcode objects known to the report engine (the designer's "Barcode" category, creation by
// class name when a template loads) and the payment presets known to the 2D object. The program calls it
// once at start, before any template is loaded; calling it again changes nothing.
namespace barcode
{

inline const QString BarcodeCategory = QStringLiteral("Barcode");
inline const QString CompositeCaption = QStringLiteral("组合条码");
inline constexpr int InternalPartFlag = 16; // the registration value of the composite's part classes

void RegisterBarcodeObjects();
// Takes everything back out (at shut-down).
void UnregisterBarcodeObjects();

} // namespace barcode
