/*
 * Shows that a sort command written in a report's start list orders the print table before its
 * bands are laid out. The table is filled unsorted, the report is prepared with one master band,
 * and the placed bands are then replayed to see which row each of them shows.
 */
#include "printing/PrintDatasets.h"

#include "platform/db/MemTable.h"
#include "platform/report/MemoView.h"
#include "platform/report/Report.h"
#include "platform/report/RowScope.h"
#include "printing/ReportUserFunctions.h"

#include <gtest/gtest.h>

namespace
{

// The report component as the data module sets it up: the user functions and the two print tables.
TEST(PrintDatasetsTest, DefineDataSortSortsThePrintTable)
{
    db::MemTable printData1, printData2;
    report::Report report;
    printing::RegisterReportUserFunctions(report);
    printing::AttachPrintDatasets(report, printData1, printData2);
    const std::vector<db::FieldDef> fields = {{QStringLiteral("产品编号"), db::FieldType::String},
                                              {QStringLiteral("打印序号"), db::FieldType::Integer}};
    // The rows are out of order in both columns, so sorting by the code alone could leave A2
    // before A1.
    printData1.SetData(fields, {{QStringLiteral("B"), qint64(1)},
                                {QStringLiteral("A"), qint64(2)},
                                {QStringLiteral("A"), qint64(1)}});

    report::Page *page = report.AddPage();
    report::Band *band = report.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = printing::PrintDataset1;
    band->height = 20;
    auto *memo = report.CreateObject<report::MemoView>(band);
    memo->text = QStringLiteral("[产品编号][打印序号]");
    // The start list runs during PrepareReport. Index 0 picks the first print table; the second
    // must stay unsorted.
    report.startList << QStringLiteral("DefineDataSort(0, '产品编号;打印序号')");
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    EXPECT_EQ(printData1.IndexFieldNames(), QStringLiteral("产品编号;打印序号"));
    EXPECT_TRUE(printData2.IndexFieldNames().isEmpty());

    QStringList printed;
    report::RowScope scope(report);
    const report::PreparedPage firstPage = report.Prepared().Page(0);
    for (const report::PlacedBand &placed : firstPage.bands) {
        // A placed band records its row, not its text, so that row has to be current before the
        // memo is expanded.
        scope.SetRow(placed.dataset, placed.row, placed.line);
        printed << scope.ExpandText(memo->text);
    }
    EXPECT_EQ(printed, (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")}));
}

} // namespace
