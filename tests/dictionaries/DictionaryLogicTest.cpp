/*
 * Checks the rules that need neither a database nor a window: level codes, the text of search
 * conditions, page labels, patch kinds and print counts. The functions get plain values and their
 * results are compared directly, so no fixture is built. The codes and the print counts run from
 * small tables of cases, where a new rule needs just one more line.
 */
#include "dictionaries/LevelCodes.h"
#include "dictionaries/LookupSearch.h"
#include "dictionaries/PatchKinds.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace
{

TEST(LevelCodes, NextCodeAfterTheGreatestSibling)
{
    // An empty greatest code means that the parent has no children yet; an empty parent means the
    // top level.
    struct Case {
        const char *parent;
        const char *greatest;
        const char *next; // nullptr: the parent is full
    };
    // The last two characters count through 0 to 9 and then a to z. So 09 is followed by 0a, 0z
    // carries over to 10, and zz has no successor. The parent's part is never changed: under 01
    // the code 01zz ends the range and does not carry into 02.
    const Case cases[] = {
        {"", "", "01"},
        {"0a", "", "0a01"},
        {"", "02", "03"},
        {"", "09", "0a"},
        {"", "0z", "10"},
        {"", "yz", "z0"},
        {"", "zy", "zz"},
        {"", "zz", nullptr},
        {"01", "0105", "0106"},
        {"01", "01zz", nullptr},
        // Characters outside the alphabet count as coming before "0"; "00" is never given out.
        {"", "0A", "01"},
        {"", "9Z", "90"},
        {"", "Zz", "01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.parent) + " / " + c.greatest);
        const std::optional<QString> next =
            NextLevelCode(QString::fromLatin1(c.parent), QString::fromLatin1(c.greatest));
        // A full parent must give no value at all, so it is told apart before the texts are
        // compared.
        if (c.next == nullptr)
            EXPECT_FALSE(next.has_value());
        else
            EXPECT_EQ(next.value_or(QStringLiteral("<full>")), QString::fromLatin1(c.next));
    }
}

TEST(LookupTexts, SearchConditionMatchesTheTextLiterally)
{
    const QStringList columns{QStringLiteral("name"), QStringLiteral("namecode")};
    EXPECT_EQ(LookupSearchCondition(QString(), columns), QStringLiteral(" 1=1"));
    // The leading space is kept as part of the search text. The apostrophe is doubled for SQL,
    // while _ and % get a backslash that the escape clause announces, so they lose their wildcard
    // meaning.
    EXPECT_EQ(LookupSearchCondition(QStringLiteral(" 棉'_%"), columns),
              QStringLiteral(" (a.name like '% 棉''\\_\\%%' escape '\\' or "
                             "a.namecode like '% 棉''\\_\\%%' escape '\\')"));
    // An empty search yields 1=1, which lets further conditions be appended with "and" in every
    // case. Stopped items are always filtered out.
    EXPECT_EQ(LookupFilter(QStringLiteral(" 1=1"), QString()), QStringLiteral(" 1=1 and a.useflag=0"));
    EXPECT_EQ(LookupFilter(QStringLiteral(" 1=1"), QStringLiteral("zjy_flag=1")),
              QStringLiteral(" 1=1 and a.useflag=0 and zjy_flag=1"));
    EXPECT_EQ(LookupPageLabel(2, 2, 41), QStringLiteral("第2/2[41]页"));
    // With no pages the label shows page 0, although the page passed in is 1.
    EXPECT_EQ(LookupPageLabel(1, 0, 0), QStringLiteral("第0/0[0]页"));
}

TEST(PatchKinds, PromptsColumnsAndPrintCounts)
{
    EXPECT_EQ(PatchKindOf(0).prompt, QStringLiteral("更新产品材质为："));
    EXPECT_EQ(PatchKindOf(0).goodsField, QStringLiteral("texture_name"));
    EXPECT_EQ(PatchKindOf(8).prompt, QStringLiteral("更新产品尺寸为："));
    EXPECT_EQ(PatchKindOf(8).table, QStringLiteral("aa_size"));
    EXPECT_EQ(PatchKindOf(5).table, QStringLiteral("aa_company"));
    EXPECT_EQ(PatchKindOf(5).goodsField, QStringLiteral("company_name"));
    // Negative numbers are kinds of their own: -11 concerns customers, while 11 is unknown and
    // gives an empty prompt.
    EXPECT_EQ(PatchKindOf(-11).prompt, QStringLiteral("更新客户停用标志为："));
    EXPECT_TRUE(PatchKindOf(11).prompt.isEmpty());

    // Whole numbers from 1 up are taken, with blanks around them ignored. Zero, negatives,
    // fractions and other text all become 1, so at least one copy is printed.
    const std::pair<const char *, int> counts[] = {{"12", 12}, {"1", 1}, {"0", 1},   {"-3", 1},
                                                   {"abc", 1}, {"", 1},  {"2.5", 1}, {" 7 ", 7}};
    for (const auto &[typed, count] : counts)
        EXPECT_EQ(NormalisedPrintCount(QString::fromUtf8(typed)), count) << typed;
}

} // namespace
