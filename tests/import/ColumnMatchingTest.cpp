/*
 * Pins how a field caption finds its column in an imported sheet, by two separate routes.
 * MatchByNamingRules compares the caption with the column names themselves, with or without
 * brackets, and takes the leftmost hit. MatchByLayout goes through a list of caption pairs and
 * takes the rightmost. Both return a zero-based index or nullopt, and the last test ties the
 * naming rules to the example headers made by RuleExampleHeader.
 */
#include "import/ColumnMatching.h"
#include "import/ImportFields.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace
{

struct RuleCase {
    const char *caption;
    std::vector<const char *> columns;
    int expected; // -1: no column
};

QStringList Columns(const std::vector<const char *> &names)
{
    QStringList columns;
    for (const char *name : names)
        columns << QString::fromUtf8(name);
    return columns;
}

TEST(ColumnMatching, NamingRulesPickTheFirstColumnThatSatisfiesAnyRule)
{
    // For example, "*产品编号" loses its star and equals the second of {"名称", "产品编号"}, giving 1. With
    // "编号(产品编号)" the text inside the brackets is what matches, in half-width or full-width form.
    const std::vector<RuleCase> cases{
        {"*产品编号", {"名称", "产品编号"}, 1},
        {"*产品编号", {"*产品编号"}, 0},
        {"*产品编号", {"编号(产品编号)"}, 0},
        {"*产品编号", {"编号（产品编号）"}, 0},
        {"*产品编号", {"编号[产品编号]"}, 0},
        {"*产品编号", {"编号【产品编号】"}, 0},
        {"*产品编号", {"编号【*产品编号】"}, 0},
        {"规格型号", {"型号(规格型号)"}, 0},
        {"规格型号", {"*规格型号"}, -1}, // the star marks required captions only
        {"长", {"尺寸()", "长"}, 0},     // an empty inner caption matches empty brackets
        {"长", {"长", "尺寸()"}, 0},
        {"QQ", {"qq"}, -1},                        // case-sensitive
        {"备注", {"备注 "}, -1},                   // nothing is trimmed
        {"进货价", {"进货价", "价格(进货价)"}, 0}, // the leftmost wins
        {"*产品名称", {}, -1},
    };
    for (const RuleCase &c : cases) {
        const std::optional<int> match = MatchByNamingRules(QString::fromUtf8(c.caption), Columns(c.columns));
        // A real match is never negative, so -1 can stand for nullopt in the table.
        EXPECT_EQ(match.value_or(-1), c.expected) << c.caption << " in " << c.columns.size() << " columns";
    }
}

TEST(ColumnMatching, LayoutCaptionsPickTheRightmostColumnAndIgnoreTheNamingRules)
{
    // Each pair holds the field's caption and then the sheet column that stands for it.
    const std::vector<LayoutCaption> layout{{QStringLiteral("字符型1"), QStringLiteral("颜色编码")},
                                            {QStringLiteral("产品编号"), QStringLiteral("货号")}};
    const QStringList columns{QStringLiteral("货号"), QStringLiteral("颜色编码"), QStringLiteral("*货号"),
                              QStringLiteral("字符型1")};
    // Column 3 bears the caption itself, yet the layout sends 字符型1 to 颜色编码 at index 1.
    EXPECT_EQ(MatchByLayout(QStringLiteral("字符型1"), columns, layout), 1);
    // 货号 at 0 and *货号 at 2 both fit once stars are ignored, and the rightmost wins.
    EXPECT_EQ(MatchByLayout(QStringLiteral("*产品编号"), columns, layout), 2);
    EXPECT_EQ(MatchByLayout(QStringLiteral("规格型号"), columns, layout), std::nullopt);
    EXPECT_EQ(MatchByNamingRules(QStringLiteral("字符型1"), {QStringLiteral("颜色编码")}), std::nullopt);
}

TEST(ColumnMatching, EveryRulesPageHeaderMatchesItsOwnField)
{
    for (const ImportKind kind : {ImportKind::Products, ImportKind::Customers}) {
        const QStringList captions = ImportFieldCaptions(kind);
        // Captions and field names are parallel lists, so their lengths must agree.
        ASSERT_EQ(captions.size(), ImportFieldNames(kind).size());
        for (int row = 0; row < captions.size(); ++row) {
            // Each field alone in the sheet: its rules header is found for it.
            EXPECT_EQ(MatchByNamingRules(captions[row], {RuleExampleHeader(captions[row])}), 0)
                << captions[row].toStdString();
        }
    }
    EXPECT_EQ(ImportFieldCaptions(ImportKind::Products).size(), 61);
    EXPECT_EQ(ImportFieldCaptions(ImportKind::Customers).size(), 12);
    EXPECT_EQ(RuleExampleHeader(QStringLiteral("*产品编号")), QStringLiteral("*产品编号【*产品编号】"));
}

} // namespace
