/*
 * Turns prepared pages into a grid of cells in two passes. Collector first walks the pages, sets
 * the row scope for the page and its bands, and gathers the objects that have text or a picture,
 * shifted down by the height of the pages before. BuildSheetLayout then merges the edges of these
 * objects and of the paper into column and row borders, and gives out cells in the order the
 * objects were gathered. The grid can be built only after the last page, since an object there may
 * add a column border that splits cells higher up.
 */
#include "platform/report/SheetLayout.h"

#include "platform/report/Report.h"
#include "platform/report/RowScope.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace report
{

namespace
{

constexpr double EdgeTolerance = 0.5; // report units; edges closer than this are one cell border

QByteArray RenderObjectPng(const ReportComponent &object, const QRectF &rect, const QRectF &parentRect,
                           RowScope &scope, double dpi)
{
    // Rounded up so that a partly covered last pixel is kept, and at least 1 because QImage is
    // null at a zero size.
    const QSize size(std::max(1, static_cast<int>(std::ceil(rect.width() / UnitsPerInch * dpi))),
                     std::max(1, static_cast<int>(std::ceil(rect.height() / UnitsPerInch * dpi))));
    QImage image(size, QImage::Format_RGB32);
    // PNG stores its resolution per metre: 300 dpi is 300 / 0.0254, rounded to 11811.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved. The translation comes after
        // the scale and so counts in report units: the object keeps its page coordinates and its
        // top left corner lands on pixel 0,0.
        QPainter painter(&image);
        painter.scale(dpi / UnitsPerInch, dpi / UnitsPerInch);
        painter.translate(-rect.topLeft());
        DrawContext context{painter, scope, parentRect, dpi};
        object.Draw(context);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Sorted edges with near neighbours merged.
std::vector<double> MergedEdges(std::vector<double> edges)
{
    std::sort(edges.begin(), edges.end());
    // The distance is taken from the last edge kept, not from the last one seen: 0, 0.3 and 0.6
    // give 0 and 0.6, so a run of close edges cannot collapse into one.
    std::vector<double> merged;
    for (double edge : edges)
        if (merged.empty() || edge - merged.back() > EdgeTolerance)
            merged.push_back(edge);
    return merged;
}

// Finds the border a value was merged into. With borders 0 and 0.6, the value 0.3 searches from
// -0.2 and gives 0, while 0.6 searches from 0.1 and gives 1. The value must have been among the
// edges merged.
int EdgeIndex(const std::vector<double> &edges, double value)
{
    const auto it = std::lower_bound(edges.begin(), edges.end(), value - EdgeTolerance);
    return static_cast<int>(it - edges.begin());
}

class Collector
{
  public:
    Collector(const Report &report, double pictureDpi, SheetLayout &layout)
        : scope_(report), pictureDpi_(pictureDpi), layout_(layout)
    {
    }

    void Page(const PreparedPage &page, int index, int pageCount, double yOffset)
    {
        // Page and row go into the shared scope before the objects are asked for content, as their
        // expressions read it. A band without a dataset gets the page's first row again, or it
        // would see the row of the band before it.
        scope_.SetPage(index + 1, pageCount);
        scope_.SetRow(page.dataset, page.firstRow, page.firstRow + 1);
        Objects(*page.page, page.page->PrintableRect(), yOffset);
        for (const PlacedBand &placed : page.bands) {
            if (placed.dataset)
                scope_.SetRow(placed.dataset, placed.row, placed.line);
            else
                scope_.SetRow(page.dataset, page.firstRow, page.firstRow + 1);
            Objects(*placed.band, placed.rect, yOffset);
        }
    }

  private:
    void Objects(const ReportComponent &parent, const QRectF &parentRect, double yOffset)
    {
        for (const auto &child : parent.Children()) {
            if (!child->visible || child->IsContainer())
                continue;
            const QRectF rect = child->PaintedBounds(parentRect); // a picture holds all the object paints
            if (rect.width() <= 0 || rect.height() <= 0)
                continue;
            DrawContext context{scratchPainter_, scope_, parentRect, UnitsPerInch};
            SheetItem item;
            // Borrowed, not owned: the layout can be used only while the component lives.
            item.object = child.get();
            item.content = child->Sheet(context);
            if (!item.content.hasText && !item.content.picture)
                continue;
            // Without a resolution the item keeps its picture mark and still takes its cells, but
            // png stays empty.
            if (item.content.picture && pictureDpi_ > 0)
                item.png = RenderObjectPng(*child, rect, parentRect, scope_, pictureDpi_);
            item.rect = rect.translated(0, yOffset);
            layout_.items.push_back(std::move(item));
        }
    }

    RowScope scope_;
    // Objects may measure text on the context's painter while they give their content.
    QImage scratch_{1, 1, QImage::Format_RGB32};
    // Declared after scratch_ so that the painter is built on a live image and destroyed before
    // it.
    QPainter scratchPainter_{&scratch_};
    double pictureDpi_;
    SheetLayout &layout_;
};

} // namespace

bool BuildSheetLayout(const Report &report, double pictureDpi, SheetLayout &layout,
                      const ExportProgress &progress)
{
    layout = SheetLayout{};
    const PreparedReport &prepared = report.Prepared();
    Collector collector(report, pictureDpi, layout);
    std::vector<double> xs{0}, ys{0};
    double yOffset = 0;
    const int pageCount = prepared.PageCount();
    PageCursor cursor(prepared);
    PreparedPage laidOut;
    for (int i = 0; cursor.Next(laidOut); ++i) {
        collector.Page(laidOut, i, pageCount, yOffset);
        const Page &page = *laidOut.page;
        xs.push_back(MmToUnits(page.paperWidth));
        yOffset += MmToUnits(page.paperHeight);
        ys.push_back(yOffset);
        if (progress && !progress(i + 1, pageCount))
            return false;
    }
    for (const SheetItem &item : layout.items) {
        // Objects dropped further down have already added their borders here, so the grid may hold
        // edges that no remaining item uses.
        xs.push_back(item.rect.left());
        xs.push_back(item.rect.right());
        ys.push_back(item.rect.top());
        ys.push_back(item.rect.bottom());
    }
    layout.columnEdges = MergedEdges(std::move(xs));
    layout.rowEdges = MergedEdges(std::move(ys));

    std::unordered_set<qint64> taken;
    // Packs a cell into one number, the column in the low 20 bits: row 2, column 3 gives 2097155.
    // Keys stay distinct while columns are below 1048576.
    const auto key = [](int row, int column) { return (static_cast<qint64>(row) << 20) | column; };
    std::vector<SheetItem> placed;
    placed.reserve(layout.items.size());
    for (SheetItem &item : layout.items) {
        item.firstColumn = EdgeIndex(layout.columnEdges, item.rect.left());
        item.lastColumn = EdgeIndex(layout.columnEdges, item.rect.right()) - 1;
        item.firstRow = EdgeIndex(layout.rowEdges, item.rect.top());
        item.lastRow = EdgeIndex(layout.rowEdges, item.rect.bottom()) - 1;
        // Both sides fell on the same border, so the object is thinner than the tolerance and has
        // no cell to stand in.
        if (item.lastColumn < item.firstColumn || item.lastRow < item.firstRow)
            continue;
        const auto rowFree = [&](int r) {
            for (int c = item.firstColumn; c <= item.lastColumn; ++c)
                if (taken.count(key(r, c)))
                    return false;
            return true;
        };
        // Texts that overlap a little give up the shared rows to the object placed first (a picture keeps
        // its whole block: it is anchored at its first cell).
        while (!item.content.picture && item.firstRow < item.lastRow && !rowFree(item.firstRow))
            ++item.firstRow;
        // Trimming stops at one row. A text on rows 4 to 6 with row 4 taken moves to 5 to 6; if a
        // row inside is still taken, the check below drops it. The item's rect is not trimmed.
        while (!item.content.picture && item.lastRow > item.firstRow && !rowFree(item.lastRow))
            --item.lastRow;
        bool free = true;
        for (int r = item.firstRow; r <= item.lastRow && free; ++r)
            free = rowFree(r);
        if (!free)
            continue;
        for (int r = item.firstRow; r <= item.lastRow; ++r)
            for (int c = item.firstColumn; c <= item.lastColumn; ++c)
                taken.insert(key(r, c));
        placed.push_back(std::move(item));
    }
    layout.items = std::move(placed);
    return true;
}

} // namespace report
