#pragma once

#include "platform/report/PictureHeader.h"

#include <QByteArray>
#include <QString>

// The limits of TemplateLimits.h applied to a loaded template and to its saved form.
namespace report
{

class Report;
struct XmlNode;

// Throws TemplateError when the report has more pages than it may, a page more objects, the pages more text,
// a text is too long, or the saved form (written, a file of fileBytes, and its barcodes as written) would be
// over the file limits.
void CheckTemplateBounds(const Report &report, const QByteArray &written, qint64 fileBytes);
// Throws TemplateError when a template has more pages than it may.
void CheckPageCount(qsizetype pages);
// Throws TemplateError when a page of the given name holds more objects than a page may.
void CheckPageObjects(const QString &pageName, qsizetype objects);
// Throws TemplateError when the elements under root hold more barcodes, or more characters in them, than a
// template may. Counted on a file's elements before any object is made, as the barcodes cost as they load.
void CheckTemplateSymbols(const XmlNode &root);
// Why a picture with this header is refused (more pixels than a picture may have, or a JPEG decoded whole
// that would hold more than MaxWholeDecodeBytes or pass over more than MaxWholeDecodeScanBytes), or empty.
QString PictureOverLimit(const PictureHeader &header);

} // namespace report
