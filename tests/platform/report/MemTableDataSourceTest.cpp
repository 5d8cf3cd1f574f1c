/*
 * Reads a MemTable through a report's dataset and shows that the source works on the table itself:
 * data set later in the table appears in the dataset, and an order set on the source appears in
 * the table. The one test takes the table from closed, through fields without rows, to three rows
 * that are sorted and expanded into text.
 */
#include "platform/report/MemTableDataSource.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "platform/report/RowScope.h"

#include <gtest/gtest.h>

namespace
{

// The print table as the data module holds it, read through rptDBDataset1.
TEST(MemTableDataSourceTest, PrintTableFeedsTheDataset)
{
    // Declared first, so that it outlives the source and the report that read it.
    db::MemTable printData;
    auto source = std::make_shared<report::MemTableDataSource>(printData);
    report::Report report;
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), source));
    const report::Dataset *dataset = report.FindDataset(QStringLiteral("rptDBDataset1"));
    EXPECT_TRUE(dataset->FieldNames().isEmpty()); // closed: no fields, no rows
    EXPECT_EQ(dataset->RowCount(), 0);

    const std::vector<db::FieldDef> fields = {{QStringLiteral("产品编号"), db::FieldType::String},
                                              {QStringLiteral("销售价"), db::FieldType::Float}};
    printData.SetData(fields, {});
    EXPECT_EQ(dataset->FieldNames(), (QStringList{QStringLiteral("产品编号"), QStringLiteral("销售价")}));
    EXPECT_EQ(dataset->RowCount(), 0); // the designer's field list with no rows

    printData.SetData(
        fields, {{QStringLiteral("B"), 2.5}, {QStringLiteral("A"), 10.0}, {QStringLiteral("C"), QVariant()}});
    source->SetIndexFieldNames(QStringLiteral("产品编号:D"));
    EXPECT_EQ(printData.IndexFieldNames(), QStringLiteral("产品编号:D"));
    report::RowScope scope(report);
    QStringList printed;
    for (int row = 0; row < dataset->RowCount(); ++row) {
        // Rows count from 0, the third argument from 1.
        scope.SetRow(dataset, row, row + 1);
        printed << scope.ExpandText(QStringLiteral("[产品编号]=[<rptDBDataset1.\"销售价\"> * 2]"));
    }
    // The codes run C, B, A in descending order. The null price of C counts as 0 in the product,
    // and 2.5 * 2 prints as 5 without decimals.
    EXPECT_EQ(printed, (QStringList{QStringLiteral("C=0"), QStringLiteral("B=5"), QStringLiteral("A=20")}));
    EXPECT_THROW(source->SetIndexFieldNames(QStringLiteral("没有")), std::invalid_argument);
    EXPECT_TRUE(source->Value(99, 0).isNull());
}

} // namespace
