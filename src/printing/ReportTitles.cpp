/*
 * Titles a loaded template in two steps. Memos with a numbered title name are filled and made
 * visible first; a heading is then added to the pages only if no title object, marker or
 * single-label layout rules it out. Text from the program goes through LiteralText, so brackets in
 * it are not evaluated as expressions.
 */
#include "printing/ReportTitles.h"

#include "platform/report/Band.h"
#include "platform/report/Expression.h"
#include "platform/report/MemoView.h"
#include "platform/report/Report.h"

#include <cmath>

namespace printing
{

namespace
{

constexpr double HeadingHeight = 28;
constexpr double HeadingFontSize = 16;

// Counts the master bands of the whole report, so two pages with one each do not qualify. The
// height is cut to a whole number: 0.6 becomes 0 and fails the test. The count is tested first,
// which keeps last from being used while null.
bool IsSingleLabelLayout(const report::Report &report)
{
    int masterBands = 0;
    const report::Band *last = nullptr;
    for (report::ReportComponent *component : report.AllObjects()) {
        auto *band = dynamic_cast<report::Band *>(component);
        if (band && band->Kind() == report::BandKind::MasterData) {
            ++masterBands;
            last = band;
        }
    }
    return masterBands == 1 && last->visible && std::trunc(last->height) > 0;
}

// The order of the kinds decides, not the order of the bands on the page: a visible page header
// wins over a master band listed before it. Without a usable band the heading sits on the page
// itself.
report::ReportComponent *HeadingParent(report::Page &page)
{
    for (report::BandKind kind : {report::BandKind::ReportTitle, report::BandKind::PageHeader,
                                  report::BandKind::MasterData, report::BandKind::PageFooter})
        for (report::Band *band : page.Bands())
            if (band->Kind() == kind && band->visible && band->height > 0)
                return band;
    return &page;
}

void AddHeading(report::Report &report, report::Page &page, const QString &text)
{
    auto *memo = report.CreateObject<report::MemoView>(HeadingParent(page));
    memo->align = report::ObjectAlign::Center;
    memo->hAlign = report::HAlign::Center;
    memo->vAlign = report::VAlign::Center;
    // The width starts at 0 and is left to autoWidth; parentFont is off so that the size and bold
    // set here apply.
    memo->autoWidth = true;
    memo->parentFont = false;
    memo->font.size = HeadingFontSize;
    memo->font.bold = true;
    memo->left = 0;
    memo->top = 0;
    memo->width = 0;
    memo->height = HeadingHeight;
    memo->text = text;
    memo->visible = true;
}

} // namespace

void AdjustReportTitles(const QString &companyName, report::Report &report, const QString &styleTitle)
{
    const bool hasTitle = report.FindObject(QStringLiteral("Title")) != nullptr;
    bool hasNumberedTitle = false;
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("Title%1").arg(i);
        // An object of this name counts even if it is not a memo: it gets no text, yet still
        // prevents the added heading.
        hasNumberedTitle = hasNumberedTitle || report.FindObject(name);
        auto *memo = report.FindObjectAs<report::MemoView>(name);
        if (!memo)
            continue;
        // The template's own text may hold expressions; what the program adds is plain text.
        memo->text = memo->text.isEmpty() ? report::LiteralText(companyName + styleTitle)
                                          : report::LiteralText(companyName) + memo->text;
        memo->visible = true;
    }
    const bool hasMarker = report.FindObject(QStringLiteral("Memo9999")) != nullptr;
    if (IsSingleLabelLayout(report) || hasTitle || hasNumberedTitle || hasMarker)
        return;
    const QString heading = report::LiteralText(companyName + styleTitle);
    for (const auto &page : report.Pages())
        AddHeading(report, *page, heading);
}

} // namespace printing
