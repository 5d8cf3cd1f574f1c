/*
 * Builds SQL text for the product list: the where-text, the category subtree query inside it, and
 * a quick count. BuildGoodsCondition starts from 1=1 and appends each condition that holds,
 * passing typed texts through QuoteSqlLike before they are set between quotes. GoodsCountStatement
 * takes the finished where-text together with the same input, because it must know which columns
 * that text can name. Both treat a text condition as set only when it is ticked and not empty.
 */
#include "products/GoodsCondition.h"

#include "base/SqlText.h"

namespace
{

// " and <column> like '%v%' escape '\'" pieces.
QString Contains(const char *column, const QString &pattern)
{
    // The caller supplies the joining word and a pattern that has already been through
    // QuoteSqlLike.
    return QString::fromLatin1(column) + QStringLiteral(" like '%") + pattern + QStringLiteral("%'") +
           QLatin1String(SqlLikeEscape);
}

QString NameOrInitials(const QString &pattern)
{
    return QLatin1Char('(') + Contains("a.name", pattern) + QStringLiteral(" or ") +
           Contains("a.namecode", pattern) + QLatin1Char(')');
}

// Indexed by GoodsTextCondition, so the order must match the enum. The two empty entries are
// CondName and CondFuzzy, which build their own groups and never read this table.
constexpr const char *SimpleColumns[GoodsTextConditionCount] = {"a.tablecode",
                                                                "",
                                                                "a.goodsmodal",
                                                                "a.providerno",
                                                                "a.texture_name",
                                                                "a.parea_name",
                                                                "a.unit_name",
                                                                "a.brand_name",
                                                                "a.color_name",
                                                                "a.company_name",
                                                                "a.pdays",
                                                                "a.store_name",
                                                                "a.barcode",
                                                                "a.remark",
                                                                ""};

QString FuzzyGroup(const QString &p)
{
    // The outer brackets hold the or-parts together, since "and" binds tighter than "or" in SQL.
    // The a.pdays and a.store_name columns are not searched here.
    QString group =
        QStringLiteral("(") + Contains("a.tablecode", p) + QStringLiteral(" or ") + NameOrInitials(p);
    for (const char *column :
         {"a.goodsmodal", "a.providerno", "a.texture_name", "a.parea_name", "a.unit_name", "a.brand_name",
          "a.color_name", "a.company_name", "a.barcode", "a.remark"})
        group += QStringLiteral(" or ") + Contains(column, p);
    return group + QLatin1Char(')');
}

bool HasTextCondition(const GoodsConditionInput &input)
{
    for (int c = 0; c < GoodsTextConditionCount; ++c)
        if (input.ticked[c] && !input.texts[c].isEmpty())
            return true;
    return false;
}

} // namespace

QString BuildGoodsCondition(const GoodsConditionInput &input)
{
    QString where = QStringLiteral("1=1");
    if (input.dateTicked)
        where += QStringLiteral(" and %1>='%2' and %1<='%3'")
                     .arg(QLatin1String(GoodsUpdateDayExpression),
                          input.dateFrom.toString(QStringLiteral("yyyy-MM-dd")),
                          input.dateTo.toString(QStringLiteral("yyyy-MM-dd")));
    for (int c = 0; c < GoodsTextConditionCount; ++c) {
        if (!input.ticked[c] || input.texts[c].isEmpty())
            continue;
        const QString pattern = QuoteSqlLike(input.texts[c]);
        if (c == CondName)
            where += QStringLiteral(" and ") + NameOrInitials(pattern);
        else if (c == CondFuzzy)
            where += QStringLiteral(" and ") + FuzzyGroup(pattern);
        else
            where += QStringLiteral(" and ") + Contains(SimpleColumns[c], pattern);
    }
    // With -1 no part is added, so products of both flags stay in.
    if (input.useFlag == 0 || input.useFlag == 1)
        where += QStringLiteral(" and a.useflag=%1").arg(input.useFlag);
    // The category's subtree as the set of its categories' keys: the product index then finds the
    // products, instead of a walk over every product to its category.
    if (!input.levelCode.isEmpty())
        where += QStringLiteral(" and a.goodstypeid in (") + CategorySubtreeStatement(input.levelCode) +
                 QLatin1Char(')');
    return where;
}

// The trailing % makes it a prefix match: level code 01 finds 01, 0101 and 0102 but not 02. An
// empty code would match every category that has a code, so BuildGoodsCondition skips it.
QString CategorySubtreeStatement(const QString &levelCode)
{
    return QStringLiteral("select goodstypeid from aa_goodstype where levelcode like '") +
           QuoteSqlLike(levelCode) + QStringLiteral("%'") + QLatin1String(SqlLikeEscape);
}

QString GoodsCountStatement(const GoodsConditionInput &input, const QString &where)
{
    // Without dates or texts the condition names only a.useflag and a.goodstypeid, which the counts
    // table holds under the same alias.
    if (input.dateTicked || HasTextCondition(input))
        return QString();
    // The coalesce turns the null sum of no matching rows into 0.
    return QStringLiteral("select coalesce(sum(a.goodscount),0) as iCnt from aa_goods_count a where ") +
           where;
}
