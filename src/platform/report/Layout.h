#pragma once

#include <QRectF>

#include <vector>

// The prepared pages of a report: where each band lands on each page and which dataset row it shows.
// Only positions and row numbers are kept; texts are evaluated when a page is painted, so a run of
// 100 000 labels stays small.
namespace report
{

class Band;
class Dataset;
class Page;
class Report;

struct PlacedBand {
    const Band *band = nullptr;
    const Dataset *dataset = nullptr; // the master band's dataset, null for other bands
    int row = -1;                     // dataset row in index order; -1: none
    int line = 0;                     // 1-based number of the master band's row (Line#)
    QRectF rect;                      // page coordinates, report units
};

struct PreparedPage {
    const Page *page = nullptr;
    std::vector<PlacedBand> bands;
    const Dataset *dataset = nullptr; // the dataset of the first label on the page
    int firstRow = -1;                // its row; titles, headers and footers read fields from it
};

struct PreparedReport {
    std::vector<PreparedPage> pages;
    int labelCount = 0; // master data bands placed

    bool IsEmpty() const { return pages.empty(); }
    void Clear()
    {
        pages.clear();
        labelCount = 0;
    }
};

// Lays out every page of the report. Throws ExpressionError for a master band over an unknown dataset.
PreparedReport LayoutReport(const Report &report);

} // namespace report
