#pragma once

namespace db
{
class MemTable;
}
namespace report
{
class Report;
}

namespace printing
{

// Gives the report the datasets rptDBDataset1 and rptDBDataset2 over the two print tables (the data
// module's FDM_PrintData1 and FDM_PrintData2). The tables must outlive the report's use of them.
void AttachPrintDatasets(report::Report &report, db::MemTable &printData1, db::MemTable &printData2);

} // namespace printing
