#pragma once

#include "platform/report/Report.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

// Reports of one label a page for tests of label objects, photos for their pictures, and reading printed PDFs
// back as images.
namespace testsupport
{

// Gives the report a page that is one label of widthMm x heightMm without margins, whose master band runs
// over dataset rptDBDataset1 with the fields and rows given. Returns the band to put objects on.
report::Band *MakeSingleLabelReport(report::Report &report, double widthMm, double heightMm,
                                    const QStringList &fields, const std::vector<QVariantList> &rows);

// A camera's photo of one colour as Qt writes it: a JPEG of width x height pixels.
QByteArray PhotoJpeg(int width, int height, const QColor &color);

// The pages of a PDF file rendered by pdftoppm at the resolution; empty when the tool fails.
std::vector<QImage> PdfPageImages(const QString &pdf, int dpi);

// The paper of each page of a PDF file in whole points (1/72 inch), as pdfinfo reads it, turned as the
// page shows; empty when the tool fails.
std::vector<QSize> PdfPageSizes(const QString &pdf);

} // namespace testsupport
