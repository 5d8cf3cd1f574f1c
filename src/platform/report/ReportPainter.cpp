/*
 * Draws prepared pages onto a painter, a paged device, an image or a PDF file, all through the
 * same PaintPage. PaintPages drives a device: it sets the paper, opens a page, paints it and asks
 * the progress callback, in that order for each page. A single RowScope serves the whole run;
 * PaintPage points it at the right page and row before objects are drawn, since their expressions
 * read from it. RunStoppingOnReadFailure wraps such runs so that unreadable rows end them.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/PdfDrawnText.h"
#include "platform/report/PdfTextMap.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/RowScope.h"
#include "platform/sheet/FileMode.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#include <malloc.h>

namespace report
{

namespace
{

void DrawChildren(const ReportComponent &parent, const QRectF &parentRect, DrawContext &context)
{
    for (const auto &child : parent.Children()) {
        // Containers are skipped and not descended into; PaintPage draws the children of each
        // placed band with a call of its own.
        if (!child->visible || child->IsContainer())
            continue;
        context.parentRect = parentRect;
        // Saving and restoring around each object keeps its pen, clip or transform from reaching
        // the next one.
        context.painter.save();
        child->Draw(context);
        context.painter.restore();
    }
}

QByteArray PdfXmpMetadata()
{
    // The texts go into XML, where a bare ampersand or angle bracket would make the packet
    // ill-formed.
    const auto escaped = [](const QString &text) { return text.toHtmlEscaped().toUtf8(); };
    return QByteArrayLiteral(
               "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
               "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
               "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
               " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
               "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">") +
           escaped(PdfTitle) +
           QByteArrayLiteral("</rdf:li></rdf:Alt></dc:title>\n<dc:creator><rdf:Seq><rdf:li>") +
           escaped(PdfAuthor) +
           QByteArrayLiteral(
               "</rdf:li></rdf:Seq></dc:creator>\n<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">") +
           escaped(PdfSubject) + QByteArrayLiteral("</rdf:li></rdf:Alt></dc:description>\n<pdf:Producer>") +
           escaped(PdfProducer) + QByteArrayLiteral("</pdf:Producer>\n<xmp:CreatorTool>") +
           escaped(PdfCreator) +
           QByteArrayLiteral("</xmp:CreatorTool>\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n"
                             "<?xpacket end=\"w\"?>");
}

// Gives the device the paper of the pages that follow. Size, orientation and margins one at a time: a
// printer refuses a whole layout whose margins lie within its unprintable border, even for a print that
// covers the full page. False when the device keeps another paper.
bool TakePaper(QPagedPaintDevice &device, const QPageLayout &layout)
{
    // The first refusal ends the chain, so the device may be left with the new size but the old
    // orientation or margins. Callers end the run on false.
    return device.setPageSize(layout.pageSize()) && device.setPageOrientation(layout.orientation()) &&
           device.setPageMargins(layout.margins(), layout.units());
}

QString PaperRefused(const QPageLayout &layout)
{
    return QStringLiteral("设备不接受 %1的纸张")
        .arg(PaperText(layout.fullRect(QPageLayout::Millimeter).size()));
}

} // namespace

QPageLayout PaperLayout(const Page &page)
{
    // ExactMatch keeps a size half a millimetre off A4 from being taken for A4. Portrait leaves
    // width and height unswapped, so a 60×40 label stays wider than high.
    return QPageLayout(QPageSize(page.PaperSizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

QString PaperText(const QSizeF &sizeMm)
{
    return QStringLiteral("%1×%2 毫米")
        .arg(QString::number(sizeMm.width()), QString::number(sizeMm.height()));
}

void PaintPage(QPainter &painter, const Report &report, int pageIndex, double deviceDpi, RowScope &scope,
               bool printing)
{
    const PreparedPage page = report.Prepared().Page(pageIndex);
    // An index that yields no page paints nothing.
    if (page.page)
        PaintPage(painter, report, page, pageIndex, deviceDpi, scope, printing);
}

void PaintPage(QPainter &painter, const Report &report, const PreparedPage &page, int pageIndex,
               double deviceDpi, RowScope &scope, bool printing, PdfDrawnText *drawnText)
{
    painter.save();
    // Objects are drawn in report units; on a device with twice UnitsPerInch dots per inch, one
    // unit covers two pixels.
    const double scale = deviceDpi / UnitsPerInch;
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The index counts from 0 and the page number from 1, so index 0 is shown as page 1.
    scope.SetPage(pageIndex + 1, report.Prepared().PageCount());
    DrawContext context{painter, scope, QRectF(), deviceDpi};
    context.printing = printing;
    context.drawnText = drawnText;

    // Objects placed directly on the page read its first row; with firstRow 4 the line number is
    // 5.
    scope.SetRow(page.dataset, page.firstRow, page.firstRow + 1);
    DrawChildren(*page.page, page.page->PrintableRect(), context);
    for (const PlacedBand &placed : page.bands) {
        // The scope still holds the row of the band before, so a band without a dataset must be
        // set back to the page's first row.
        if (placed.dataset)
            scope.SetRow(placed.dataset, placed.row, placed.line);
        else
            scope.SetRow(page.dataset, page.firstRow, page.firstRow + 1);
        DrawChildren(*placed.band, placed.rect, context);
    }
    // Undoes the scaling; PaintPages reuses the painter, and the factors would otherwise multiply
    // from page to page.
    painter.restore();
}

QString PaintAllPages(QPagedPaintDevice &device, const Report &report, const ExportProgress &progress,
                      PdfDrawnText *drawnText)
{
    return PaintPages(device, report, 0, report.Prepared().PageCount() - 1, progress, drawnText);
}

QString PaintPages(QPagedPaintDevice &device, const Report &report, int first, int last,
                   const ExportProgress &progress, PdfDrawnText *drawnText, const PaperPlan &paper)
{
    const PreparedReport &prepared = report.Prepared();
    // The range is cut to the pages there are: -2 to 99 of 3 pages becomes 0 to 2. An empty range
    // succeeds without touching the device or calling documentDone.
    first = std::max(0, first);
    last = std::min(last, prepared.PageCount() - 1);
    if (first > last)
        return {};
    const auto layoutOf = [&paper](const Page &page) {
        return paper.layoutOf ? paper.layoutOf(page) : PaperLayout(page);
    };
    // One page laid out at a time: the run holds what the page being painted needs, whatever its length.
    PageCursor cursor = prepared.CursorAt(first);
    PreparedPage page;
    cursor.Next(page);
    QPageLayout layout = layoutOf(*page.page);
    // The paper has to be set before begin, which opens the first page with the layout the device
    // then has.
    if (!TakePaper(device, layout))
        return PaperRefused(layout);
    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("无法开始绘制");
    RowScope scope(report);
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            const Page *previous = page.page;
            cursor.Next(page);
            // Consecutive pages of the same template page reuse the layout, sparing a call to
            // layoutOf.
            const QPageLayout next = page.page == previous ? layout : layoutOf(*page.page);
            // Layouts are compared rather than template pages, so two templates of equal paper do
            // not count as a change.
            const bool newPaper = !next.isEquivalentTo(layout);
            layout = next;
            if (newPaper && paper.documentDone) {
                // The painter must end first, so that documentDone gets a finished document. The
                // begin below opens the new document's first page, hence no newPage on this path.
                if (!painter.end())
                    return QStringLiteral("绘制失败");
                if (const QString notHandedOn = paper.documentDone(); !notHandedOn.isEmpty())
                    return notHandedOn;
                if (!TakePaper(device, layout))
                    return PaperRefused(layout);
                if (!painter.begin(&device))
                    return QStringLiteral("无法开始绘制");
            } else {
                // Within one document the new paper must be taken before newPage, which uses the
                // current layout.
                if (newPaper && !TakePaper(device, layout)) {
                    painter.end();
                    return PaperRefused(layout);
                }
                if (!device.newPage()) {
                    painter.end();
                    return QStringLiteral("无法开始新页");
                }
            }
        }
        // The shared scope keeps parsed texts and found fields from page to page.
        PaintPage(painter, report, page, i, device.logicalDpiY(), scope, true, drawnText);
        // Progress counts within the range: pages 2 to 4 report 1 of 3, 2 of 3 and 3 of 3.
        if (progress && !progress(i - first + 1, last - first + 1)) {
            painter.end();
            return ExportCancelled;
        }
    }
    if (!painter.end())
        return QStringLiteral("绘制失败");
    // Hands on the last document, or the only one if the paper never changed; its text becomes the
    // result.
    return paper.documentDone ? paper.documentDone() : QString();
}

QString RunStoppingOnReadFailure(const Report &report, const ExportProgress &progress,
                                 const std::function<QString(const ExportProgress &)> &run)
{
    report.ReleaseReading(); // the run reads its rows anew
    // Lives until the function returns, so the failure text is copied below before the rows are
    // let go.
    const ReadingReleaser releaser(report);
    const QString error = run([&](int done, int total) {
        // After a read failure the caller's callback is no longer asked; without a callback the
        // run still stops on one.
        return report.ReadFailure().isEmpty() && (!progress || progress(done, total));
    });
    // Labels without their data are no print, whatever the run made of its stop.
    const QString failure = report.ReadFailure();
    // A run stopped by a read failure usually returns the cancelled text; the failure replaces it,
    // so the user does not see a cancellation nobody asked for.
    return failure.isEmpty() ? error : failure;
}

void KeepFreedMemoryForPrinting()
{
    static std::once_flag once;
    // Later calls change nothing, whichever thread makes them.
    std::call_once(once, [] {
        constexpr int keep = 64 * 1024 * 1024;
        mallopt(M_TRIM_THRESHOLD, keep);
        mallopt(M_MMAP_THRESHOLD, keep);
    });
}

QImage RenderPageImage(const Report &report, int pageIndex, double dpi)
{
    const PreparedPage prepared = report.Prepared().Page(pageIndex);
    if (!prepared.page || dpi <= 0)
        return {};
    const Page &page = *prepared.page;
    // Rounded up so that a partial pixel at the edge is kept: 60×40 mm at 300 dpi is 708.7 by
    // 472.4, giving 709 by 473 pixels.
    const QSize size(static_cast<int>(std::ceil(page.paperWidth / MmPerInch * dpi)),
                     static_cast<int>(std::ceil(page.paperHeight / MmPerInch * dpi)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Stores the resolution in the image so that its physical size can be recovered; 300 dpi gives
    // 11811 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds uninitialised pixels, so it must be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    RowScope scope(report);
    PaintPage(painter, report, prepared, pageIndex, dpi, scope);
    return image;
}

QString ExportToPdf(const Report &report, const QString &path, const ExportProgress &progress)
{
    // Written beside the target and renamed over it once whole, as QSaveFile does; read back in between
    // to mend the text maps.
    QTemporaryFile file(
        QFileInfo(path).absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(path).fileName())));
    // Opening creates the file in the target's own folder, which keeps the later rename within one
    // file system. Every return before setAutoRemove(false) deletes it.
    if (!file.open())
        return QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
    QString error;
    PdfDrawnText drawnText;
    {
        // The inner block destroys the writer before the file is read back and mended.
        QPdfWriter writer(&file);
        // PaintPages takes its scale from the device's dpi, so the resolution must be set before
        // painting starts.
        writer.setResolution(static_cast<int>(PdfResolution));
        // Qt writes the title and the creator into the document information; author, subject and producer
        // reach the file through its XMP metadata.
        writer.setCreator(PdfCreator);
        writer.setTitle(PdfTitle);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setDocumentXmpMetadata(PdfXmpMetadata());
        if (report.Prepared().IsEmpty()) {
            // A PDF needs a page; an empty report gives one blank page of A4.
            QPainter painter(&writer);
        } else {
            error = PaintAllPages(writer, report, progress, &drawnText);
        }
    }
    if (!error.isEmpty())
        return error;
    std::error_code renameError;
    // All of this happens before the rename, so the target is not replaced until the content is
    // flushed. The rename carries permissions along, and QTemporaryFile creates its file for the
    // owner only.
    if (!MendPdfTextMaps(file, drawnText) || !file.flush() ||
        !file.setPermissions(sheet::ExportPermissions(path)))
        return QStringLiteral("无法保存文件 %1：%2").arg(path, file.errorString());
    // Replaces an existing target in one step; with the error code argument a failure is reported,
    // not thrown.
    std::filesystem::rename(file.fileName().toStdString(), path.toStdString(), renameError);
    if (renameError)
        return QStringLiteral("无法保存文件 %1：%2").arg(path, QString::fromStdString(renameError.message()));
    // The file now lives under the target's name, so the temporary name must no longer be cleaned
    // up.
    file.setAutoRemove(false);
    return {};
}

} // namespace report
