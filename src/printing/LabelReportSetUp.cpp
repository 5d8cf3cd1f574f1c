/*
 * Prepares a report for label printing in one call, handing it in turn to the helpers for
 * datasets, user functions and error log.
 */
#include "printing/LabelReportSetUp.h"

#include "printing/PrintDatasets.h"
#include "printing/ReportErrorLog.h"
#include "printing/ReportUserFunctions.h"

namespace printing
{

void SetUpLabelReport(report::Report &report, db::MemTable &printData1, db::MemTable &printData2)
{
    AttachPrintDatasets(report, printData1, printData2);
    RegisterReportUserFunctions(report);
    ConnectReportErrorLog(report);
}

} // namespace printing
