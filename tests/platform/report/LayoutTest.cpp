#include "LabelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using reporttest::MakeLabelSheet;
using reporttest::MakeProducts;

void AddProducts(report::Report &report, int rows)
{
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), MakeProducts(rows)));
}

TEST(LayoutTest, LabelsFillTheSheetAcrossThenDownWithPageBreaks)
{
    report::Report report;
    MakeLabelSheet(report);
    AddProducts(report, 50);
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    const report::PreparedReport &prepared = report.Prepared();
    ASSERT_EQ(prepared.pages.size(), 3u);
    EXPECT_EQ(prepared.labelCount, 50);
    EXPECT_EQ(prepared.pages[0].bands.size(), 21u);
    EXPECT_EQ(prepared.pages[1].bands.size(), 21u);
    EXPECT_EQ(prepared.pages[2].bands.size(), 8u);
    const double cellWidth = report::MmToUnits(60), cellHeight = report::MmToUnits(40);
    for (size_t p = 0; p < prepared.pages.size(); ++p) {
        for (size_t i = 0; i < prepared.pages[p].bands.size(); ++i) {
            const report::PlacedBand &placed = prepared.pages[p].bands[i];
            EXPECT_EQ(placed.row, static_cast<int>(p * 21 + i));
            EXPECT_NEAR(placed.rect.left(), report::MmToUnits(15) + (i % 3) * cellWidth, 1e-9);
            EXPECT_NEAR(placed.rect.top(), report::MmToUnits(8.5) + static_cast<double>(i / 3) * cellHeight,
                        1e-9);
            EXPECT_NEAR(placed.rect.width(), cellWidth, 1e-9);
        }
    }
    EXPECT_EQ(prepared.pages[2].firstRow, 42);
}

TEST(LayoutTest, GapsHeadersAndFootersTakeTheirPlace)
{
    report::Report report;
    MakeLabelSheet(report);
    AddProducts(report, 10);
    report::Page *page = report.Pages().front().get();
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
    hidden->visible = false;
    ASSERT_TRUE(report.PrepareReport());
    const auto &pages = report.Prepared().pages;
    // 280 mm of printable height less 90 units of bands leaves room for 6 rows of 40 + 3 mm.
    ASSERT_EQ(pages.size(), 1u);
    const auto &bands = pages[0].bands;
    ASSERT_EQ(bands.size(), 13u); // title, header, 10 labels, footer
    EXPECT_EQ(bands[0].band, title);
    EXPECT_EQ(bands[1].band, header);
    EXPECT_NEAR(bands[1].rect.top(), report::MmToUnits(8.5) + 40, 1e-9);
    const double top = report::MmToUnits(8.5) + 60;
    EXPECT_NEAR(bands[3].rect.left(), report::MmToUnits(15 + 62), 1e-9);
    EXPECT_NEAR(bands[5].rect.top(), top + report::MmToUnits(43), 1e-9);
    EXPECT_EQ(bands[12].band, footer);
    EXPECT_NEAR(bands[12].rect.bottom(), report::MmToUnits(297 - 8.5), 1e-9);

    AddProducts(report, 40);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().pages.size(), 3u); // 18 labels a page
    EXPECT_EQ(report.Prepared().pages[0].bands.size(), 2u + 18u + 1u);
    EXPECT_EQ(report.Prepared().pages[1].bands.size(), 1u + 18u + 1u); // the title only on page one
    EXPECT_EQ(report.Prepared().pages[2].bands.size(), 1u + 4u + 1u);
}

TEST(LayoutTest, PagesWithoutLabelStockStackTheMasterBand)
{
    report::Report report;
    report::Page *page = report.AddPage();
    page->paperWidth = 100;
    page->paperHeight = 60;
    page->marginTop = page->marginBottom = 5;
    report::Band *band = report.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = QStringLiteral("rptDBDataset1");
    band->height = 50;
    AddProducts(report, 7);
    ASSERT_TRUE(report.PrepareReport());
    // 50 mm of page height is 188.98 units: three bands of 50 a page.
    ASSERT_EQ(report.Prepared().pages.size(), 3u);
    EXPECT_EQ(report.Prepared().pages[2].bands.size(), 1u);
    EXPECT_NEAR(report.Prepared().pages[0].bands[2].rect.top(), report::MmToUnits(5) + 100, 1e-9);
}

TEST(LayoutTest, EdgeCasesOfRowsAndBands)
{
    report::Report report;
    report::Band *band = MakeLabelSheet(report);
    AddProducts(report, 0);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().pages.size(), 1u); // the fields exist, the sheet is empty
    EXPECT_TRUE(report.Prepared().pages[0].bands.empty());
    EXPECT_EQ(report.FindDataset(QStringLiteral("rptDBDataset1"))->FieldNames().size(), 3);

    AddProducts(report, 21);
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.Prepared().pages.size(), 1u); // exactly one full sheet, no empty second page

    band->datasetName.clear();
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.Prepared().labelCount, 1); // a band without dataset prints once

    band->datasetName = QStringLiteral("rptDBDataset9");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(report.LastError().contains(QStringLiteral("rptDBDataset9")));

    band->datasetName = QStringLiteral("rptDBDataset1");
    band->visible = false;
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.Prepared().labelCount, 0);
}

TEST(LayoutTest, StartListRunsBeforeTheMasterDataIterates)
{
    report::Report report;
    MakeLabelSheet(report);
    auto products = MakeProducts(5);
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), products));
    report.AddFunction(QStringLiteral("function SortBy(s: String): String;"), QString(), QString());
    report.SetUserFunctionHandler([&](const QString &, const QVariantList &params, QVariant &) {
        products->SetIndexFieldNames(params.value(0).toString());
    });
    report.startList << QStringLiteral("SortBy('销售价:D')");
    ASSERT_TRUE(report.PrepareReport());
    const auto &labels = report.Prepared().pages[0].bands;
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
    table.SetIndexFieldNames(QStringLiteral("qty:D;code:N"));
    EXPECT_EQ(codes(), QStringLiteral("abBAc"));
    table.SetIndexFieldNames(QStringLiteral("CODE:DN"));
    EXPECT_EQ(codes().toLower(), QStringLiteral("cbbaa"));
    EXPECT_THROW(table.SetIndexFieldNames(QStringLiteral("nope")), std::invalid_argument);
    EXPECT_EQ(table.IndexFieldNames(), QStringLiteral("CODE:DN")); // a refused order changes nothing
    table.SetIndexFieldNames(QString());
    EXPECT_EQ(codes(), QStringLiteral("bAacB"));
}

} // namespace
