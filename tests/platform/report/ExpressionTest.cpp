/*
 * Expands memo texts against a single dataset row and compares what would be printed, so parsing,
 * evaluation and conversion to text are checked together. The fixture fills a table, registers it
 * as a dataset and fixes the clock; Expand then finds that dataset by name, places a new scope on
 * its row and returns the expanded text. Bad input is expected to surface as
 * report::ExpressionError rather than as odd output. FormatFloat is also called directly, with no
 * report behind it.
 */
#include "platform/report/Expression.h"
#include "platform/report/BuiltinFunctions.h"
#include "platform/report/Report.h"
#include "platform/report/RowScope.h"
#include "platform/report/TableDataSource.h"

#include <gtest/gtest.h>

namespace
{

// A report with one dataset row and a fixed clock, to evaluate memo texts against.
class ExpressionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Row values are matched to these columns by position, so a column added here needs a
        // value at the same place in AppendRow.
        auto source = std::make_shared<report::TableDataSource>(
            QStringList{QStringLiteral("产品名称"), QStringLiteral("销售价"), QStringLiteral("数量"),
                        QStringLiteral("生产日期"), QStringLiteral("备注"), QStringLiteral("空值")});
        // The fifth value looks like an expression and the last is null; the cases on brackets in
        // data and on empty values depend on them.
        source->AppendRow(
            {QStringLiteral("苹果"), 12.5, 3, QDate(2024, 3, 9), QStringLiteral("[销售价]*2 ]"), QVariant()});
        report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), source));
        // Now and Date would change between runs without this; the expected texts spell out this
        // moment.
        report.SetClock([] { return QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)); });
    }

    // The scope lives for one call, so texts share only what the report itself holds.
    QString Expand(const QString &text)
    {
        report::RowScope scope(report);
        scope.SetRow(report.FindDataset(QStringLiteral("rptDBDataset1")), 0, 1);
        return scope.ExpandText(text);
    }

    report::Report report;
};

TEST_F(ExpressionTest, MemoTextsExpandToTheirValues)
{
    // Several results are easy to misread. Round takes halves to the even number: 2.5 gives 2 and
    // 3.5 gives 4, hence "24x". Copy counts from 1 and stops at the end of the text, so five
    // characters from the second of three yield two. A null prints as nothing, equals '' and adds
    // as 0. A value that rounds to zero loses its minus sign: -0.004 prints as 0.00.
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"没有表达式", "没有表达式"},
        {"[产品名称]", "苹果"},
        {"品名：<rptDBDataset1.\"产品名称\">", "品名：<rptDBDataset1.\"产品名称\">"}, // outside [] it is text
        {"品名：[<rptDBDataset1.\"产品名称\">]", "品名：苹果"},
        {"[rptDBDataset1.\"产品名称\"]", "苹果"},
        {"[销售价 * 数量]", "37.5"},
        {"[数量 * 2 + 1]", "7"},
        {"[7 div 2] [7 mod 2] [7 / 2]", "3 1 3.5"},
        {"[-数量 + 1.25]", "-1.75"},
        {"['单价' + 销售价 + '元']", "单价12.5元"},
        {"[产品名称 + '/' + 数量]", "苹果/3"},
        {"[IIF(数量 > 2, '多', '少')]", "多"},
        {"[IIF(销售价 <= 10, 1 / 0, 'ok')]", "ok"}, // the branch not taken is not evaluated
        {"[数量 = '3'] [产品名称 <> '梨'] ['a' < 'b'] [not (数量 >= 4)]", "True True True True"},
        {"[(数量 > 1) and (数量 < 3)] [数量 > 5 or 空值 = '']", "False True"},
        {"[空值][空值 + 1]", "1"},
        {"[FormatFloat('0.00', 销售价)] [FormatFloat('#,##0.0', 1234567.26)] [FormatFloat('0.00元', -0.004)]",
         "12.50 1,234,567.3 0.00元"},
        {"[FormatDateTime('yyyy年m月d日', 生产日期)] [FormatDateTime('yyyy-mm-dd hh:nn:ss', Now)]",
         "2024年3月9日 2025-12-31 23:59:58"},
        {"[生产日期] [Date]", "2024-03-09 2025-12-31"},
        {"[Copy(产品名称 + '汁', 2, 5)][Length('ab' + 产品名称)][Pos('果', 产品名称)][UpperCase('ab')]",
         "果汁42AB"},
        {"[IntToStr(Round(2.5))][Round(3.5)][Trim('  x ')]", "24x"},
        {"[Line#]/[Page#]/[TotalPages#]", "1/1/1"},
        {"['a]b' + 'it''s']", "a]bit's"},
        {"有[括号但没有结尾", "有[括号但没有结尾"},
        {"[备注]", "[销售价]*2 ]"}, // a value holding brackets prints as it is, never evaluated
        {"[ ]", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Expand(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

// LiteralText must turn a plain string into memo text that expands back to the same string,
// including a lone closing bracket and a quote beside brackets.
TEST_F(ExpressionTest, ProgramTextsWithBracketsPrintAsTheyStand)
{
    for (const char *text : {"上海[浦东]公司", "A]B", "O'Neil [x]", "普通公司"})
        EXPECT_EQ(Expand(report::LiteralText(QString::fromUtf8(text))), QString::fromUtf8(text)) << text;
}

TEST_F(ExpressionTest, BadExpressionsRaiseExpressionErrors)
{
    // Covers unfinished syntax, unknown fields, datasets and functions, zero divisors, text used
    // as a number, wrong argument counts, and a second value after a complete expression.
    const char *texts[] = {
        "[1 +]",
        "[(1 + 2]",
        "[未知字段]",
        "[<rptDBDataset1.\"没有\">]",
        "[<别的.\"产品名称\">]",
        "[1 div 0]",
        "[5 / 0]",
        "[产品名称 * 2]",
        "[IIF(1, 2)]",
        "[Copy('a')]",
        "[NoSuchFunction(1)]",
        "[1 2]",
    };
    for (const char *text : texts)
        EXPECT_THROW(Expand(QString::fromUtf8(text)), report::ExpressionError) << text;
}

TEST_F(ExpressionTest, DeepNestingIsRefusedNotOverflowed)
{
    // The brackets balance, so depth is the only reason left to refuse this text.
    const QString deep = QStringLiteral("[") + QString(5000, QLatin1Char('(')) + QStringLiteral("1") +
                         QString(5000, QLatin1Char(')')) + QStringLiteral("]");
    EXPECT_THROW(Expand(deep), report::ExpressionError);
    // A run of unary minus signs nests too, one level for each sign, without any bracket.
    EXPECT_THROW(Expand(QStringLiteral("[") + QString(5000, QLatin1Char('-')) + QStringLiteral("1]")),
                 report::ExpressionError);
}

TEST_F(ExpressionTest, LongFlatRunsAreNotNestingAndFreeWithoutRecursion)
{
    // Terms of one precedence are a flat run, however many there are.
    for (const char *op : {"+", "*", " and ", " or ", "="}) {
        // 202 terms have 201 operators, as many as the bracket levels refused at the end of this
        // test.
        QStringList terms(202, QStringLiteral("1"));
        EXPECT_NO_THROW(Expand(QStringLiteral("[") + terms.join(QLatin1String(op)) + QStringLiteral("]")))
            << op;
    }
    // The sum shows that no term was dropped.
    EXPECT_EQ(Expand(QStringLiteral("[") + QStringList(202, QStringLiteral("1")).join(QLatin1Char('+')) +
                     QStringLiteral("]")),
              QStringLiteral("202"));
    // Equal precedence groups from the left: (10-2)-3 is 5, while 10-(2-3) would be 11.
    EXPECT_EQ(Expand(QStringLiteral("[10-2-3]")), QStringLiteral("5"));
    EXPECT_EQ(Expand(QStringLiteral("[1=1=1]")), QStringLiteral("True")); // (1=1)=1
    // 200 000 terms: parsed, evaluated and freed without exhausting the stack.
    const QString huge = QStringList(200000, QStringLiteral("1")).join(QLatin1Char('+'));
    EXPECT_EQ(Expand(QStringLiteral("[") + huge + QStringLiteral("]")), QStringLiteral("200000"));
    // Real nesting is still limited: 201 levels of brackets.
    EXPECT_THROW(Expand(QStringLiteral("[") + QString(201, QLatin1Char('(')) + QStringLiteral("1") +
                        QString(201, QLatin1Char(')')) + QStringLiteral("]")),
                 report::ExpressionError);
}

TEST_F(ExpressionTest, UserFunctionsAreCalledThroughTheRegistryInAnyCase)
{
    report.AddFunction(QStringLiteral("function Twice(s: String): String;"), QStringLiteral("测试"),
                       QStringLiteral("重复一次"));
    QStringList calls;
    // The handler refers to a local of this test but is stored in the report, which outlives it,
    // so nothing may be expanded after the test body ends.
    report.SetUserFunctionHandler([&](const QString &name, const QVariantList &params, QVariant &result) {
        calls << name;
        // The name arrives as the expression spells it, not as it was registered, so the handler
        // has to ignore case itself.
        if (name.toUpper() == QLatin1String("TWICE"))
            result = report::ValueToText(params.value(0)).repeated(2);
    });
    // Stops the test here on a mismatch, since the next lines index the first entry.
    ASSERT_EQ(report.Functions().size(), 1u);
    EXPECT_EQ(report.Functions()[0].name, QStringLiteral("Twice"));
    EXPECT_EQ(report.Functions()[0].category, QStringLiteral("测试"));
    // Arguments are evaluated before the call: 1+1 becomes 2, whose text repeated is "22".
    EXPECT_EQ(Expand(QStringLiteral("[twice(产品名称)]|[TWICE(1+1)]")), QStringLiteral("苹果苹果|22"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("twice"), QStringLiteral("TWICE")}));
    // A function that is not registered never reaches the handler.
    EXPECT_THROW(Expand(QStringLiteral("[Other(1)]")), report::ExpressionError);
    EXPECT_EQ(calls.size(), 2);
}

TEST(FormatFloatTest, DelphiMasks)
{
    EXPECT_EQ(report::FormatFloat(QStringLiteral("0.00"), 0), QStringLiteral("0.00"));
    // A # prints no digit for a missing place, so the leading zero disappears, whereas 0 forces
    // one.
    EXPECT_EQ(report::FormatFloat(QStringLiteral("#.##"), 0.5), QStringLiteral(".5"));
    EXPECT_EQ(report::FormatFloat(QStringLiteral("000"), 7), QStringLiteral("007"));
    // The minus sign goes before the mask's literal prefix, not next to the digits.
    EXPECT_EQ(report::FormatFloat(QStringLiteral("￥#,##0.00"), -1234.5), QStringLiteral("-￥1,234.50"));
    EXPECT_EQ(report::FormatFloat(QStringLiteral("0.0#"), 2.126), QStringLiteral("2.13"));
}

} // namespace
