/*
 * Checks the functions that line up, spread, restack, bounds-check and copy report objects, using
 * three memos on one label. The fixture builds the report afresh for each test and can do so again
 * within one. The band owns the memos, while the objects vector holds plain pointers that go stale
 * once the report is cleared.
 */
#include "platform/report/Arrange.h"
#include "platform/report/Band.h"
#include "platform/report/MemoView.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateFile.h"

#include <gtest/gtest.h>

namespace
{

using report::ReportComponent;

// A 60 x 40 mm label with three text objects of different sizes.
class ArrangeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both are emptied so that SetUp can run again in mid-test. If objects kept its old
        // entries, Lefts and Tops would go on reading the first three, which belong to the cleared
        // report.
        report.Clear();
        objects.clear();
        report::Page *page = report.AddPage();
        page->paperWidth = 60;
        page->paperHeight = 40;
        page->labelWidth = 60;
        page->labelHeight = 40;
        band = report.CreateBand(page, report::BandKind::MasterData);
        band->height = report::MmToUnits(40);
        // Left, top, width and height in report units. The box around the three runs from 10 to
        // 160 across and from 10 to 50 down.
        const double places[][4] = {{10, 10, 40, 20}, {70, 40, 20, 10}, {100, 20, 60, 30}};
        for (const auto &place : places) {
            auto *memo = report.CreateObject<report::MemoView>(band);
            memo->left = place[0];
            memo->top = place[1];
            memo->width = place[2];
            memo->height = place[3];
            objects.push_back(memo);
        }
    }

    std::vector<double> Lefts() const { return {objects[0]->left, objects[1]->left, objects[2]->left}; }
    std::vector<double> Tops() const { return {objects[0]->top, objects[1]->top, objects[2]->top}; }

    report::Report report;
    report::Band *band = nullptr;
    std::vector<ReportComponent *> objects;
};

TEST_F(ArrangeTest, EdgesAndCentresLineUpOnTheBoxAroundTheSelection)
{
    // Traced for the first object, 40 wide and 20 high: Right gives 160 - 40 = 120,
    // HorizontalCenter 85 - 20 = 65, Bottom 50 - 20 = 30 and VerticalCenter 30 - 10 = 20. The
    // other axis must stay as it was.
    const struct {
        report::AlignEdge edge;
        std::vector<double> lefts, tops;
    } cases[] = {
        {report::AlignEdge::Left, {10, 10, 10}, {10, 40, 20}},
        {report::AlignEdge::Right, {120, 140, 100}, {10, 40, 20}},
        {report::AlignEdge::HorizontalCenter, {65, 75, 55}, {10, 40, 20}},
        {report::AlignEdge::Top, {10, 70, 100}, {10, 10, 10}},
        {report::AlignEdge::Bottom, {10, 70, 100}, {30, 40, 20}},
        {report::AlignEdge::VerticalCenter, {10, 70, 100}, {20, 25, 15}},
    };
    for (const auto &c : cases) {
        SetUp(); // fresh objects
        report::AlignObjects(objects, c.edge);
        EXPECT_EQ(Lefts(), c.lefts) << static_cast<int>(c.edge);
        EXPECT_EQ(Tops(), c.tops) << static_cast<int>(c.edge);
    }
}

TEST_F(ArrangeTest, SpreadingLeavesTheOuterObjectsAndEvensTheGaps)
{
    report::SpreadObjects(objects, report::SpreadAxis::Horizontal);
    // 10..50, 20 wide, 100..160: the gaps are (150 - 120) / 2 = 15 each.
    EXPECT_EQ(Lefts(), (std::vector<double>{10, 65, 100}));
    report::SpreadObjects({objects[0], objects[1]}, report::SpreadAxis::Vertical); // two: nothing to do
    EXPECT_EQ(Tops(), (std::vector<double>{10, 40, 20}));
}

TEST_F(ArrangeTest, RestackingKeepsTheOrderOfTheMovedObjects)
{
    const auto order = [&] {
        std::vector<ReportComponent *> result;
        for (const auto &child : band->Children())
            result.push_back(child.get());
        return result;
    };
    // The selection is passed as 1, 0, yet the result ends in 0, 1: the moved objects keep their
    // stacking order, not the order of selection. The last child is the front one.
    report::BringToFront({objects[1], objects[0]});
    EXPECT_EQ(order(), (std::vector<ReportComponent *>{objects[2], objects[0], objects[1]}));
    report::SendToBack({objects[1], objects[0]});
    EXPECT_EQ(order(), (std::vector<ReportComponent *>{objects[0], objects[1], objects[2]}));
    // The order is kept by the file.
    report::SendToBack({objects[2]});
    report::Report loaded;
    // Loading makes new objects, so the comparison goes by name and not by pointer.
    ASSERT_TRUE(loaded.LoadFromData(report.SaveToData()));
    EXPECT_EQ(loaded.Pages().front()->Bands().front()->Children().front()->name, objects[2]->name);
}

TEST_F(ArrangeTest, ObjectsReachingOutsideTheLabelAreFound)
{
    EXPECT_TRUE(report::ObjectsOutside(*report.Pages().front()).empty());
    objects[2]->width = report::MmToUnits(60) - objects[2]->left + 1; // one unit past the right edge
    objects[0]->top = -2;
    // Hidden objects are left out of the result, even when moved far away like this one.
    objects[1]->visible = false;
    objects[1]->top = 1000;
    EXPECT_EQ(report::ObjectsOutside(*report.Pages().front()),
              (std::vector<ReportComponent *>{objects[0], objects[2]}));
}

TEST_F(ArrangeTest, CopiedObjectsComeBackWithTheirPropertiesAndNewNames)
{
    static_cast<report::MemoView *>(objects[1])->text = QStringLiteral("品名：[产品名称]");
    QString error;
    // The copies belong to the returned vector and are not yet in the report, which is why
    // CopyName can still look for a name that is free there.
    auto copies = report::ReadObjects(report::WriteObjects({objects[1], objects[2]}), error);
    ASSERT_EQ(copies.size(), 2u) << error.toStdString();
    EXPECT_EQ(static_cast<report::MemoView *>(copies[0].get())->text, QStringLiteral("品名：[产品名称]"));
    EXPECT_EQ(copies[1]->width, 60);
    EXPECT_EQ(report::CopyName(report, copies[0]->name), QStringLiteral("Memo4"));
    // Data of another kind gives an empty list and fills in the error text.
    EXPECT_TRUE(report::ReadObjects("<VorlaLabelTemplate/>", error).empty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
