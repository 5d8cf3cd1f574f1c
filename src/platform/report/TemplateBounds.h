#pragma once

#include <QByteArray>
#include <QString>

// The limits of TemplateLimits.h applied to a loaded template and to its saved form.
namespace report
{

class Report;
struct XmlNode;

// Throws TemplateError when the report has more pages than it may, a page more objects, the pages more text
// or picture pixels, a text is too long, or the saved form (written, and its barcodes as written) would be
// over the file limits.
void CheckTemplateBounds(const Report &report, const QByteArray &written);
// Throws TemplateError when a template has more pages than it may.
void CheckPageCount(qsizetype pages);
// Throws TemplateError when a page of the given name holds more objects than a page may.
void CheckPageObjects(const QString &pageName, qsizetype objects);
// Throws TemplateError when the elements under root hold more barcodes, or more characters in them, than a
// template may. Counted on a file's elements before any object is made, as the barcodes cost as they load.
void CheckTemplateSymbols(const XmlNode &root);
// Throws TemplateError when the pictures under root, as their headers give their sizes, hold more pixels than
// a template may. Counted before any picture is decoded.
void CheckTemplatePictures(const XmlNode &root);

} // namespace report
