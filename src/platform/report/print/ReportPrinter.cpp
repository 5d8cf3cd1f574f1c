#include "platform/report/print/ReportPrinter.h"

#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <map>

namespace report
{

namespace
{

bool Lists(const QList<QPageSize> &sizes, const QPageSize &size)
{
    return std::any_of(sizes.begin(), sizes.end(),
                       [&](const QPageSize &s) { return s.isEquivalentTo(size); });
}

// The layout the queue prints a paper on: the paper as it stands when the driver takes any size or lists
// this one; a listed paper of the turned size, turned a quarter (an A4 page across); otherwise none (an
// invalid layout), for the driver would put the page on a paper of its own choice.
QPageLayout QueueLayout(const QPrinterInfo &queue, const QSizeF &paperMm)
{
    const QPageSize upright(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QList<QPageSize> listed = queue.supportedPageSizes();
    // A queue without a paper list (a raw queue) passes the document on as it is.
    if (listed.isEmpty() || queue.supportsCustomPageSizes() || Lists(listed, upright))
        return QPageLayout(upright, QPageLayout::Portrait, QMarginsF());
    const QPageSize turned(paperMm.transposed(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    if (Lists(listed, turned))
        return QPageLayout(turned, QPageLayout::Landscape, QMarginsF());
    return {};
}

// The queue's layout for the paper of every template page, or the operator's text for the first paper the
// queue does not have.
QString PlanQueuePapers(const Report &report, const QPrinter &printer, PaperPlan &plan)
{
    const QPrinterInfo queue(printer);
    std::map<const Page *, QPageLayout> layouts;
    for (const PreparedSection &section : report.Prepared().Sections()) {
        if (section.page == nullptr || layouts.count(section.page) != 0)
            continue;
        const QPageLayout layout = QueueLayout(queue, section.page->PaperSizeMm());
        if (!layout.isValid())
            return QStringLiteral(
                       "打印机【%1】没有 %2的纸张，标签没有打印。\r\n"
                       "建议：请给这台打印机选用能设置自定义纸张尺寸的驱动，或换用有这种纸张的打印机。")
                .arg(printer.printerName(), PaperText(section.page->PaperSizeMm()));
        layouts.emplace(section.page, layout);
    }
    plan.layoutOf = [layouts = std::move(layouts)](const Page &page) { return layouts.at(&page); };
    // A driver puts every page of a job on the job's one paper.
    plan.documentPerPaper = true;
    return {};
}

} // namespace

QString ChoosePrinterName(const Report &report)
{
    const QString wanted = report.printOptions.printer;
    if (!wanted.isEmpty() && QPrinterInfo::availablePrinterNames().contains(wanted))
        return wanted;
    return QPrinterInfo::defaultPrinterName();
}

QString PrintReport(const Report &report)
{
    if (report.Prepared().IsEmpty())
        return {};
    const QString printerName = ChoosePrinterName(report);
    if (printerName.isEmpty())
        return QStringLiteral("没有可用的打印机");
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    return PrintReport(report, printer);
}

QString PrintReport(const Report &report, QPrinter &printer)
{
    if (report.Prepared().IsEmpty())
        return {};
    // Every page on its template's paper, whatever paper the queue or a print dialog had chosen; a PDF
    // file (the dialog's print to file) takes any paper.
    PaperPlan paper;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QString refused = PlanQueuePapers(report, printer, paper);
        if (!refused.isEmpty())
            return refused;
    }
    printer.setFullPage(true);
    printer.setCopyCount(std::max(1, report.printOptions.copies));
    printer.setDocName(QStringLiteral("标签"));
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int first = range ? printer.fromPage() - 1 : 0;
    const int last = range && printer.toPage() > 0 ? printer.toPage() - 1 : report.Prepared().PageCount() - 1;
    return RunStoppingOnReadFailure(report, {}, [&](const ExportProgress &pageDone) {
        return PaintPages(printer, report, first, last, pageDone, nullptr, paper);
    });
}

} // namespace report
