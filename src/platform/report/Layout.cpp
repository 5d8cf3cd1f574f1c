#include "platform/report/Layout.h"

#include "platform/report/Expression.h"
#include "platform/report/Report.h"

#include <algorithm>
#include <limits>

namespace report
{

namespace
{

constexpr double Epsilon = 1e-6;

class PageLayouter
{
  public:
    PageLayouter(const Page &page, PreparedReport &out, bool firstOfReport)
        : page_(page), out_(out), printable_(page.PrintableRect())
    {
        for (Band *band : page.Bands()) {
            if (!band->visible)
                continue;
            switch (band->Kind()) {
            case BandKind::ReportTitle:
                if (firstOfReport)
                    titles_.push_back(band);
                break;
            case BandKind::PageHeader:
                headers_.push_back(band);
                break;
            case BandKind::MasterData:
                masters_.push_back(band);
                break;
            case BandKind::PageFooter:
                footers_.push_back(band);
                break;
            }
        }
    }

    void Run(const Report &report)
    {
        StartPage();
        for (const Band *master : masters_) {
            const Dataset *dataset = nullptr;
            int rows = 1;
            if (!master->datasetName.isEmpty()) {
                dataset = report.FindDataset(master->datasetName);
                if (!dataset)
                    throw ExpressionError(QStringLiteral("数据集 %1 不存在").arg(master->datasetName));
                rows = dataset->RowCount();
            }
            for (int row = 0; row < rows; ++row)
                PlaceMaster(*master, dataset, dataset ? row : -1, row + 1);
        }
        FinishPage();
    }

  private:
    void StartPage()
    {
        out_.pages.emplace_back();
        current_ = &out_.pages.back();
        current_->page = &page_;
        double y = printable_.top();
        for (const Band *title : titles_) {
            Place(*title, nullptr, -1, 0, QRectF(printable_.left(), y, printable_.width(), title->height));
            y += title->height;
        }
        titles_.clear(); // the report title prints on the first page only
        for (const Band *header : headers_) {
            Place(*header, nullptr, -1, 0, QRectF(printable_.left(), y, printable_.width(), header->height));
            y += header->height;
        }
        double footerHeight = 0;
        for (const Band *footer : footers_)
            footerHeight += footer->height;
        gridTop_ = y;
        gridBottom_ = printable_.bottom() - footerHeight;
        nextY_ = y;
        slot_ = 0;
        labelsOnPage_ = 0;
    }

    void FinishPage()
    {
        double y = gridBottom_;
        for (const Band *footer : footers_) {
            Place(*footer, nullptr, -1, 0, QRectF(printable_.left(), y, printable_.width(), footer->height));
            y += footer->height;
        }
    }

    // Rows of labels that fit between the headers and the footers (at least one, so a label larger than
    // the page still prints, one per page).
    int RowsThatFit(double cellHeight, double gap) const
    {
        const double available = gridBottom_ - gridTop_;
        if (cellHeight <= 0)
            return page_.rowsDown;
        const int fit = static_cast<int>(std::floor((available + gap + Epsilon) / (cellHeight + gap)));
        return std::clamp(fit, 1, page_.rowsDown);
    }

    void PlaceMaster(const Band &master, const Dataset *dataset, int row, int line)
    {
        QRectF rect;
        if (page_.IsLabelStock()) {
            const double cellWidth = MmToUnits(page_.labelWidth);
            const double cellHeight = MmToUnits(page_.labelHeight);
            const double gapX = MmToUnits(page_.columnGap);
            const double gapY = MmToUnits(page_.rowGap);
            const int perPage = page_.columnsAcross * RowsThatFit(cellHeight, gapY);
            if (slot_ >= perPage)
                NewPage();
            const int column = slot_ % page_.columnsAcross;
            const int rowOnSheet = slot_ / page_.columnsAcross;
            rect = QRectF(printable_.left() + column * (cellWidth + gapX),
                          gridTop_ + rowOnSheet * (cellHeight + gapY), cellWidth, cellHeight);
            ++slot_;
        } else {
            if (labelsOnPage_ > 0 && nextY_ + master.height > gridBottom_ + Epsilon)
                NewPage();
            rect = QRectF(printable_.left(), nextY_, printable_.width(), master.height);
            nextY_ += std::max(0.0, master.height);
        }
        if (labelsOnPage_ == 0) {
            current_->dataset = dataset;
            current_->firstRow = row;
        }
        ++labelsOnPage_;
        ++out_.labelCount;
        Place(master, dataset, row, line, rect);
    }

    void NewPage()
    {
        FinishPage();
        StartPage();
    }

    void Place(const Band &band, const Dataset *dataset, int row, int line, const QRectF &rect)
    {
        current_->bands.push_back(PlacedBand{&band, dataset, row, line, rect});
    }

    const Page &page_;
    PreparedReport &out_;
    const QRectF printable_;
    std::vector<const Band *> titles_, headers_, masters_, footers_;
    PreparedPage *current_ = nullptr;
    double gridTop_ = 0;
    double gridBottom_ = 0;
    double nextY_ = 0;
    int slot_ = 0;
    int labelsOnPage_ = 0;
};

} // namespace

PreparedReport LayoutReport(const Report &report)
{
    PreparedReport prepared;
    bool first = true;
    for (const auto &page : report.Pages()) {
        PageLayouter(*page, prepared, first).Run(report);
        first = false;
    }
    return prepared;
}

} // namespace report
