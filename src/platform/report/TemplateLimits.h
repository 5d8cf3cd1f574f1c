#pragma once

#include <QtGlobal>

// What a label template may hold. Together the limits keep loading, drawing a label, exporting it to PDF,
// printing and saving within a few seconds and a few hundred MB on any file the loader accepts; a file over
// one of them is refused at load as a damaged template. The saved form of a loaded template is held to the
// file limits as well, so that whatever loads can be saved and loaded again.
namespace report
{

// The file: bytes, elements, nesting and attributes. The XML reader compares each attribute of an element
// with every one before it, so attributes are counted before it reads them.
inline constexpr qint64 MaxTemplateBytes = 64 * 1024 * 1024;
inline constexpr qsizetype MaxXmlElements = 200000;
inline constexpr int MaxXmlDepth = 64;
inline constexpr qsizetype MaxAttributesPerElement = 128;
inline constexpr qsizetype MaxXmlAttributes = 1 << 20;
// One attribute value: an object applies its attributes as it loads, before the limits on texts below are
// checked. Room for a text at its limit written with character references.
inline constexpr qsizetype MaxAttributeBytes = 256 * 1024;

// What one page draws for every label: its bands and objects (barcode parts included) and the characters of
// their texts (names included). A label of 60 x 40 mm holds a few dozen objects and a few hundred characters.
inline constexpr qsizetype MaxObjectsPerPage = 2000;
inline constexpr qsizetype MaxTextLength = 16384; // one text: a memo, a barcode's data, an expression
inline constexpr qsizetype MaxPageText = 131072;
// Every page of a template is drawn at least once, so the number of pages multiplies what a page costs; a
// shop's template has one page or a few. The texts of all pages are bounded as well, all on one page if need
// be.
inline constexpr qsizetype MaxTemplatePages = 1000;
inline constexpr qsizetype MaxTemplateText = 1 << 20;

// One picture, as its header declares its size, checked before it is decoded: a guard against decompression
// bombs (a few kilobytes that declare billions of pixels), far above any camera's photo (the largest phone
// sensors take 200 megapixels, pixel-shift composites 400). A JPEG is decoded at the pixels its box needs
// (PictureView.h), a line at a time; other formats are decoded at their own size and then scaled.
inline constexpr qint64 MaxPicturePixels = qint64(1) << 29; // 536 870 912, e.g. 32 768 x 16 384
// A JPEG that libjpeg cannot decode a row of blocks at a time (progressive, or one colour per scan) is
// decoded whole before it is scaled: libjpeg holds all its coefficients, two bytes for each sample of each
// component (JpegStructure.h). Bounded at what a colour picture of 8 192 x 8 192 pixels sampled 4:2:0, as
// cameras and web pictures are, holds (192 MB), which takes 4:4:4 and CMYK pictures to fewer pixels. Cameras
// and phones write baseline JPEGs in one scan; the others are pictures saved for the web, far smaller. A
// picture of another format holds its whole image while it is decoded, and the copy Qt converts it into to
// scale it, within the same bound (a PNG of 6 000 x 4 000 with transparency takes it all).
inline constexpr qint64 MaxWholeDecodeBytes = qint64(192) << 20;
// Each scan of such a JPEG passes over all the coefficients of its components, and a scan of nothing but
// end-of-block runs takes a few bytes: 10 000 of them, 400 KB, took 70 s to decode at 4 096 x 4 096 pixels.
// Its scans together may pass over 32 times what the bound above holds, a second or so; encoders' scans pass
// over a picture's coefficients 4 to 6 times.
inline constexpr qint64 MaxWholeDecodeScanBytes = 32 * MaxWholeDecodeBytes;

// The work of decoding a picture, counted from its header and a JPEG's markers before anything is decoded,
// in units of about a nanosecond of the decoders here (measured on Qt 6.4, libjpeg-turbo 2.1, libpng 1.6):
// - a JPEG: each block each of its scans passes over (entropy decoding, the inverse transform), each of its
//   pixels (colour conversion and scaling); arithmetic coding makes an adaptive decision for each
//   coefficient in a scan's band whatever the bytes hold, 2 200 refinement scans of 1 200 x 1 200 pixels in
//   200 KB took 12 s, and restarts its statistics at each restart marker, a microsecond each, so that a
//   frame of 23 170 x 23 170 pixels restarting at every block took 6 s from 529 bytes;
// - another format: each pixel of its own size, decoded, converted and scaled (a PNG of 23 170 x 23 170
//   pixels, 1.6 MB, took 6 s).
inline constexpr qint64 WorkPerJpegBlock = 48;
inline constexpr qint64 WorkPerJpegPixel = 4;
inline constexpr qint64 WorkPerArithmeticCoefficient = 5;
inline constexpr qint64 WorkPerArithmeticRestart = 1000;
inline constexpr qint64 WorkPerRasterPixel = 16;
// One decode of one picture, and all the decodes of a template's pictures together: each picture decoded
// once at each size its boxes draw it at (a QR code's logo counted at its own size). About 2.5 s: a baseline
// JPEG of 16 000 x 16 000 pixels takes half of it, a camera's photo a twentieth.
inline constexpr qint64 MaxDecodeWork = qint64(2500) * 1000 * 1000;
// The images a template's pictures are decoded into and kept for drawing (four bytes a pixel at the size
// their boxes need; a logo at its own), each distinct picture once for each size, with the most any one
// decode holds besides (coefficients, its whole image, libjpeg's scaled image): together within what is left
// of the budget of a reading (300 MB) beside the program itself. One picture in an A4 box at Qt's allocation
// limit (128 MB) fits, with a JPEG decoded whole at its bound beside it.
inline constexpr qint64 MaxTemplatePictureBytes = qint64(256) << 20;

// Barcodes (each part of a composite counts) cost the most: the largest symbols take a few milliseconds to
// encode as they load and to draw for every label. A whole template holds no more of them, all on one page
// if need be (a sheet of 5 x 13 labels with two symbols each takes 130), and no more characters in their
// elements (data and settings; a QR code's settings take about 200 characters, its largest symbol 28 000),
// than below.
inline constexpr qsizetype MaxTemplateSymbols = 500;
inline constexpr qsizetype MaxTemplateSymbolText = 1 << 20;

} // namespace report
