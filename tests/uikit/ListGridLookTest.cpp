/*
 * Applies the shared list look to a visible grid of three rows, then checks the font sizes it sets
 * and the colours the grid really paints.
 */
#include "uikit/ListGridLook.h"
#include "platform/ui/Grid.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

namespace
{

TEST(ListGridLook, GridsTakeTheSharedStylesAndFontSizes)
{
    db::MemTable table;
    table.SetData({{"name", db::FieldType::String}}, {{"甲"}, {"乙"}, {"丙"}});
    ui::Grid grid;
    grid.View()->SetTable(&table);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    TGridStyles shared;
    ApplyListGridLook(grid, shared, 12, 10);
    EXPECT_EQ(shared.Style_Header.fontPointSize, 12);
    EXPECT_EQ(shared.Style_ContentOdd.fontPointSize, 10);
    EXPECT_EQ(grid.font().pointSize(), 10);
    EXPECT_EQ(grid.View()->horizontalHeader()->font().pointSize(), 12);

    // Row 2 is even, so the selection colour is not confused with that of odd rows.
    grid.View()->SetRowSelected(2, true);
    const QImage cells = grid.View()->viewport()->grab().toImage();
    // Samples near the right edge at half height, to meet the background and not the text.
    const auto colourAt = [&](int row) {
        const QRect cell = grid.View()->visualRect(grid.View()->model()->index(row, 0));
        return cells.pixelColor(cell.right() - 2, cell.center().y());
    };
    EXPECT_EQ(colourAt(1), QColor(247, 248, 250)); // odd rows
    EXPECT_EQ(colourAt(2), QColor(214, 232, 255)); // selected rows
}

} // namespace
