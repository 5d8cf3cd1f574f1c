/*
 * Finds the last label placed by the end of a page, or of the whole report, by walking the
 * prepared pages and their bands backwards, and builds a row scope standing on it.
 */
#include "platform/report/ProcessingMoment.h"

#include "platform/report/Layout.h"
#include "platform/report/Report.h"
#include "platform/report/RowScope.h"

#include <algorithm>

namespace report
{

std::unique_ptr<RowScope> ScopeAtMoment(RowScope &current, ProcessAt moment)
{
    bool wholeReport = false;
    switch (moment) {
    case ProcessAt::ReportFinished:
    case ProcessAt::DataFinished:
        wholeReport = true;
        break;
    case ProcessAt::ReportPageFinished:
    case ProcessAt::PageFinished:
    case ProcessAt::ColumnFinished:
        break;
    case ProcessAt::Default:
    case ProcessAt::GroupFinished:
    case ProcessAt::Custom:
        return nullptr;
    }
    const Report &report = current.TheReport();
    const PreparedReport &prepared = report.Prepared();
    if (prepared.IsEmpty())
        return nullptr;
    const int pageCount = prepared.PageCount();
    // Clamped to a page that exists: of 5 pages, 0 or text that is no number gives 1, and 9 gives
    // 5.
    const int page = wholeReport
                         ? pageCount
                         : std::clamp(current.Identifier(QStringLiteral("PAGE#")).toInt(), 1, pageCount);
    // The last label placed up to the end of that page.
    for (int p = page - 1; p >= 0; --p) {
        const std::vector<PlacedBand> bands = prepared.Page(p).bands;
        for (auto band = bands.rbegin(); band != bands.rend(); ++band) {
            // A band without a dataset has no row to stand on.
            if (!band->dataset)
                continue;
            auto scope = std::make_unique<RowScope>(report);
            // The page asked for, even when the label was found on an earlier one.
            scope->SetPage(page, pageCount);
            scope->SetRow(band->dataset, band->row, band->line);
            return scope;
        }
    }
    return nullptr;
}

} // namespace report
