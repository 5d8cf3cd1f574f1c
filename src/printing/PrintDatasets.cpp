/*
 * Wraps each of the two print tables in a data source and adds it to the report under the dataset
 * name that DefineDataSort later looks up.
 */
#include "printing/PrintDatasets.h"

#include "platform/report/MemTableDataSource.h"
#include "platform/report/Report.h"
#include "printing/ReportUserFunctions.h"

namespace printing
{

void AttachPrintDatasets(report::Report &report, db::MemTable &printData1, db::MemTable &printData2)
{
    report.AddDataset(std::make_shared<report::Dataset>(
        PrintDataset1, std::make_shared<report::MemTableDataSource>(printData1)));
    report.AddDataset(std::make_shared<report::Dataset>(
        PrintDataset2, std::make_shared<report::MemTableDataSource>(printData2)));
}

} // namespace printing
