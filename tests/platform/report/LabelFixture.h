/*
 * Builds the label sheet and the product rows shared by the layout and rendering tests.
 * MakeLabelSheet adds a page with one master band to a report and MakeProducts makes the rows; the
 * caller joins the two by adding a dataset named rptDBDataset1 before it prepares the report,
 * because the band refers to its data by name.
 */
#pragma once

#include "platform/report/MemoView.h"
#include "platform/report/RectangleView.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"

#include <memory>

// A sheet of 60 x 40 mm labels, 3 across and 7 down on A4, each with the product name, the product code
// and a frame; the dataset rptDBDataset1 holds `rows` products "产品01", "P0001", ...
namespace reporttest
{

constexpr double LabelWidthMm = 60;
constexpr double LabelHeightMm = 40;
constexpr double MarginLeftMm = 15;
constexpr double MarginTopMm = 8.5;

// The price rises with the code, so a descending sort by price turns the rows round: of 5 rows
// P0005 at 7.5 comes first. With 0 rows the source still has its three columns.
inline std::shared_ptr<report::TableDataSource> MakeProducts(int rows)
{
    auto source = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价")});
    for (int i = 1; i <= rows; ++i)
        source->AppendRow({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')),
                           QStringLiteral("产品%1").arg(i, 2, 10, QLatin1Char('0')), 1.5 * i});
    return source;
}

inline report::Band *MakeLabelSheet(report::Report &report)
{
    report::Page *page = report.AddPage();
    page->paperWidth = 210;
    page->paperHeight = 297;
    page->marginLeft = MarginLeftMm;
    page->marginRight = 15;
    page->marginTop = MarginTopMm;
    page->marginBottom = 8.5;
    // The sizes fill A4 exactly: 15 + 3 * 60 + 15 = 210 mm across and 8.5 + 7 * 40 + 8.5 = 297 mm
    // down.
    page->labelWidth = LabelWidthMm;
    page->labelHeight = LabelHeightMm;
    page->columnsAcross = 3;
    page->rowsDown = 7;
    report::Band *band = report.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = QStringLiteral("rptDBDataset1");
    band->height = report::MmToUnits(LabelHeightMm);

    auto *frame = report.CreateObject<report::RectangleView>(band);
    frame->left = 2;
    frame->top = 2;
    frame->width = report::MmToUnits(LabelWidthMm) - 4;
    frame->height = report::MmToUnits(LabelHeightMm) - 4;

    auto *name = report.CreateObject<report::MemoView>(band);
    name->left = 10;
    name->top = 10;
    name->width = 200;
    name->height = 30;
    name->font.size = 12;
    name->text = QStringLiteral("[产品名称]");

    auto *code = report.CreateObject<report::MemoView>(band);
    code->left = 10;
    code->top = 50;
    code->width = 200;
    code->height = 30;
    // The space before the bracket makes the code a word of its own in the PDF, where RenderTest
    // looks for P0001 alone.
    code->text = QStringLiteral("编号 [<rptDBDataset1.\"产品编号\">]");
    return band;
}

} // namespace reporttest
