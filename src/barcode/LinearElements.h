#pragma once

#include "barcode/LinearTypes.h"

#include <array>
#include <string_view>

namespace barcode
{

// Element alphabet of a pattern string, one character per element, drawn left to right:
//   "0".."3" space of width class 0..3       "5".."8" full-height bar of width class 0..3
//   "A".."D" half bar (lower two fifths)     "F" tracker (middle third), "G" ascender (upper two
//   thirds), "H" descender (lower two thirds), all of width class 0.
enum class ElementKind { Space, Bar, HalfBar, Tracker, Ascender, Descender };

struct Element {
    int width;
    ElementKind kind;
};

// Widths of the width classes 0 to 3 in drawing units; class 0 is the narrow element.
using TModules = std::array<int, 4>;

// Ratio limits by symbology: matrix 2 of 5 keeps 2.25..3.0, the other narrow/wide symbologies
// 2.0..3.0; the rest take the ratio as given.
double ClampRatio(TrptBarcodeType type, double ratio);

// Width classes for a symbology, module width and (clamped) ratio. Symbologies whose patterns are
// built from exact widths of 1 to 4 modules (Code 128, Code 93, EAN/UPC) keep 1, 2, 3 and 4 modules
// whatever the ratio.
TModules MakeModules(TrptBarcodeType type, int modul, double ratio);

// The element of one pattern character; throws BarcodeError("TrptBarcode: internal Error") for a
// character outside the alphabet.
Element ElementWidth(char element, const TModules &modules);

// 2 + the sum of the element widths (one free unit at each end).
int PatternWidth(std::string_view pattern, const TModules &modules);

// Turns a string of module widths (bar first, alternating) into elements of classes 0 to 3.
std::string WidthsToElements(std::string_view widths);

} // namespace barcode
