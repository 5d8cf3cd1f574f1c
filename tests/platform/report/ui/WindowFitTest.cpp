// The designer and the preview open at their default sizes within the available area of the screen, frame
// included: under the offscreen platform's 800 x 600 screen, and on Xvfb at 1366 x 768 with a window
// manager (report_windows_fit_x11).

#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/ui/DesignerWindow.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

void LoadSampleOverProducts(report::Report &report)
{
    barcode::RegisterBarcodeObjects();
    ASSERT_TRUE(report.LoadFromFile(qEnvironmentVariable("VORLA_SOURCE_DIR") +
                                    QStringLiteral("/data/Print_bak/Sample_barcode.lbt")));
    auto products = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价")});
    products->AppendRow({QStringLiteral("P000001"), QStringLiteral("产品1"), 1.5});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), products));
}

// Shows the window at its default size and tells where its frame leaves the available area, if it does.
testing::AssertionResult OpensWithinTheScreen(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return testing::AssertionFailure() << "not shown";
    QTest::qWait(300); // the window manager's frame arrives
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (area.contains(frame))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "frame " << frame.width() << "x" << frame.height() << "+" << frame.x() << "+" << frame.y()
           << " outside " << area.width() << "x" << area.height() << "+" << area.x() << "+" << area.y();
}

TEST(WindowFit, TheDesignerAndThePreviewOpenWithinTheScreen)
{
    report::Report report;
    LoadSampleOverProducts(report);
    {
        report::DesignerWindow designer(report);
        EXPECT_TRUE(OpensWithinTheScreen(designer));
    }
    ASSERT_TRUE(report.PrepareReport());
    report::PreviewWindow preview(report);
    EXPECT_TRUE(OpensWithinTheScreen(preview));
}

// A default size that fits stays; one that does not shrinks to the area less the frame, never below zero.
TEST(WindowFit, TheSizeShrinksOnlyWhereTheAreaIsTooSmall)
{
    struct Case {
        QSize preferred, available, frame, expected;
    };
    const Case cases[] = {
        {{1160, 740}, {1920, 1050}, {16, 48}, {1160, 740}},
        {{1160, 740}, {1366, 768}, {2, 40}, {1160, 728}},
        {{1160, 740}, {800, 600}, {0, 0}, {800, 600}},
        {{300, 200}, {10, 10}, {16, 48}, {1, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::FittingWindowSize(c.preferred, c.available, c.frame), c.expected)
            << c.available.width() << "x" << c.available.height();
}

} // namespace
