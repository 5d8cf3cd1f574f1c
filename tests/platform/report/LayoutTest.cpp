/*
 * Checks where a prepared report places its bands, by counts and coordinates, without painting
 * anything. A layout test builds a report, attaches rows under the dataset name its band carries,
 * calls PrepareReport and reads the pages back through Prepared(). Some tests change the same
 * report and prepare it again, so their later steps depend on the state left by the earlier ones.
 * Further tests cover the row order of a table source, the memory a long run holds, and whether
 * pages read in turn agree with pages picked by number.
 */
#include "LabelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <malloc.h>

namespace
{

using reporttest::MakeLabelSheet;
using reporttest::MakeProducts;

// Rows made up when they are read: a dataset of any length that holds nothing itself.
class NumberedRows : public report::DataSource
{
  public:
    explicit NumberedRows(int rows) : rows_(rows) {}
    QStringList FieldNames() const override { return {QStringLiteral("产品编号")}; }
    int RowCount() const override { return rows_; }
    // The value is the row number whatever the column, so a longer dataset costs no memory and the
    // heap figures show what the report holds, not its data.
    QVariant Value(int row, int) const override { return row; }
    void SetIndexFieldNames(const QString &) override {}
    QString IndexFieldNames() const override { return {}; }

  private:
    int rows_;
};

long long HeapInUse()
{
    // glibc counts large blocks that it maps separately in hblkhd and not in uordblks; without the
    // sum a big array could grow unseen.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

void AddProducts(report::Report &report, int rows)
{
    // A dataset added under a name already in use takes the place of the old one: tests below go
    // from 10 rows to 40 and from 0 to 21 on the same report.
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), MakeProducts(rows)));
}

TEST(LayoutTest, LabelsFillTheSheetAcrossThenDownWithPageBreaks)
{
    report::Report report;
    MakeLabelSheet(report);
    AddProducts(report, 50);
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    const report::PreparedReport &prepared = report.Prepared();
    ASSERT_EQ(prepared.PageCount(), 3);
    EXPECT_EQ(prepared.LabelCount(), 50);
    EXPECT_EQ(prepared.Page(0).bands.size(), 21u);
    EXPECT_EQ(prepared.Page(1).bands.size(), 21u);
    EXPECT_EQ(prepared.Page(2).bands.size(), 8u);
    const double cellWidth = report::MmToUnits(60), cellHeight = report::MmToUnits(40);
    for (int p = 0; p < prepared.PageCount(); ++p) {
        const report::PreparedPage page = prepared.Page(p);
        for (size_t i = 0; i < page.bands.size(); ++i) {
            const report::PlacedBand &placed = page.bands[i];
            // Band 4 on page 1, both counted from 0, must be row 1 * 21 + 4 = 25, in the second
            // column and second line: left 15 + 60 mm, top 8.5 + 40 mm. The division i / 3 is done
            // on integers, so it gives the line before the cast.
            EXPECT_EQ(placed.row, static_cast<int>(p * 21 + i));
            EXPECT_NEAR(placed.rect.left(), report::MmToUnits(15) + (i % 3) * cellWidth, 1e-9);
            EXPECT_NEAR(placed.rect.top(), report::MmToUnits(8.5) + static_cast<double>(i / 3) * cellHeight,
                        1e-9);
            EXPECT_NEAR(placed.rect.width(), cellWidth, 1e-9);
        }
    }
    EXPECT_EQ(prepared.Page(2).firstRow, 42);
}

TEST(LayoutTest, GapsHeadersAndFootersTakeTheirPlace)
{
    report::Report report;
    MakeLabelSheet(report);
    AddProducts(report, 10);
    report::Page *page = report.Pages().front().get();
    // With the gaps the three columns take 3 * 60 + 2 * 2 = 184 mm, more than the 180 mm between
    // the margins, yet the fourth label opens the second line: columnsAcross sets the count, not
    // the free width.
    page->columnGap = 2;
    page->rowGap = 3;
    report::Band *title = report.CreateBand(page, report::BandKind::ReportTitle);
    title->height = 40;
    report::Band *header = report.CreateBand(page, report::BandKind::PageHeader);
    header->height = 20;
    report::Band *footer = report.CreateBand(page, report::BandKind::PageFooter);
    footer->height = 30;
    report::Band *hidden = report.CreateBand(page, report::BandKind::PageHeader);
    hidden->height = 500;
    // If this band kept its 500 units, 2 lines would fit on the first page and 10 labels would
    // need a second one, so the page count below also shows that hidden bands take no room.
    hidden->visible = false;
    ASSERT_TRUE(report.PrepareReport());
    // 280 mm of printable height less 90 units of bands leaves room for 6 rows of 40 + 3 mm.
    ASSERT_EQ(report.Prepared().PageCount(), 1);
    // The gap lies between lines and not after the last one: 6 * 40 + 5 * 3 = 255 mm is 963.8
    // units, within the 968.3 that remain, whereas six full steps of 43 mm would need 975.1.
    const auto bands = report.Prepared().Page(0).bands;
    ASSERT_EQ(bands.size(), 13u); // title, header, 10 labels, footer
    EXPECT_EQ(bands[0].band, title);
    EXPECT_EQ(bands[1].band, header);
    EXPECT_NEAR(bands[1].rect.top(), report::MmToUnits(8.5) + 40, 1e-9);
    // Labels begin below the title's 40 and the header's 20 units. bands[2] is the first label, so
    // bands[3] stands in the second column and bands[5] opens the second line.
    const double top = report::MmToUnits(8.5) + 60;
    EXPECT_NEAR(bands[3].rect.left(), report::MmToUnits(15 + 62), 1e-9);
    EXPECT_NEAR(bands[5].rect.top(), top + report::MmToUnits(43), 1e-9);
    EXPECT_EQ(bands[12].band, footer);
    EXPECT_NEAR(bands[12].rect.bottom(), report::MmToUnits(297 - 8.5), 1e-9);

    AddProducts(report, 40);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().PageCount(), 3); // 18 labels a page
    EXPECT_EQ(report.Prepared().Page(0).bands.size(), 2u + 18u + 1u);
    // Without the title a page gains 40 units, still far short of a seventh line, which would need
    // 298 mm, so it holds 18 labels too.
    EXPECT_EQ(report.Prepared().Page(1).bands.size(), 1u + 18u + 1u); // the title only on page one
    EXPECT_EQ(report.Prepared().Page(2).bands.size(), 1u + 4u + 1u);
}

TEST(LayoutTest, PagesWithoutLabelStockStackTheMasterBand)
{
    report::Report report;
    report::Page *page = report.AddPage();
    page->paperWidth = 100;
    page->paperHeight = 60;
    // No label size is set on this page, so the band's own height of 50 units is the step: rows 0
    // to 2, 3 to 5, then row 6 alone.
    page->marginTop = page->marginBottom = 5;
    report::Band *band = report.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = QStringLiteral("rptDBDataset1");
    band->height = 50;
    AddProducts(report, 7);
    ASSERT_TRUE(report.PrepareReport());
    // 50 mm of page height is 188.98 units: three bands of 50 a page.
    ASSERT_EQ(report.Prepared().PageCount(), 3);
    EXPECT_EQ(report.Prepared().Page(2).bands.size(), 1u);
    EXPECT_NEAR(report.Prepared().Page(0).bands[2].rect.top(), report::MmToUnits(5) + 100, 1e-9);
}

TEST(LayoutTest, EdgeCasesOfRowsAndBands)
{
    report::Report report;
    report::Band *band = MakeLabelSheet(report);
    AddProducts(report, 0);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().PageCount(), 1); // the fields exist, the sheet is empty
    EXPECT_TRUE(report.Prepared().Page(0).bands.empty());
    EXPECT_EQ(report.FindDataset(QStringLiteral("rptDBDataset1"))->FieldNames().size(), 3);

    AddProducts(report, 21);
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.Prepared().PageCount(), 1); // exactly one full sheet, no empty second page

    band->datasetName.clear();
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.Prepared().LabelCount(), 1); // a band without dataset prints once

    band->datasetName = QStringLiteral("rptDBDataset9");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(report.LastError().contains(QStringLiteral("rptDBDataset9")));

    // The valid name comes back first, so that a missing dataset cannot affect the next run: a
    // hidden master band prepares without error and prints nothing.
    band->datasetName = QStringLiteral("rptDBDataset1");
    band->visible = false;
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.Prepared().LabelCount(), 0);
}

TEST(LayoutTest, StartListRunsBeforeTheMasterDataIterates)
{
    report::Report report;
    MakeLabelSheet(report);
    auto products = MakeProducts(5);
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), products));
    report.AddFunction(QStringLiteral("function SortBy(s: String): String;"), QString(), QString());
    // The handler sorts the very source that the dataset reads, so the rows are numbered in the
    // new order: row 0 is then P0005.
    report.SetUserFunctionHandler([&](const QString &, const QVariantList &params, QVariant &) {
        products->SetIndexFieldNames(params.value(0).toString());
    });
    report.startList << QStringLiteral("SortBy('销售价:D')");
    ASSERT_TRUE(report.PrepareReport());
    const auto labels = report.Prepared().Page(0).bands;
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(products->Value(labels[0].row, 0).toString(), QStringLiteral("P0005"));
    EXPECT_EQ(products->Value(labels[4].row, 0).toString(), QStringLiteral("P0001"));

    report.startList = {QStringLiteral("SortBy(")};
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_FALSE(report.LastError().isEmpty());
}

TEST(TableDataSourceTest, IndexFieldNamesOrderRows)
{
    report::TableDataSource table({QStringLiteral("code"), QStringLiteral("qty")});
    for (auto [code, qty] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"b", 2}, {"A", 1}, {"a", 3}, {"c", QVariant()}, {"B", 2}})
        table.AppendRow({QString::fromLatin1(code), qty});
    auto codes = [&] {
        QString all;
        for (int i = 0; i < table.RowCount(); ++i)
            all += table.Value(i, 0).toString();
        return all;
    };
    EXPECT_EQ(codes(), QStringLiteral("bAacB"));
    table.SetIndexFieldNames(QStringLiteral("qty;code"));
    EXPECT_EQ(codes(), QStringLiteral("cABba")); // null first, then numbers, ties by code
    // N ignores case, so b and B tie here and keep the order they were added in, b first; D turns
    // the quantities round and sends the null to the end.
    table.SetIndexFieldNames(QStringLiteral("qty:D;code:N"));
    EXPECT_EQ(codes(), QStringLiteral("abBAc"));
    table.SetIndexFieldNames(QStringLiteral("CODE:DN"));
    // Field names match in any case. The result is lowered before the comparison, which leaves the
    // order within b and B open.
    EXPECT_EQ(codes().toLower(), QStringLiteral("cbbaa"));
    EXPECT_THROW(table.SetIndexFieldNames(QStringLiteral("nope")), std::invalid_argument);
    EXPECT_EQ(table.IndexFieldNames(), QStringLiteral("CODE:DN")); // a refused order changes nothing
    table.SetIndexFieldNames(QString());
    EXPECT_EQ(codes(), QStringLiteral("bAacB"));
}

TEST(LayoutTest, APreparedRunHoldsTheSameMemoryForTenTimesTheLabels)
{
    // One label a page, as label printers take them: pages grow with the labels.
    const auto heldFor = [](int labels) {
        report::Report report;
        MakeLabelSheet(report);
        report.Pages().front()->columnsAcross = 1;
        report.Pages().front()->rowsDown = 1;
        report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"),
                                                            std::make_shared<NumberedRows>(labels)));
        // Taken once the sheet and its dataset exist, and read again before the report goes out of
        // scope, so the difference is what the preparation left behind.
        const long long before = HeapInUse();
        EXPECT_TRUE(report.PrepareReport());
        const long long held = HeapInUse() - before;
        EXPECT_EQ(report.Prepared().PageCount(), labels);
        EXPECT_EQ(report.Prepared().LabelCount(), labels);
        EXPECT_EQ(report.Prepared().Page(labels - 1).firstRow, labels - 1);
        return held;
    };
    const long long tenThousand = heldFor(10'000);
    const long long hundredThousand = heldFor(100'000);
    // The 90,000 extra pages may add less than 262,144 bytes, under 3 bytes a page, so even one
    // 4-byte int kept for every page would fail with 360,000.
    EXPECT_LT(hundredThousand - tenThousand, 256 * 1024) << tenThousand << " bytes, then " << hundredThousand;
}

TEST(LayoutTest, PagesLaidOutInTurnMatchThePagesPickedByNumber)
{
    report::Report report;
    MakeLabelSheet(report);
    report::Page *page = report.Pages().front().get();
    report.CreateBand(page, report::BandKind::ReportTitle)->height = 40;
    report.CreateBand(page, report::BandKind::PageFooter)->height = 30;
    // Title and footer leave room for 6 lines, 18 labels a page, so 2000 rows take 112 pages and
    // the two runs 224.
    AddProducts(report, 2000);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_TRUE(report.PrepareReport(false)); // a second run appended to the first, title and all
    const report::PreparedReport &prepared = report.Prepared();
    ASSERT_GT(prepared.PageCount(), 2 * report::PreparedReport::PagesPerMark);
    EXPECT_EQ(prepared.LabelCount(), 4000);

    report::PageCursor cursor(prepared);
    report::PreparedPage inTurn;
    std::vector<int> rows;
    int titles = 0;
    while (cursor.Next(inTurn)) {
        // After Next, Index is one past the page just filled in, so the page to compare with is
        // Index - 1.
        const report::PreparedPage picked = prepared.Page(cursor.Index() - 1);
        ASSERT_EQ(picked.page, inTurn.page);
        ASSERT_EQ(picked.firstRow, inTurn.firstRow);
        ASSERT_EQ(picked.bands.size(), inTurn.bands.size()) << "page " << cursor.Index();
        for (size_t i = 0; i < picked.bands.size(); ++i) {
            EXPECT_EQ(picked.bands[i].band, inTurn.bands[i].band);
            EXPECT_EQ(picked.bands[i].row, inTurn.bands[i].row);
            EXPECT_EQ(picked.bands[i].line, inTurn.bands[i].line);
            EXPECT_EQ(picked.bands[i].rect, inTurn.bands[i].rect);
            if (inTurn.bands[i].dataset)
                rows.push_back(inTurn.bands[i].row);
            else if (inTurn.bands[i].band->Kind() == report::BandKind::ReportTitle)
                ++titles;
        }
    }
    EXPECT_EQ(cursor.Index(), prepared.PageCount());
    EXPECT_EQ(titles, 2); // on the first page of each run
    ASSERT_EQ(rows.size(), 4000u);
    // The second run starts at row 0 again: entry 2000 must be row 0 and entry 3999 row 1999.
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], static_cast<int>(i % 2000));
    // Numbers outside 0 to PageCount - 1 give a page whose pointer is null instead of failing.
    EXPECT_EQ(prepared.Page(prepared.PageCount()).page, nullptr);
    EXPECT_EQ(prepared.Page(-1).page, nullptr);
}

} // namespace
