#pragma once
// The label report component as the print engine needs it: the datasets rptDBDataset1 / rptDBDataset2 over
// the two print tables, the report user functions and the report error log. The program entry sets up the
// data module's report with it once the data module exists.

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

// The tables must outlive the report's use of them.
void SetUpLabelReport(report::Report &report, db::MemTable &printData1, db::MemTable &printData2);

} // namespace printing
