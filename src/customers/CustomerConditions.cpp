/*
 * Builds the text of the where clause for the customer list; nothing here touches the database.
 * CustomerSearchCondition turns the mode and the typed value into the first part, and
 * CustomerListCondition appends the status and category filters to it. The columns are named
 * through the aliases a and b, so a query using the result must define both.
 */
#include "customers/CustomerConditions.h"

#include "base/SqlText.h"

namespace
{

// "<column> like '%<value>%' escape '\'": the value is found as typed, its % and _ included, as in every
// search of the program.
QString Like(const char *column, const QString &value)
{
    // The value goes between the quotes unchanged, so it must have been through QuoteSqlLike
    // already.
    return QString::fromLatin1(column) + QStringLiteral(" like '%") + value + QStringLiteral("%'") +
           QLatin1String(SqlLikeEscape);
}

} // namespace

std::optional<QString> CustomerSearchCondition(int modeIndex, const QString &typed, const QString &current)
{
    // True for each row, so filters can be appended with " and " whether or not something was
    // searched.
    if (typed.isEmpty())
        return QStringLiteral(" 1=1");
    if (modeIndex == CustomerSearchShowAll)
        return std::nullopt;
    const QString v = QuoteSqlLike(typed);
    switch (modeIndex) {
    case CustomerSearchFuzzy:
        // The outer brackets are needed because "and" binds tighter than "or": without them an
        // appended status filter would apply to the address match only.
        return QStringLiteral(" ((") + Like("a.name", v) + QStringLiteral(" or ") + Like("a.namecode", v) +
               QStringLiteral(") or ") + Like("a.tablecode", v) + QStringLiteral(" or ") +
               Like("a.linkman", v) + QStringLiteral(" or ") + Like("a.phone", v) + QStringLiteral(" or ") +
               Like("a.adr", v) + QLatin1Char(')');
    case CustomerSearchNumber:
        return QLatin1Char(' ') + Like("a.tablecode", v);
    case CustomerSearchName:
        return QStringLiteral(" (") + Like("a.name", v) + QStringLiteral(" or ") + Like("a.namecode", v) +
               QLatin1Char(')');
    case CustomerSearchContact:
        return QStringLiteral(" (") + Like("a.linkman", v) + QLatin1Char(')');
    case CustomerSearchPhone:
        return QStringLiteral(" (") + Like("a.phone", v) + QLatin1Char(')');
    case CustomerSearchAddress:
        return QLatin1Char(' ') + Like("a.adr", v);
    case CustomerSearchRemark:
        return QLatin1Char(' ') + Like("a.remark", v);
    default:
        return current;
    }
}

QString CustomerListCondition(const QString &searchCondition, CustomerStatus status, const QString &levelCode)
{
    // E.g. " 1=1" with Active and level code 01 becomes " 1=1 and a.useflag=0 and b.levelcode like
    // '01%'".
    QString condition = searchCondition;
    if (status == CustomerStatus::Active)
        condition += QStringLiteral(" and a.useflag=0");
    else if (status == CustomerStatus::Stopped)
        condition += QStringLiteral(" and a.useflag=1");
    // Level codes are made of 0-9 and a-z, so the prefix needs no escaping.
    if (!levelCode.isEmpty() && levelCode != QStringLiteral("-1"))
        condition +=
            QStringLiteral(" and b.levelcode like '") + QuoteSqlText(levelCode) + QStringLiteral("%'");
    return condition;
}
