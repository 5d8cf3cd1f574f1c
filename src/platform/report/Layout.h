#pragma once

#include <QRectF>

#include <vector>

// The prepared pages of a report: where each band lands on each page and which dataset row it shows.
// Nothing is kept per label: a preparation keeps the bands and row counts it laid out, and a page's bands
// are laid out again when the page is painted, so the memory of a run does not grow with its labels.
// Texts are evaluated when a page is painted.
namespace report
{

class Band;
class Dataset;
class Page;
class Report;
class PageCursor;

struct PlacedBand {
    const Band *band = nullptr;
    const Dataset *dataset = nullptr; // the master band's dataset, null for other bands
    int row = -1;                     // dataset row in index order; -1: none
    int line = 0;                     // 1-based number of the master band's row (Line#)
    QRectF rect;                      // page coordinates, report units
};

struct PreparedPage {
    const Page *page = nullptr; // null for a page that does not exist
    std::vector<PlacedBand> bands;
    const Dataset *dataset = nullptr; // the dataset of the first label on the page
    int firstRow = -1;                // its row; titles, headers and footers read fields from it
};

// One master data band of a template page with the rows it had when the report was prepared.
struct MasterRows {
    const Band *band = nullptr;
    const Dataset *dataset = nullptr; // null: the band prints once, without data
    int rows = 0;
};

// One template page of a preparation: its bands by kind and its masters in order.
struct PreparedSection {
    const Page *page = nullptr;
    std::vector<const Band *> titles; // on the section's first page only
    std::vector<const Band *> headers;
    std::vector<const Band *> footers;
    std::vector<MasterRows> masters;
};

// Where a page's layout starts: the next label to place. A page that starts at master 0, row 0 is the
// first page of its section.
struct PageStart {
    int section = 0;
    int master = 0;
    int row = 0;
};

class PreparedReport
{
  public:
    int PageCount() const { return pageCount_; }
    int LabelCount() const { return labelCount_; }
    bool IsEmpty() const { return pageCount_ == 0; }
    void Clear();

    // Lays out page index (0-based) again; a page without `page` for a bad index. Starts from the nearest
    // kept page start, so the cost does not depend on the index.
    PreparedPage Page(int index) const;
    // A cursor whose next page is page index (0 <= index <= PageCount()), found the same way.
    PageCursor CursorAt(int index) const;

    const std::vector<PreparedSection> &Sections() const { return sections_; }
    // Appends sections laid out by a later preparation (a report added to the last one).
    void Append(std::vector<PreparedSection> sections);

    // A page start is kept for every this many pages: a report of a million one-label pages keeps about 200
    // KB.
    static constexpr int PagesPerMark = 64;

  private:
    std::vector<PreparedSection> sections_;
    std::vector<PageStart> marks_; // the start of page 0, PagesPerMark, 2 * PagesPerMark, ...
    int pageCount_ = 0;
    int labelCount_ = 0;
};

// Walks the prepared pages first to last, laying out one page at a time.
class PageCursor
{
  public:
    explicit PageCursor(const PreparedReport &prepared) : prepared_(prepared) {}
    PageCursor(const PreparedReport &prepared, const PageStart &start, int index)
        : prepared_(prepared), start_(start), index_(index)
    {
    }

    // Lays out the next page into page (its band list is reused). False after the last page.
    bool Next(PreparedPage &page);
    // Moves past the next page without keeping its bands. False after the last page.
    bool Skip();
    // The 0-based index of the page Next lays out.
    int Index() const { return index_; }

  private:
    const PreparedReport &prepared_;
    PageStart start_;
    int index_ = 0;
};

// The sections of every page of the report, with the row counts of their datasets now. Throws
// ExpressionError for a master band over an unknown dataset.
std::vector<PreparedSection> LayoutSections(const Report &report);

} // namespace report
