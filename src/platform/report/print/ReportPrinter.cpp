#include "platform/report/print/ReportPrinter.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace report
{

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
    printer.setFullPage(true);
    printer.setCopyCount(std::max(1, report.printOptions.copies));
    printer.setDocName(QStringLiteral("标签"));
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int first = range ? printer.fromPage() - 1 : 0;
    const int last = range && printer.toPage() > 0 ? printer.toPage() - 1 : report.Prepared().PageCount() - 1;
    return RunStoppingOnReadFailure(report, {}, [&](const ExportProgress &pageDone) {
        return PaintPages(printer, report, first, last, pageDone);
    });
}

} // namespace report
