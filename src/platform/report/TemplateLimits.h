#pragma once

#include <QtGlobal>

// What a label template may hold. Together the limits keep loading, drawing a label, exporting it to PDF,
// printing and saving within a few seconds and a few hundred MB on any file the loader accepts, pictures
// near their bound aside (MaxPicturePixels); a file over one of them is refused at load as a damaged
// template. The saved form of a loaded template is held to the file limits as well, so that whatever loads
// can be saved and loaded again.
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
// sensors take 200 megapixels, pixel-shift composites 400). A picture is decoded at the pixels its box needs
// (PictureView.h), a line at a time, so its own size costs mostly the time of decoding it: at 268
// megapixels 0.2 s for a baseline JPEG, 3 s for a PNG. Only this bound is on pictures: a template's
// pictures together are bounded by the file's size.
inline constexpr qint64 MaxPicturePixels = qint64(1) << 29; // 536 870 912, e.g. 32 768 x 16 384
// A JPEG that libjpeg cannot decode a row of blocks at a time (progressive, or one colour per scan) is
// decoded whole before it is scaled: libjpeg holds all its coefficients, two bytes for each sample of each
// component (JpegStructure.h). Bounded at what a colour picture of 8 192 x 8 192 pixels sampled 4:2:0, as
// cameras and web pictures are, holds (192 MB), which takes 4:4:4 and CMYK pictures to fewer pixels. Cameras
// and phones write baseline JPEGs in one scan; the others are pictures saved for the web, far smaller.
inline constexpr qint64 MaxWholeDecodeBytes = qint64(192) << 20;
// Each scan of such a JPEG passes over all the coefficients of its components, and a scan of nothing but
// end-of-block runs takes a few bytes: 10 000 of them, 400 KB, took 70 s to decode at 4 096 x 4 096 pixels.
// Its scans together may pass over 32 times what the bound above holds, a second or so; encoders' scans pass
// over a picture's coefficients 4 to 6 times.
inline constexpr qint64 MaxWholeDecodeScanBytes = 32 * MaxWholeDecodeBytes;

// Barcodes (each part of a composite counts) cost the most: the largest symbols take a few milliseconds to
// encode as they load and to draw for every label. A whole template holds no more of them, all on one page
// if need be (a sheet of 5 x 13 labels with two symbols each takes 130), and no more characters in their
// elements (data and settings; a QR code's settings take about 200 characters, its largest symbol 28 000),
// than below.
inline constexpr qsizetype MaxTemplateSymbols = 500;
inline constexpr qsizetype MaxTemplateSymbolText = 1 << 20;

} // namespace report
