/*
 * Breaks a report into printed pages and places the bands on each. LayoutSections turns every
 * report page into a section of visible bands, PreparedReport::Append counts the pages of all
 * sections, and a PageCursor then produces pages one at a time. Counting, skipping and producing
 * all go through LayOutPage, so they break pages at the same places. Where a page starts is known
 * only by walking those before it, which is why Append stores a start at regular intervals for
 * CursorAt to resume from.
 */
#include "platform/report/Layout.h"

#include "platform/report/Expression.h"
#include "platform/report/Report.h"

#include <algorithm>
#include <cmath>

namespace report
{

namespace
{

constexpr double Epsilon = 1e-6;

// Rows of labels that fit between the headers and the footers (at least one, so a label larger than the
// page still prints, one per page).
int RowsThatFit(const Page &page, double available, double cellHeight, double gap)
{
    // n rows need n * cellHeight + (n - 1) * gap, hence the gap added to both sides. With 100
    // available, cells of 30 and a gap of 5, 105 / 35 gives 3 rows; Epsilon keeps rounding from
    // turning that into 2. The clamp needs rowsDown to be at least 1.
    const int fit = static_cast<int>(std::floor((available + gap + Epsilon) / (cellHeight + gap)));
    return std::clamp(fit, 1, page.rowsDown);
}

// Lays out the page that starts at start into out (null: only walks it) and returns where the next page
// starts. labels receives the number of master bands placed.
PageStart LayOutPage(const std::vector<PreparedSection> &sections, const PageStart &start, PreparedPage *out,
                     int &labels)
{
    // The caller must have checked that start.section is a valid index.
    const PreparedSection &section = sections[static_cast<std::size_t>(start.section)];
    const Page &page = *section.page;
    const QRectF printable = page.PrintableRect();
    // Everything is reset so that a caller can reuse one PreparedPage for page after page.
    if (out) {
        out->page = &page;
        out->bands.clear();
        out->dataset = nullptr;
        out->firstRow = -1;
    }
    const auto place = [out](const Band &band, const Dataset *dataset, int row, int line,
                             const QRectF &rect) {
        if (out)
            out->bands.push_back(PlacedBand{&band, dataset, row, line, rect});
    };
    const auto placeAcross = [&](const Band &band, double &y) {
        place(band, nullptr, -1, 0, QRectF(printable.left(), y, printable.width(), band.height));
        y += band.height;
    };

    double y = printable.top();
    // Only the first page of a section starts at master 0, row 0, because each page with rows left
    // places at least one of them.
    if (start.master == 0 && start.row == 0)
        for (const Band *title : section.titles)
            placeAcross(*title, y);
    for (const Band *header : section.headers)
        placeAcross(*header, y);
    // The footers are measured before the rows are placed, since they set how far down the rows
    // may reach.
    double footerHeight = 0;
    for (const Band *footer : section.footers)
        footerHeight += footer->height;
    const double gridTop = y;
    const double gridBottom = printable.bottom() - footerHeight;

    const bool stock = page.IsLabelStock();
    const double cellWidth = MmToUnits(page.labelWidth);
    const double cellHeight = MmToUnits(page.labelHeight);
    const double gapX = MmToUnits(page.columnGap);
    const double gapY = MmToUnits(page.rowGap);
    const int perPage =
        stock ? page.columnsAcross * RowsThatFit(page, gridBottom - gridTop, cellHeight, gapY) : 0;
    double nextY = gridTop;
    labels = 0;
    PageStart at = start;
    while (at.master < static_cast<int>(section.masters.size())) {
        const MasterRows &master = section.masters[static_cast<std::size_t>(at.master)];
        // Used-up and empty masters are passed before the check for a full page. With 6 labels per
        // page, 12 rows thus end after 2 pages instead of adding a third without labels.
        if (at.row >= master.rows) {
            ++at.master;
            at.row = 0;
            continue;
        }
        QRectF rect;
        if (stock) {
            // Leaving here keeps at on the row that was not placed, which becomes the start of the
            // next page.
            if (labels >= perPage)
                break;
            // Cells fill row by row: with 3 columns, label 4 (counted from 0) goes to column 1 of
            // row 1. The count runs on across masters, so they share a sheet.
            const int column = labels % page.columnsAcross;
            const int rowOnSheet = labels / page.columnsAcross;
            rect = QRectF(printable.left() + column * (cellWidth + gapX),
                          gridTop + rowOnSheet * (cellHeight + gapY), cellWidth, cellHeight);
        } else {
            const double height = master.band->height;
            // The first band of a page is placed even when it is too tall; otherwise the walk
            // would never get past it.
            if (labels > 0 && nextY + height > gridBottom + Epsilon)
                break;
            rect = QRectF(printable.left(), nextY, printable.width(), height);
            nextY += std::max(0.0, height);
        }
        const int row = master.dataset ? at.row : -1;
        // The page takes its dataset and first row from its first label; without labels they stay
        // null and -1.
        if (labels == 0 && out) {
            out->dataset = master.dataset;
            out->firstRow = row;
        }
        ++labels;
        // The line number counts from 1 and starts again with each master.
        place(*master.band, master.dataset, row, at.row + 1, rect);
        ++at.row;
    }
    y = gridBottom;
    for (const Band *footer : section.footers)
        placeAcross(*footer, y);
    // A section without any rows also ends here, after one page with just its titles, headers and
    // footers.
    if (at.master >= static_cast<int>(section.masters.size()))
        return PageStart{start.section + 1, 0, 0};
    return at;
}

} // namespace

void PreparedReport::Clear()
{
    sections_.clear();
    marks_.clear();
    pageCount_ = 0;
    labelCount_ = 0;
}

// Can be called repeatedly: the sections add up, while marks and counts are rebuilt from the first
// section.
void PreparedReport::Append(std::vector<PreparedSection> sections)
{
    for (PreparedSection &section : sections)
        sections_.push_back(std::move(section));
    // One walk over every label, keeping nothing of them but the counts and the page marks.
    marks_.clear();
    pageCount_ = 0;
    labelCount_ = 0;
    PageStart at;
    while (at.section < static_cast<int>(sections_.size())) {
        // marks_[k] is the start of page k * PagesPerMark.
        if (pageCount_ % PagesPerMark == 0)
            marks_.push_back(at);
        int labels = 0;
        at = LayOutPage(sections_, at, nullptr, labels);
        labelCount_ += labels;
        ++pageCount_;
    }
}

// An index out of range gives a default-constructed page.
PreparedPage PreparedReport::Page(int index) const
{
    PreparedPage page;
    if (index >= 0 && index < pageCount_)
        CursorAt(index).Next(page);
    return page;
}

PageCursor PreparedReport::CursorAt(int index) const
{
    // pageCount_ itself is allowed and gives a cursor at the end, whose Next returns false.
    index = std::clamp(index, 0, pageCount_);
    // The end may lie one past the last mark. If PagesPerMark were 100, 200 pages would have marks
    // 0 and 1, and index 200 would start from mark 1. An empty report has no marks and gives -1.
    const int mark = std::min(index / PagesPerMark, static_cast<int>(marks_.size()) - 1);
    if (mark < 0)
        return PageCursor(*this);
    PageCursor cursor(*this, marks_[static_cast<std::size_t>(mark)], mark * PagesPerMark);
    while (cursor.Index() < index)
        cursor.Skip();
    return cursor;
}

// Returns false at the end and then leaves page untouched.
bool PageCursor::Next(PreparedPage &page)
{
    if (start_.section >= static_cast<int>(prepared_.Sections().size()))
        return false;
    int labels = 0;
    start_ = LayOutPage(prepared_.Sections(), start_, &page, labels);
    ++index_;
    return true;
}

bool PageCursor::Skip()
{
    if (start_.section >= static_cast<int>(prepared_.Sections().size()))
        return false;
    int labels = 0;
    start_ = LayOutPage(prepared_.Sections(), start_, nullptr, labels);
    ++index_;
    return true;
}

// The sections hold plain pointers to the report's pages, bands and datasets, so the report must
// outlive them and whatever is prepared from them.
std::vector<PreparedSection> LayoutSections(const Report &report)
{
    std::vector<PreparedSection> sections;
    bool firstOfReport = true;
    for (const auto &page : report.Pages()) {
        PreparedSection section;
        section.page = page.get();
        for (Band *band : page->Bands()) {
            // A hidden band is left out entirely, so it takes up no height either.
            if (!band->visible)
                continue;
            switch (band->Kind()) {
            case BandKind::ReportTitle:
                if (firstOfReport) // the report title prints on the report's first page only
                    section.titles.push_back(band);
                break;
            case BandKind::PageHeader:
                section.headers.push_back(band);
                break;
            case BandKind::MasterData: {
                // Without a dataset name the band prints once, with no row behind it.
                MasterRows master{band, nullptr, 1};
                if (!band->datasetName.isEmpty()) {
                    master.dataset = report.FindDataset(band->datasetName);
                    if (!master.dataset)
                        throw ExpressionError(QStringLiteral("数据集 %1 不存在").arg(band->datasetName));
                    // The row count is fixed here; rows added to the dataset later are not laid
                    // out.
                    master.rows = master.dataset->RowCount();
                }
                section.masters.push_back(master);
                break;
            }
            case BandKind::PageFooter:
                section.footers.push_back(band);
                break;
            }
        }
        sections.push_back(std::move(section));
        firstOfReport = false;
    }
    return sections;
}

} // namespace report
