#pragma once

#include "platform/report/SheetLayout.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// Paints prepared pages: onto any painter (screen, printer), into images and into PDF files.
namespace report
{

class Page;
class Report;
class PdfDrawnText;
class RowScope;
struct PreparedPage;

// The resolution of the PDF files the engine writes. Bars and modules are placed on whole device pixels:
// at 1200 dpi that rounding stays far below what a printer resolves, so symbols keep their proportions.
inline constexpr double PdfResolution = 1200;

// The program's policy for its allocator, set once at its start: freed memory up to 64 MB stays with the
// process. Qt's PDF writer takes and gives back a few hundred kilobytes for every page's zlib stream;
// with glibc's defaults that memory goes back to the system at once and is faulted in again for the next
// page. Measured with report_bench, 10 000 labels to PDF: 0.42 s without, 0.35 s with, the peak at 29 MB
// either way (the same blocks are reused page after page).
void KeepFreedMemoryForPrinting();

// Paints page pageIndex of the report's prepared pages. The painter's device has deviceDpi dots per inch;
// the page's top-left corner lands on the painter's origin. Evaluation failures are drawn in the objects
// and noted in scope. printing: the page goes to a printer or a PDF (PaintPages), not to the screen.
// drawnText, when given, notes the texts drawn (for the text maps of a PDF).
void PaintPage(QPainter &painter, const Report &report, int pageIndex, double deviceDpi, RowScope &scope,
               bool printing = false);
// The same for a page already laid out (from a PageCursor).
void PaintPage(QPainter &painter, const Report &report, const PreparedPage &page, int pageIndex,
               double deviceDpi, RowScope &scope, bool printing = false, PdfDrawnText *drawnText = nullptr);

// The paper of a template page as it stands: its exact size, upright, without margins.
QPageLayout PaperLayout(const Page &page);
// A paper size for the operator, "60×40 毫米".
QString PaperText(const QSizeF &sizeMm);

// How a paged device takes the paper of each template page.
struct PaperPlan {
    // The layout a template page prints on; empty: PaperLayout.
    std::function<QPageLayout(const Page &)> layoutOf;
    // For printer drivers that put every page of a job on the job's one paper: a change of paper, and the
    // last page, end the document on the device and call documentDone, which hands it on as a job of its
    // own (empty text, else why not, which ends the run); the pages of the next paper make a new document.
    // Empty: one document, where a change of paper gives only the next page the new paper.
    std::function<QString()> documentDone;
};

// Paints every prepared page onto a paged device (a PDF writer or a printer), giving each page its own
// paper size. The progress callback hears of every page and may cancel. Empty text on success; a device
// that does not take a page's paper is an error, never a page on another paper.
QString PaintAllPages(QPagedPaintDevice &device, const Report &report, const ExportProgress &progress = {},
                      PdfDrawnText *drawnText = nullptr);
// The same for the prepared pages first to last (0-based, both included), on the papers of the plan.
QString PaintPages(QPagedPaintDevice &device, const Report &report, int first, int last,
                   const ExportProgress &progress = {}, PdfDrawnText *drawnText = nullptr,
                   const PaperPlan &paper = {});

// Runs a print or an export of the prepared pages that stops at the first page whose rows could not be
// read. run paints or writes the pages and calls the progress it is given after each page is painted and
// before it leaves for its file or printer; once Report::ReadFailure is set that progress refuses, and the
// failure is the result. The rows are read anew for the run and let go after it. Empty text on success.
QString RunStoppingOnReadFailure(const Report &report, const ExportProgress &progress,
                                 const std::function<QString(const ExportProgress &)> &run);

// One prepared page as an image at the resolution, white background. A null image for a bad index.
QImage RenderPageImage(const Report &report, int pageIndex, double dpi = 96);

// Writes the prepared pages to a PDF file (fonts embedded, the document information of ReportExport.h),
// through a temporary file and a rename. Empty text on success.
QString ExportToPdf(const Report &report, const QString &path, const ExportProgress &progress = {});

} // namespace report
