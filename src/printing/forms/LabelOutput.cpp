/*
 * Sends prepared label pages to a printer or into a PDF file, turns an error into the operator's
 * text, and hands out the data module's tables that label runs share.
 */
#include "printing/forms/LabelOutput.h"

#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/print/ReportPrinter.h"
#include "startup/DataModule.h"

namespace printing
{

LabelDelivery DeliverPreparedLabels(report::Report &report, const LabelOutput &output)
{
    report.printOptions.showDialog = false;
    report::PrintResult printed;
    switch (output.kind) {
    case LabelOutput::Kind::PdfFile:
        // Without pages no file is written and printed.error stays empty, so the call still
        // succeeds.
        if (!report.Prepared().IsEmpty())
            printed.error = report::ExportReport(report, report::ExportFormat::Pdf, output.target);
        break;
    case LabelOutput::Kind::Printer:
        // An empty target falls through to the print that names no queue; this function does not
        // decide about a preview.
        if (!output.target.isEmpty()) {
            printed = report::PrintReport(report, output.target);
            break;
        }
        [[fallthrough]];
    case LabelOutput::Kind::OperatorSetting:
        printed = report::PrintReport(report);
        break;
    }
    if (!printed.error.isEmpty())
        return {Outcome::Failure(QStringLiteral("打印失败！\r\n") + printed.error), {}};
    return {Outcome::Success(), printed.notice};
}

LabelPrintTables DataModuleLabelTables()
{
    return {Clt_DM1->rptReport1, Clt_DM1->FDM_PrintFile, Clt_DM1->FDM_PrintData1};
}

} // namespace printing
