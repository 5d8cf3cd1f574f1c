#pragma once

#include "platform/report/PictureHeader.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

// The limits of TemplateLimits.h applied to a loaded template and to its saved form.
namespace report
{

class Picture;
class Report;
struct XmlNode;

// A picture a template draws, at the size it is decoded at for it.
struct PictureUse {
    std::shared_ptr<const Picture> picture;
    QSize size;
};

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
// Why a picture with this header is refused, or empty: more pixels than a picture may have, a format whose
// cost its header cannot tell, a decode that would hold more than MaxWholeDecodeBytes, a JPEG decoded whole
// whose scans pass over more than MaxWholeDecodeScanBytes, or one decode of more work than MaxDecodeWork.
QString PictureOverLimit(const PictureHeader &header);
// Throws TemplateError when a template's pictures, each decoded once for each size it is drawn at, would
// take more work than MaxDecodeWork or more memory than MaxTemplatePictureBytes together.
void CheckTemplatePictures(const std::vector<PictureUse> &uses);

} // namespace report
