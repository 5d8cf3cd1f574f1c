/*
 * Checks what titling does to a report: memos named Title1 to Title4 get the company name in front
 * of their text, or in front of the style name when they have none, and hidden ones are shown. A
 * report without such names may get a new heading memo instead, depending on its bands. The tests
 * build a report in memory, run the titling once, and then look either at the memo text as it
 * would print or at the objects that were added. Where additions matter, the object count has to
 * be taken after building and before titling.
 */
#include "printing/ReportTitles.h"

#include "platform/report/LineView.h"
#include "platform/report/MemoView.h"
#include "platform/report/Report.h"
#include "platform/report/RowScope.h"

#include <gtest/gtest.h>

namespace
{

const QString Company = QStringLiteral("维拉公司");
const QString Style = QStringLiteral("产品标签");

// Returns the band so that a case can go on to name it, which is how the heading table marks the
// expected parent.
report::Band *AddBand(report::Report &report, report::Page *page, report::BandKind kind, double height,
                      bool visible = true)
{
    report::Band *band = report.CreateBand(page, kind);
    band->height = height;
    band->visible = visible;
    return band;
}

report::MemoView *AddMemo(report::Report &report, report::ReportComponent *parent, const QString &name,
                          const QString &text, bool visible = true)
{
    auto *memo = report.CreateObject<report::MemoView>(parent);
    memo->name = name;
    memo->text = text;
    memo->visible = visible;
    return memo;
}

// The memos whose names the titling gave them (headings get fresh names).
std::vector<report::MemoView *> Headings(const report::Report &report, size_t before)
{
    // Headings are recognised by shape, a height of 28 together with autoWidth, so a test's own
    // memos must not have both or they would be counted as added.
    std::vector<report::MemoView *> added;
    const auto all = report.AllObjects();
    for (size_t i = 0; i < all.size(); ++i)
        if (auto *memo = dynamic_cast<report::MemoView *>(all[i]);
            memo && memo->height == 28 && memo->autoWidth)
            added.push_back(memo);
    // Catches additions of any other shape too: with 3 objects before and 1 heading found, the
    // report must hold exactly 4.
    EXPECT_EQ(all.size(), before + added.size());
    return added;
}

// Expands the text the way printing does, so a check doesn't depend on how the titling wrote the
// company name into the memo. No row is set on the scope, which suits only texts without dataset
// fields.
QString Printed(const report::Report &report, const report::MemoView &memo)
{
    report::RowScope scope(report);
    return scope.ExpandText(memo.text);
}

TEST(ReportTitlesTest, NumberedTitlesGetTheCompanyName)
{
    report::Report report;
    report::Page *page = report.AddPage();
    report::Band *band = AddBand(report, page, report::BandKind::MasterData, 30);
    auto *title1 = AddMemo(report, band, QStringLiteral("Title1"), QStringLiteral("第一行\n第二行"));
    auto *title2 = AddMemo(report, band, QStringLiteral("Title2"), QStringLiteral("合格证"), false);
    // With no text of its own this title falls back to the style name, printed after the company
    // name.
    auto *title3 = AddMemo(report, band, QStringLiteral("Title3"), QString());
    // Sits on the page itself rather than in a band, and carries an expression that must still be
    // evaluated behind the company name: [1+1] prints as 2.
    auto *title4 = AddMemo(report, page, QStringLiteral("Title4"), QStringLiteral("[1+1]号"), false);
    const size_t before = report.AllObjects().size();

    printing::AdjustReportTitles(Company, report, Style);
    EXPECT_EQ(Printed(report, *title1), Company + QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(Printed(report, *title2), Company + QStringLiteral("合格证"));
    EXPECT_TRUE(title2->visible);
    EXPECT_EQ(Printed(report, *title3), Company + Style);
    EXPECT_EQ(Printed(report, *title4), Company + QStringLiteral("2号")); // the template's own expression
    EXPECT_TRUE(title4->visible);
    EXPECT_TRUE(Headings(report, before).empty());
}

TEST(ReportTitlesTest, CompanyNamesWithBracketsPrintAsText)
{
    report::Report report;
    report::Page *page = report.AddPage();
    auto *title1 = AddMemo(report, page, QStringLiteral("Title1"), QString());
    auto *title2 = AddMemo(report, page, QStringLiteral("Title2"), QStringLiteral("标签"));
    // Square brackets mark an expression in a memo and an apostrophe delimits a string inside one,
    // so a name inserted as it stands would have its bracketed part evaluated instead of printed.
    const QString company = QStringLiteral("上海[浦东]公司'");
    printing::AdjustReportTitles(company, report, QStringLiteral("[样式]"));
    EXPECT_EQ(Printed(report, *title1), company + QStringLiteral("[样式]"));
    EXPECT_EQ(Printed(report, *title2), company + QStringLiteral("标签"));
}

TEST(ReportTitlesTest, AnEmptyCompanyNameOnlyShowsTheTitle)
{
    report::Report report;
    report::Page *page = report.AddPage();
    auto *title4 = AddMemo(report, page, QStringLiteral("Title4"), QStringLiteral("自有文字"), false);
    printing::AdjustReportTitles(QString(), report, Style);
    // Compares the stored text, not the expanded one: without a company name the template's
    // wording must stay exactly as it was, and only the visibility changes.
    EXPECT_EQ(title4->text, QStringLiteral("自有文字"));
    EXPECT_TRUE(title4->visible);
}

TEST(ReportTitlesTest, WhenAHeadingIsAdded)
{
    const struct {
        const char *name;
        // Fills a page that starts out empty. A band named Target is the parent the heading must
        // get; if a case names none, the page itself is expected.
        std::function<void(report::Report &, report::Page *)> build;
        size_t headings;
    } cases[] = {
        {"single label layout",
         [](report::Report &r, report::Page *p) { AddBand(r, p, report::BandKind::MasterData, 30); }, 0},
        {"two master bands",
         [](report::Report &r, report::Page *p) {
             // The heading must pass over the footer and header, the title band of height 0 and
             // the hidden one, and land in the visible title band of height 40, although that one
             // is created after them.
             AddBand(r, p, report::BandKind::PageFooter, 20);
             AddBand(r, p, report::BandKind::ReportTitle, 0);
             AddBand(r, p, report::BandKind::ReportTitle, 40, false);
             AddBand(r, p, report::BandKind::PageHeader, 20);
             AddBand(r, p, report::BandKind::ReportTitle, 40)->name = QStringLiteral("Target");
             AddBand(r, p, report::BandKind::MasterData, 30);
             // This second master band is what separates the case from the single label layout
             // above, which gets no heading.
             AddBand(r, p, report::BandKind::MasterData, 30);
         },
         1},
        {"page without bands", [](report::Report &, report::Page *) {}, 1},
        {"master band of half a unit",
         [](report::Report &r, report::Page *p) {
             // At 0.5 high the only master band no longer counts as a label layout, unlike the one
             // of 30, yet it is still tall enough to take the heading.
             AddBand(r, p, report::BandKind::MasterData, 0.5)->name = QStringLiteral("Target");
         },
         1},
        {"hidden single master band",
         [](report::Report &r, report::Page *p) {
             // A hidden master band doesn't make a label layout either, and it can't hold the
             // heading, so the visible footer gets it.
             AddBand(r, p, report::BandKind::MasterData, 30, false);
             AddBand(r, p, report::BandKind::PageFooter, 20)->name = QStringLiteral("Target");
         },
         1},
        {"marker object",
         [](report::Report &r, report::Page *p) {
             // The same two master bands bring a heading in the case above; this memo's presence
             // alone prevents it.
             AddMemo(r, p, QStringLiteral("Memo9999"), QStringLiteral("x"));
             AddBand(r, p, report::BandKind::MasterData, 30);
             AddBand(r, p, report::BandKind::MasterData, 30);
         },
         0},
        {"Title only",
         [](report::Report &r, report::Page *p) {
             // The name without a number also prevents a heading, which an otherwise empty page
             // would get.
             AddMemo(r, p, QStringLiteral("Title"), QStringLiteral("x"));
         },
         0},
        {"a line named Title1",
         [](report::Report &r, report::Page *p) {
             // The name decides, not the type: a line has no text to put a company name in front
             // of, and still no heading is added.
             r.CreateObject<report::LineView>(p)->name = QStringLiteral("Title1");
         },
         0},
    };
    for (const auto &c : cases) {
        report::Report report;
        report::Page *page = report.AddPage();
        c.build(report, page);
        // Taken after the case has built its page, so that only what the titling adds counts as
        // new.
        const size_t before = report.AllObjects().size();
        printing::AdjustReportTitles(Company, report, Style);
        const auto headings = Headings(report, before);
        ASSERT_EQ(headings.size(), c.headings) << c.name;
        if (headings.empty())
            continue;
        report::MemoView *heading = headings.front();
        // Null when the case named no band, which makes the page the expected parent below.
        report::ReportComponent *target = report.FindObject(QStringLiteral("Target"));
        EXPECT_EQ(heading->Parent(), target ? target : page) << c.name;
        EXPECT_EQ(heading->align, report::ObjectAlign::Center);
        EXPECT_EQ(heading->hAlign, report::HAlign::Center);
        EXPECT_EQ(heading->vAlign, report::VAlign::Center);
        EXPECT_FALSE(heading->parentFont);
        EXPECT_DOUBLE_EQ(heading->font.size, 16);
        EXPECT_TRUE(heading->font.bold);
        EXPECT_EQ(QRectF(heading->left, heading->top, heading->width, heading->height), QRectF(0, 0, 0, 28));
        EXPECT_EQ(heading->text, Company + Style);
        EXPECT_TRUE(heading->visible);
        EXPECT_TRUE(heading->name.startsWith(QLatin1String("Memo")));
    }
}

TEST(ReportTitlesTest, EveryPageGetsItsHeading)
{
    report::Report report;
    for (int i = 0; i < 2; ++i) {
        report::Page *page = report.AddPage();
        // One such band on a lone page is the label layout that gets no heading; here the second
        // page tips the result, and both pages get one.
        AddBand(report, page, report::BandKind::MasterData, 30);
    }
    const size_t before = report.AllObjects().size();
    printing::AdjustReportTitles(Company, report, Style);
    const auto headings = Headings(report, before);
    // Stops the test on a wrong count, since the checks below index both entries.
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_NE(headings[0]->name, headings[1]->name);
    EXPECT_NE(headings[0]->Parent(), headings[1]->Parent());
}

} // namespace
