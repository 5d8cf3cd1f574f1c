/*
 * Drives a shown grid by calls and mouse clicks, then checks it through its own queries and
 * through pixels grabbed from its headers. The pixel counts let the tests tell numbers, selection
 * colour and captions apart without knowing the font. Rows are display positions and change
 * meaning with a sort; column numbers are table fields, whatever the layout's order.
 */
#include "GridFixture.h"

#include "platform/ui/RowNumberHeader.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace
{

// The section's position is in viewport coordinates, so the grab is made from the header's
// viewport and not from the header itself.
QImage SectionImage(ui::GridView &view, int row)
{
    QHeaderView *header = view.verticalHeader();
    const QRect section(0, header->sectionViewportPosition(row), header->width(), header->sectionSize(row));
    return header->viewport()->grab(section).toImage();
}

// Grey pixels, such as the soft edges of black text, cannot count: their channels are equal, while
// this asks for red below 90 and blue above 200.
int BluePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() < 90 && c.green() > 110 && c.green() < 180 && c.blue() > 200;
        }
    return count;
}

// Lightness is the mean of the strongest and weakest channel, so a pixel that counts as blue is
// not dark as well: with blue at 201 and red at 0 it is already 100.
int DarkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).lightness() < 100;
    return count;
}

TEST(GridView, RowNumbersAreDisplayPositions)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    const QImage firstBefore = SectionImage(view, 0);
    const QImage lastBefore = SectionImage(view, 3);
    // Guards the comparisons below, which two blank sections would also satisfy.
    EXPECT_GT(DarkPixels(firstBefore), 0);
    EXPECT_NE(firstBefore, lastBefore); // "1" and "4"

    view.sortByColumn(3, Qt::DescendingOrder); // by quantity
    EXPECT_TRUE(view.IsSorted());
    // Key 2 has the largest quantity, 12.0, and key 3 the smallest, -1.25.
    EXPECT_EQ(view.KeyValue(0).toInt(), 2);
    EXPECT_EQ(view.KeyValue(3).toInt(), 3);
    // The numbers stay where they were: a number is a position, not a record.
    EXPECT_EQ(SectionImage(view, 0), firstBefore);
    EXPECT_EQ(SectionImage(view, 3), lastBefore);

    view.ResetSorting();
    EXPECT_FALSE(view.IsSorted());
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), -1);
    // Without a sort the rows are back in load order, where the keys run from 1 to 4.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(view.KeyValue(row).toInt(), row + 1);
}

TEST(GridView, SelectedRowNumbersAreBlueAndTheCornerReadsItsCaption)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    EXPECT_EQ(BluePixels(SectionImage(view, 1)), 0);
    view.SetRowSelected(1, true);
    EXPECT_GT(BluePixels(SectionImage(view, 1)), 0);
    EXPECT_EQ(BluePixels(SectionImage(view, 0)), 0);
    view.SetRowSelected(1, false);
    EXPECT_EQ(BluePixels(SectionImage(view, 1)), 0);

    auto *corner = view.findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    // This grab must come before the event filter is removed, since the filter paints the caption.
    const QImage caption = corner->grab().toImage();
    EXPECT_EQ(BluePixels(caption), 0);
    // Without the vertical header as its filter the button paints only itself. The margin of 20
    // dark pixels keeps a slight difference in the frame from passing as a caption.
    corner->removeEventFilter(view.verticalHeader());
    EXPECT_GT(DarkPixels(caption), DarkPixels(corner->grab().toImage()) + 20)
        << "the corner shows its caption";
}

TEST(GridView, IndicatorCellTextIsTopLeftInTheShrunkCell)
{
    QImage image(60, 24, QImage::Format_RGB32);
    QPainter painter(&image);
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    ui::GridRowNumbers(painter, image.rect(), QStringLiteral("8"), false, QFont(), palette, Qt::white);
    painter.end();
    // Both start beyond the image, so if no dark pixel is found they stay at 60 and 24 and fail
    // the upper bounds below.
    int minX = image.width(), minY = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 128) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    EXPECT_GE(minX, 1);
    EXPECT_LT(minX, 6);
    EXPECT_GE(minY, 1);
    EXPECT_LT(minY, 10);
}

TEST(GridView, CheckBoxesSelectSeveralRows)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    view.SetCheckBoxSelection(true);
    QHeaderView *header = view.verticalHeader();
    // The check boxes widen the header to the right of the numbers, so the x of a click decides
    // which of the two it hits.
    EXPECT_EQ(header->width(), view.IndicatorWidth() + ui::RowNumberHeader::CheckAreaWidth);
    const auto clickCheck = [&](int row) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(view.IndicatorWidth() + 10, header->sectionViewportPosition(row) + 5));
    };
    // Each click on a check box toggles its own row and leaves the others as they are.
    clickCheck(0);
    clickCheck(2);
    EXPECT_EQ(view.SelectedDisplayRows(), (std::vector<int>{0, 2}));
    clickCheck(0);
    EXPECT_EQ(view.SelectedDisplayRows(), (std::vector<int>{2}));
    // A click on the number selects that row alone.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(5, header->sectionViewportPosition(3) + 5));
    EXPECT_EQ(view.SelectedDisplayRows(), (std::vector<int>{3}));
}

TEST(GridView, ColumnsFollowTheLayoutAcrossLoads)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    // The layout names fields in its own order, so the visible ones are table columns 2, 1, 3. A
    // name the table lacks is passed over, and fields without a layout entry are hidden.
    view.SetColumns({{"name", "产品名称", 120},
                     {"tablecode", "产品编号", 90},
                     {"qty", "数量", 70, ui::GridEditorKind::Currency, "#,##0.00"},
                     {"missing", "不存在", 50}});
    const auto check = [&] {
        EXPECT_EQ(view.VisibleTableColumns(), (std::vector<int>{2, 1, 3}));
        EXPECT_EQ(view.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("产品名称"));
        EXPECT_EQ(view.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("数量"));
        EXPECT_EQ(view.horizontalHeader()->sectionSize(2), 120);
        EXPECT_TRUE(view.isColumnHidden(0));
        EXPECT_TRUE(view.isColumnHidden(5));
        EXPECT_FALSE(view.horizontalHeader()->sectionsMovable()); // only the layout orders them
    };
    check();

    // A new load swaps the rows in; the layout stays.
    db::MemTable next;
    // The structure is the same, so the field numbers in the check still hold for the new rows.
    next.SetData(grid.table.Structure(), {{9, "0009", "扳手", 3.0, "2024-05-06", 0}});
    view.SwapTable(next);
    EXPECT_EQ(view.RowCount(), 1);
    EXPECT_EQ(view.KeyValue(0).toInt(), 9);
    check();
}

TEST(GridView, FittedColumnsShareTheWidthInTheirProportionsAfterEveryResize)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    // The field the table lacks takes no share.
    view.SetColumns({{"name", "产品名称", 300}, {"tablecode", "产品编号", 100}, {"missing", "不存在", 500}});
    view.SetColumnsFitWidth(true);
    QHeaderView *header = view.horizontalHeader();
    // The widths 300 and 100 give shares of three quarters and one quarter; the 500 of the missing
    // field is not counted. Both shares round down, so a viewport of 403 would give 302 and 100,
    // and the sum never calls for a scroll bar. The viewport is measured anew on each call.
    const auto expectShares = [&] {
        const int available = view.viewport()->width();
        EXPECT_EQ(header->sectionSize(2), available * 3 / 4);
        EXPECT_EQ(header->sectionSize(1), available / 4);
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    };
    expectShares();
    view.resize(300, 300);
    QCoreApplication::processEvents();
    expectShares();

    // A new load keeps the shares.
    db::MemTable next;
    next.SetData(grid.table.Structure(), {{9, "0009", "扳手", 3.0, "2024-05-06", 0}});
    view.SwapTable(next);
    expectShares();
}

TEST(GridView, FocusFirstRowMakesItCurrentAndSelected)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    // A selection elsewhere shows that focusing the first row replaces it and does not add to it.
    view.SetRowSelected(3, true);
    view.sortByColumn(2, Qt::AscendingOrder);
    view.FocusFirstRow();
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(view.SelectedDisplayRows(), (std::vector<int>{0}));
    // The key is read from the grid, so the check does not depend on how the names sort.
    EXPECT_EQ(view.FindDisplayRowByKey(QVariant(qint64(view.KeyValue(0).toLongLong()))), 0);
}

TEST(GridView, UpdatesNest)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    // Two updates are open, so the first end must leave painting off and only the second turns it
    // on.
    view.BeginUpdate();
    view.BeginUpdate();
    view.EndUpdate();
    EXPECT_FALSE(view.updatesEnabled());
    view.EndUpdate();
    EXPECT_TRUE(view.updatesEnabled());
    view.EndUpdate(); // one too many changes nothing
    EXPECT_TRUE(view.updatesEnabled());
}

} // namespace
