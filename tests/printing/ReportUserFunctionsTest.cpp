/*
 * Registers the report functions for amounts, digits and sorting on a report and tries them along
 * three routes: evaluated directly, called from the start list and a memo while a report is
 * prepared, and printed into a PDF that is read back as text. The fixture keeps hold of the two
 * tables behind the datasets, because a sort reorders the table itself and the tests read its rows
 * to see the effect.
 */
#include "printing/ReportUserFunctions.h"
#include "GuiApplication.h"

#include "platform/report/Expression.h"
#include "platform/report/MemoView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/RowScope.h"
#include "platform/report/TableDataSource.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Gives each test a fresh report with the functions registered and two filled datasets. The tables
// are shared with the datasets, so what a sort does to the rows shows through these pointers.
class ReportUserFunctionsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        printing::RegisterReportUserFunctions(report);
        table1 = std::make_shared<report::TableDataSource>(
            QStringList{QStringLiteral("产品编号"), QStringLiteral("销售价")});
        // The order B, C, A is neither ascending nor descending by code or by price, so ABC or CBA
        // can only come from a sort. The first element spells out std::pair to give the braced
        // ones their type.
        for (auto [code, price] : {std::pair{"B", 30.5}, {"C", 1234567.89}, {"A", 0.5}})
            table1->AppendRow({QString::fromLatin1(code), price});
        table2 = std::make_shared<report::TableDataSource>(QStringList{QStringLiteral("序号")});
        for (int i : {2, 1})
            table2->AppendRow({i});
        report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), table1));
        report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset2"), table2));
    }

    // Joins the first column in the table's current row order, so one string comparison checks a
    // whole sort.
    QString Codes() const
    {
        QString codes;
        for (int i = 0; i < table1->RowCount(); ++i)
            codes += table1->Value(i, 0).toString();
        return codes;
    }

    report::Report report;
    std::shared_ptr<report::TableDataSource> table1, table2;
};

TEST_F(ReportUserFunctionsTest, FourFunctionsAreRegisteredWithTheirTexts)
{
    const auto &functions = report.Functions();
    // Has to stop the test on a mismatch, because the loop below indexes four entries; it also
    // pins the order of registration.
    ASSERT_EQ(functions.size(), 4u);
    const QString expected[][3] = {
        {QStringLiteral("function AmtToCN(dAmt: Double): String;"), QStringLiteral("小写金额转大写"),
         QStringLiteral("小写金额转大写的函数")},
        {QStringLiteral("function NumToCN(sTmp: String): String;"), QStringLiteral("数字转大写"),
         QStringLiteral("数字转大写的函数")},
        {QStringLiteral("function AmtToNum(iFlag: Integer,dMoney: Double): String;"),
         QStringLiteral("金额转数字"), QStringLiteral("金额转数字的函数")},
        {QStringLiteral("function DefineDataSort(iFlag: Integer,t_sSort: String): String;"),
         QStringLiteral("数据排序"), QStringLiteral("自定义数据排序的函数")},
    };
    const char *names[] = {"AmtToCN", "NumToCN", "AmtToNum", "DefineDataSort"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(functions[i].name, QLatin1String(names[i]));
        EXPECT_EQ(functions[i].declaration, expected[i][0]);
        EXPECT_EQ(functions[i].category, expected[i][1]);
        EXPECT_EQ(functions[i].description, expected[i][2]);
    }
}

TEST_F(ReportUserFunctionsTest, TemplatesCallThemInAnyCase)
{
    // Amounts may come as numbers or as numeric text, and null or empty text gives an empty
    // result. For AmtToNum, flag 3 picks the tens digit of 12.5, which is 1, and flag 4 the
    // hundreds, printed as zero. Flag 9 keeps everything from ten millions up: 1234567890 divided
    // by 10000000 leaves 123.
    const struct {
        const char *expression;
        const char *result;
    } cases[] = {
        {"AmtToCN(1234567.89)", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        {"amttocn('10.5')", "壹拾元伍角"},
        {"AMTTOCN(-3)", "负叁元整"},
        {"AmtToCN(null)", ""},
        {"AmtToCN('')", ""},
        {"NumToCN(AmtToNum(3, 12.5))", "壹"},
        {"numtocn(AmtToNum(4, 12.5))", "零"},
        {"NumToCN(null)", "零"},
        {"AmtToNum(9, 1234567890.12)", "123"},
        {"AmtToNum(10, 1)", ""},
        {"AmtToNum(0, null)", ""},
        {"DefineDataSort(2, '产品编号')", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(report::ValueToText(report.Calc(QString::fromUtf8(c.expression))),
                  QString::fromUtf8(c.result))
            << c.expression;
    EXPECT_EQ(Codes(), QStringLiteral("BCA")); // flag 2 sorted nothing

    // Text that is no number, a missing argument and a field the table lacks must each throw
    // rather than yield an empty result.
    for (const char *bad :
         {"AmtToCN('abc')", "AmtToNum('x', 1)", "AmtToCN()", "DefineDataSort(0, '没有这个字段')"})
        EXPECT_THROW(report.Calc(QString::fromUtf8(bad)), report::ExpressionError) << bad;
    // Neither the call with flag 2 nor the failed sort may leave a sort field set on the table.
    EXPECT_EQ(table1->IndexFieldNames(), QString());

    // Another name reaching the handler leaves the result untouched.
    QVariant result(42);
    printing::ReportUserFunction(report, QStringLiteral("Other"), {1}, result);
    EXPECT_EQ(result, QVariant(42));
}

TEST_F(ReportUserFunctionsTest, DefineDataSortOrdersTheRowsBeforeTheLabelsAreLaidOut)
{
    report::Page *page = report.AddPage();
    report::Band *band = report.CreateBand(page, report::BandKind::MasterData);
    // Must be the name the first dataset got in SetUp, since its rows are what the band repeats
    // over.
    band->datasetName = printing::PrintDataset1;
    band->height = 20;
    auto *memo = report.CreateObject<report::MemoView>(band);
    memo->text = QStringLiteral("[产品编号]:[AmtToCN(<rptDBDataset1.\"销售价\">)]");

    // Flag 0 sorts the first dataset's table and flag 1 the second's; the suffix :D asks for
    // descending order.
    report.startList << QStringLiteral("DefineDataSort(0, '产品编号')")
                     << QStringLiteral("DefineDataSort(1, '序号:D')");
    ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
    EXPECT_EQ(Codes(), QStringLiteral("ABC"));
    // The rows were added as 2, 1, which is already descending, so an ascending sort that ignored
    // :D would show up here as 1.
    EXPECT_EQ(table2->Value(0, 0), QVariant(2));

    QStringList printed;
    report::RowScope scope(report);
    const report::PreparedPage firstPage = report.Prepared().Page(0);
    for (const report::PlacedBand &placed : firstPage.bands) {
        // Puts the scope on the row this band was laid out for, so the memo expands with that
        // row's values. Row numbers count in the sorted order: the first band prints A, not B,
        // which was added first.
        scope.SetRow(placed.dataset, placed.row, placed.line);
        printed << scope.ExpandText(memo->text);
    }
    EXPECT_EQ(printed, (QStringList{QStringLiteral("A:伍角"), QStringLiteral("B:叁拾元伍角"),
                                    QStringLiteral("C:壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分")}));

    // Assigning replaces both earlier entries. By price descending the rows run 1234567.89, 30.5,
    // 0.5, which is C, B, A.
    report.startList = {QStringLiteral("DefineDataSort(0, '销售价:D')")};
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(Codes(), QStringLiteral("CBA"));

    // A sort field the table does not have stops the preparation with the reason.
    report.startList = {QStringLiteral("DefineDataSort(0, '单价')")};
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(report.LastError().contains(QStringLiteral("单价")));
}

TEST_F(ReportUserFunctionsTest, CapitalAmountsReachThePdf)
{
    // Drawing text into the PDF needs Qt's GUI application for its fonts; the tests above only
    // calculate and lay out.
    testsupport::EnsureGuiApplication();
    report::Page *page = report.AddPage();
    page->paperWidth = 150;
    page->paperHeight = 40;
    report::Band *band = report.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = printing::PrintDataset1;
    band->height = 30;
    auto *memo = report.CreateObject<report::MemoView>(band);
    // Wide enough to keep the longest amount on one line; a wrapped one would come back with a
    // line break inside and the search below would miss it.
    memo->width = 500;
    memo->height = 30;
    memo->text = QStringLiteral("金额[AmtToCN(<rptDBDataset1.\"销售价\">)]");
    ASSERT_TRUE(report.PrepareReport());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("amount.pdf"));
    ASSERT_EQ(report::ExportToPdf(report, pdf), QString());
    QProcess pdftotext;
    // The dash sends the text to standard output, which is read below. If the tool can't be
    // started, the wait returns false and the test fails there.
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    // Qt names a glyph in the PDF's text map by the lowest code point the font draws with it, so 金 and 角
    // read back as their radical signs (U+2FA6, U+2EC6); the printed glyphs are the same.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput())
                             .normalized(QString::NormalizationForm_KC)
                             .replace(QChar(0x2EC6), QStringLiteral("角"));
    // KC normalisation turns U+2FA6 back into its ordinary character but has no mapping for
    // U+2EC6, hence the separate replacement before this search.
    EXPECT_TRUE(text.contains(QStringLiteral("金额壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("金额叁拾元伍角"))) << text.toStdString();
}

} // namespace
