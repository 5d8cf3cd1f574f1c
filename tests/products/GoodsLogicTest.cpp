// Plain logic of the product catalogue: number formats, the list's where-text, cell emphasis and the
// batch set text.

#include "base/Globals.h"
#include "products/GoodsBatchUpdate.h"
#include "products/GoodsCondition.h"
#include "products/GoodsListColumns.h"
#include "products/GoodsNumberFormats.h"
#include "products/GoodsRecord.h"

#include <gtest/gtest.h>

// Each row pairs kind, places and comma with the expected format. Kinds 0, 1 and 6 follow the
// places, while 2 and 5 give "0" whatever the other two say. Places out of range fall back to
// optional digits instead of failing: kind 0 takes 4 but not 5 or -1, kind 1 takes 10 but not 11.
TEST(GoodsNumberFormats, FollowKindPlacesAndSeparator)
{
    struct Case {
        int kind, places, comma;
        const char *format;
    };
    const Case cases[] = {
        {0, 2, 1, "#,##0.00"},
        {0, 0, 0, "0"},
        {0, 4, 0, "0.0000"},
        {0, 5, 0, "#.####"},
        {0, 5, 1, "#,##.####"},
        {0, -1, 0, "#.####"},
        {6, 3, 1, "#,##0.000"},
        {1, 10, 0, "0.0000000000"},
        {1, 11, 1, "#,##.##########"},
        {1, 0, 1, "#,##0"},
        {2, 3, 1, "0"},
        {5, 2, 0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatForDecimalsOf(c.kind, c.places, c.comma), QString::fromUtf8(c.format))
            << c.kind << " " << c.places << " " << c.comma;
}

TEST(GoodsNumberFormats, LayoutKeysNameKindsOrThemselves)
{
    // LayoutDisplayFormat reads these globals at the call, so they must be set first. The two
    // pairs differ on purpose: 2 places with comma give "#,##0.00", 3 places without give "0.000",
    // so swapped pairs would show.
    PointQty = 2;
    CommaQty = 1;
    PointPrice = 3;
    CommaPrice = 0;
    EXPECT_EQ(LayoutDisplayFormat(QStringLiteral("#.##")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(LayoutDisplayFormat(QStringLiteral("#.##########")), QStringLiteral("0.000"));
    EXPECT_EQ(LayoutDisplayFormat(QStringLiteral("#.#")), QStringLiteral("#,##0"));
    EXPECT_EQ(LayoutDisplayFormat(QStringLiteral("%")), QStringLiteral("0"));
    EXPECT_EQ(LayoutDisplayFormat(QStringLiteral("x")), QString());
    EXPECT_EQ(LayoutDisplayFormat(QStringLiteral("0.00")), QStringLiteral("0.00"));
    // The checks above are EXPECTs, so a failed one still reaches this reset. An ASSERT would
    // return early and leave the changed globals to later tests.
    ResetProgramGlobals();
}

TEST(GoodsCondition, FirstShowIsProductsInUse)
{
    // An untouched input has useFlag 0, which already restricts the list; only -1 drops the
    // condition. The constant 1=1 lets each further part be appended with " and ".
    EXPECT_EQ(BuildGoodsCondition({}), QStringLiteral("1=1 and a.useflag=0"));
    GoodsConditionInput every;
    every.useFlag = -1;
    EXPECT_EQ(BuildGoodsCondition(every), QStringLiteral("1=1"));
    GoodsConditionInput stopped;
    stopped.useFlag = 1;
    EXPECT_EQ(BuildGoodsCondition(stopped), QStringLiteral("1=1 and a.useflag=1"));
}

TEST(GoodsCondition, TickedTextsCategoryAndDatesCombine)
{
    GoodsConditionInput input;
    input.useFlag = -1;
    input.ticked[CondName] = true;
    input.texts[CondName] = QStringLiteral("O'Neil");
    input.ticked[CondColor] = true;                   // ticked, but no text: nothing
    input.texts[CondBarcode] = QStringLiteral("690"); // text, but not ticked: nothing
    input.dateTicked = true;
    // The where-text compares only the first ten characters of updatetime, so a change at any hour
    // of the last day, 2024-05-31, still falls inside the range.
    input.dateFrom = QDate(2024, 5, 1);
    input.dateTo = QDate(2024, 5, 31);
    // The category is matched as a prefix of levelcode, so 0001 also takes in its subcategories
    // such as 00010001.
    input.levelCode = QStringLiteral("0001");
    EXPECT_EQ(
        BuildGoodsCondition(input),
        QStringLiteral(
            "1=1 and substr(a.updatetime,1,10)>='2024-05-01' and substr(a.updatetime,1,10)<='2024-05-31'"
            " and (a.name like '%O''Neil%' escape '\\' or a.namecode like '%O''Neil%' escape '\\')"
            " and a.goodstypeid in (select goodstypeid from aa_goodstype where levelcode like "
            "'0001%' escape '\\')"));
}

TEST(GoodsCondition, WildcardsAreSearchedLiterally)
{
    GoodsConditionInput input;
    input.ticked[CondCode] = true;
    input.texts[CondCode] = QStringLiteral("50%_");
    // In C++ source "\\%" is one backslash and a percent sign. Without the escape, 50%_ would
    // match any code with 50 and at least one more character after it.
    EXPECT_EQ(BuildGoodsCondition(input),
              QStringLiteral("1=1 and a.tablecode like '%50\\%\\_%' escape '\\' and a.useflag=0"));
}

TEST(GoodsCondition, FuzzySearchCoversTwelveColumnsButNotShelfLifeOrStore)
{
    GoodsConditionInput input;
    input.ticked[CondFuzzy] = true;
    input.texts[CondFuzzy] = QStringLiteral("x");
    const QString where = BuildGoodsCondition(input);
    EXPECT_EQ(where.count(QStringLiteral("like '%x%'")), 13); // name and initials count apart
    EXPECT_FALSE(where.contains(QStringLiteral("pdays")));
    EXPECT_FALSE(where.contains(QStringLiteral("store_name")));
    // The bracket has to open before the first alternative: "and" binds tighter than "or", so
    // without it the use flag added at the end would limit only the last alternative.
    EXPECT_TRUE(where.startsWith(QStringLiteral("1=1 and (a.tablecode like")));
}

TEST(GoodsListColumns, CellEmphasis)
{
    struct Case {
        const char *field, *value;
        CellEmphasis expected;
    };
    const QColor grey(Qt::gray);
    // The sign picks the colour for qty, and zero turns grey without the flag. Zero in price, or
    // in text columns such as suserdef1 and name, gets the default emphasis, while zero in
    // fuserdef3 is greyed.
    const Case cases[] = {
        {"qty", "-2", {ColourFromBgr(8330692), true}},
        {"qty", "5", {ColourFromBgr(2171169), true}},
        {"qty", "0", {grey, false}},
        {"amt", "-1.5", {ColourFromBgr(3092435), true}},
        {"costprice", "12", {ColourFromBgr(5855577), true}},
        {"price", "0", {}},
        {"fuserdef3", "0", {grey, false}},
        {"suserdef1", "0", {}},
        {"name", "0", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GoodsCellEmphasis(QString::fromLatin1(c.field), QString::fromLatin1(c.value)), c.expected)
            << c.field << " " << c.value;
    // 8330692 is 0x7F1DC4 with blue in the high byte, so red is C4, green 1D and blue 7F.
    EXPECT_EQ(ColourFromBgr(8330692).name(), QStringLiteral("#c41d7f"));
}

TEST(GoodsBatchChange, SetTexts)
{
    const QDateTime now(QDate(2024, 6, 1), QTime(9, 30, 15));
    const QString stamps = QStringLiteral(",updatetime='2024-06-01 09:30:15',updateop='O''Brien'");
    const QString op = QStringLiteral("O'Brien");
    // For a dictionary column the text is stored and the id 7 is not written at all.
    EXPECT_EQ(BatchSetText(GoodsBatchChange({4, "colorid", "color_name", 7, "It's red"}), now, op),
              QStringLiteral("color_name='It''s red'") + stamps);
    EXPECT_EQ(BatchSetText(GoodsBatchChange({100, "printcnt", "", 3, ""}), now, op),
              QStringLiteral("printcnt=3") + stamps);
    EXPECT_EQ(BatchSetText(GoodsBatchChange({-10, "useflag", "", 1, ""}), now, op),
              QStringLiteral("useflag=1") + stamps);
    // The category works the other way round: its id is stored and the name is left out. Id 0
    // means no category and becomes NULL, as the next check shows.
    EXPECT_EQ(BatchSetText(GoodsBatchChange({-20, "goodstypeid", "by_goodstype", 5, "饮料"}), now, op),
              QStringLiteral("goodstypeid=5") + stamps);
    EXPECT_EQ(BatchSetText(GoodsBatchChange({-20, "goodstypeid", "by_goodstype", 0, ""}), now, op),
              QStringLiteral("goodstypeid=NULL") + stamps);
}

TEST(GoodsRecord, LimitsAndNumberText)
{
    GoodsFields fields;
    fields.inprice = -5;
    fields.qty = -0.5;
    fields.printcnt = 0;
    fields.fuserdef[0] = -5;
    // Negative prices and quantities rise to 0 and the print count to at least 1, but the
    // user-defined numbers may stay negative.
    ClampGoodsNumbers(fields);
    EXPECT_EQ(fields.inprice, 0);
    EXPECT_EQ(fields.qty, 0);
    EXPECT_EQ(fields.printcnt, 1);
    EXPECT_EQ(fields.fuserdef[0], -5);
    // The sum is 0.30000000000000004 as a double, so the text must be rounded, yet 1234567.25
    // needs nine digits, more than Qt's default of six. Negative zero loses its sign.
    EXPECT_EQ(GoodsSqlNumber(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(GoodsSqlNumber(1234567.25), QStringLiteral("1234567.25"));
    EXPECT_EQ(GoodsSqlNumber(1e20), QStringLiteral("1e+20"));
    EXPECT_EQ(GoodsSqlNumber(-0.0), QStringLiteral("0"));
}
