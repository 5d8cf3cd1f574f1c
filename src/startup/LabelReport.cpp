/*
 * Wires the report to the two print tables, its user functions and its error log; the tables must
 * outlive it.
 */
#include "startup/LabelReport.h"

#include "printing/PrintDatasets.h"
#include "printing/ReportErrorLog.h"
#include "printing/ReportUserFunctions.h"

TLabelReport::TLabelReport(TSharedTables &tables)
{
    printing::AttachPrintDatasets(rptReport1, tables.FDM_PrintData1, tables.FDM_PrintData2);
    printing::RegisterReportUserFunctions(rptReport1);
    printing::ConnectReportErrorLog(rptReport1);
}
