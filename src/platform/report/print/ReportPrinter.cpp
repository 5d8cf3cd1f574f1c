#include "platform/report/print/ReportPrinter.h"

#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/print/CupsQueue.h"

#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace report
{

namespace
{

// Where Qt's CUPS support keeps the CUPS options a print dialog sets on a printer (its job options and
// the driver's own), name and value in turn.
constexpr auto CupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The queue's own paper of that size (with the driver's name for it), or an invalid one.
QPageSize ListedPaper(const QList<QPageSize> &listed, const QPageSize &size)
{
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const QPageSize &paper) { return paper.isEquivalentTo(size); });
    return found == listed.end() ? QPageSize() : *found;
}

// The layout the queue prints a paper on: a paper it lists as it stands; any paper when the driver takes
// any size; a listed paper of the turned size, turned a quarter (an A4 page across); otherwise none (an
// invalid layout), for the driver would put the page on a paper of its own choice.
QPageLayout QueueLayout(const QPrinterInfo &queue, const QSizeF &paperMm)
{
    const QPageSize upright(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QList<QPageSize> listed = queue.supportedPageSizes();
    if (const QPageSize paper = ListedPaper(listed, upright); paper.isValid())
        return QPageLayout(paper, QPageLayout::Portrait, QMarginsF());
    // A queue without a paper list (a raw queue) passes the document on as it is.
    if (listed.isEmpty() || queue.supportsCustomPageSizes())
        return QPageLayout(upright, QPageLayout::Portrait, QMarginsF());
    const QPageSize turned(paperMm.transposed(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    if (const QPageSize paper = ListedPaper(listed, turned); paper.isValid())
        return QPageLayout(paper, QPageLayout::Landscape, QMarginsF());
    return {};
}

// The queue's layout for the paper of every template page, or the operator's text for the first paper the
// queue does not have.
QString PlanQueuePapers(const Report &report, const QString &queueName, PaperPlan &plan)
{
    const QPrinterInfo queue = QPrinterInfo::printerInfo(queueName);
    std::map<const Page *, QPageLayout> layouts;
    for (const PreparedSection &section : report.Prepared().Sections()) {
        if (section.page == nullptr || layouts.count(section.page) != 0)
            continue;
        const QPageLayout layout = QueueLayout(queue, section.page->PaperSizeMm());
        if (!layout.isValid())
            return QStringLiteral(
                       "打印机【%1】没有 %2的纸张，标签没有打印。\r\n"
                       "建议：请给这台打印机选用能设置自定义纸张尺寸的驱动，或换用有这种纸张的打印机。")
                .arg(queueName, PaperText(section.page->PaperSizeMm()));
        layouts.emplace(section.page, layout);
    }
    plan.layoutOf = [layouts = std::move(layouts)](const Page &page) { return layouts.at(&page); };
    return {};
}

// The options of a job of one paper: the paper, copies, sides and orientation the printer was set to, as
// Qt's CUPS support sends them, and the options a print dialog set.
CupsOptions JobOptions(QPrinter &printer, const QPageLayout &paper)
{
    CupsOptions options{{"media", paper.pageSize().key().toUtf8()}};
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            options.emplace_back("Collate", "True");
    }
    const bool portrait = paper.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait)
        options.emplace_back("orientation-requested", "4"); // landscape
    const QStringList dialogOptions = printer.printEngine()->property(CupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < dialogOptions.size(); i += 2)
        options.emplace_back(dialogOptions[i].toUtf8(), dialogOptions[i + 1].toUtf8());
    return options;
}

// Paints the pages as PDF documents, one for each paper, and hands each to the queue as a job of its own
// as soon as it is whole: the print stops at the first job the queue does not take.
PrintResult PrintToQueue(const Report &report, const QString &queue, QPrinter &printer, int first, int last)
{
    PaperPlan paper;
    if (const QString refused = PlanQueuePapers(report, queue, paper); !refused.isEmpty())
        return {refused, {}};
    const QTemporaryDir folder;
    if (!folder.isValid())
        return {QStringLiteral("无法建立打印文件：") + folder.errorString(), {}};
    const QString document = folder.filePath(QStringLiteral("labels.pdf"));
    QPdfWriter writer(document);
    writer.setResolution(printer.resolution());
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    // CUPS takes the queue's own name, without an instance of saved options.
    const QString queueName = queue.section(QLatin1Char('/'), 0, 0);
    int taken = 0; // jobs of earlier papers the queue took
    paper.documentDone = [&] {
        const JobSubmission job =
            SubmitPdfJob(queueName, printer.docName(), document, JobOptions(printer, writer.pageLayout()));
        taken += job.jobId > 0 ? 1 : 0;
        return job.refusal;
    };
    const QString error = RunStoppingOnReadFailure(report, {}, [&](const ExportProgress &pageDone) {
        return PaintPages(writer, report, first, last, pageDone, nullptr, paper);
    });
    // The print counts as failed, but what the queue took prints: the operator must know.
    if (!error.isEmpty() && taken > 0)
        return {error + QStringLiteral(
                            "\r\n此前已有 %1 个其他纸张的打印任务送到打印机【%2】，这些标签会打印出来。")
                            .arg(taken)
                            .arg(queueName),
                {}};
    if (!error.isEmpty())
        return {error, {}};
    if (!QueuePaused(queueName))
        return {};
    return {{},
            QStringLiteral("标签已送到打印机【%1】，但这台打印机已暂停：标签在它的打印队列中等候，"
                           "打印机恢复后才会打印出来。")
                .arg(queueName)};
}

} // namespace

QString ChoosePrinterName(const Report &report)
{
    const QString wanted = report.printOptions.printer;
    if (!wanted.isEmpty() && QPrinterInfo::availablePrinterNames().contains(wanted))
        return wanted;
    const QString fallback = QPrinterInfo::defaultPrinterName();
    return fallback.isEmpty() ? wanted : fallback;
}

PrintResult PrintReport(const Report &report)
{
    if (report.Prepared().IsEmpty())
        return {};
    const QString printerName = ChoosePrinterName(report);
    if (printerName.isEmpty())
        return {QStringLiteral("没有可用的打印机"), {}};
    return PrintReport(report, printerName);
}

PrintResult PrintReport(const Report &report, const QString &queue)
{
    if (report.Prepared().IsEmpty())
        return {};
    // The printer carries the queue's defaults (sides) when the print system knows the queue; the job
    // goes to the queue named in any case, and a queue that is gone says so.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    printer.setCopyCount(std::max(1, report.printOptions.copies));
    printer.setDocName(QStringLiteral("标签"));
    return PrintToQueue(report, queue, printer, 0, report.Prepared().PageCount() - 1);
}

PrintResult PrintReport(const Report &report, QPrinter &printer)
{
    if (report.Prepared().IsEmpty())
        return {};
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("标签"));
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int first = range ? printer.fromPage() - 1 : 0;
    const int last = range && printer.toPage() > 0 ? printer.toPage() - 1 : report.Prepared().PageCount() - 1;
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return PrintToQueue(report, printer.printerName(), printer, first, last);
    // A PDF file (the dialog's print to file) takes every page on its template's paper.
    return {RunStoppingOnReadFailure(report, {},
                                     [&](const ExportProgress &pageDone) {
                                         return PaintPages(printer, report, first, last, pageDone);
                                     }),
            {}};
}

} // namespace report
