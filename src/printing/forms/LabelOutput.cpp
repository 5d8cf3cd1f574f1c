#include "printing/forms/LabelOutput.h"

#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/print/ReportPrinter.h"
#include "startup/DataModule.h"

#include <QPrinter>

namespace printing
{

Outcome DeliverPreparedLabels(report::Report &report, const LabelOutput &output)
{
    report.printOptions.showDialog = false;
    QString error;
    switch (output.kind) {
    case LabelOutput::Kind::PdfFile:
        error = report.Prepared().IsEmpty()
                    ? QString()
                    : report::ExportReport(report, report::ExportFormat::Pdf, output.target);
        break;
    case LabelOutput::Kind::Printer:
        if (!output.target.isEmpty()) {
            if (report.Prepared().IsEmpty())
                break;
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(output.target);
            if (printer.printerName() != output.target) {
                error = QStringLiteral("找不到打印机：") + output.target;
                break;
            }
            error = report::PrintReport(report, printer);
            break;
        }
        [[fallthrough]];
    case LabelOutput::Kind::OperatorSetting:
        error = report::PrintReport(report);
        break;
    }
    return error.isEmpty() ? Outcome::Success() : Outcome::Failure(QStringLiteral("打印失败！\r\n") + error);
}

LabelPrintTables DataModuleLabelTables()
{
    return {Clt_DM1->rptReport1, Clt_DM1->FDM_PrintFile, Clt_DM1->FDM_PrintData1};
}

} // namespace printing
