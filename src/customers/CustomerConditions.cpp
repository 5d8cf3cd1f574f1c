#include "customers/CustomerConditions.h"

#include "base/SqlText.h"

#include <QStringList>

namespace
{

// "<column> like '%<value>%' escape '\'" for each column, joined by " or ".
QString AnyLike(const QStringList &columns, const QString &pattern)
{
    QStringList parts;
    for (const QString &column : columns)
        parts << column + QStringLiteral(" like '%") + pattern + QStringLiteral("%'") +
                     QLatin1String(SqlLikeEscape);
    return parts.join(QStringLiteral(" or "));
}

} // namespace

std::optional<QString> CustomerSearchCondition(int modeIndex, const QString &typed, const QString &current)
{
    if (typed.isEmpty())
        return QStringLiteral(" 1=1");
    if (modeIndex == CustomerSearchShowAll)
        return std::nullopt;
    const QString v = QuoteSqlLike(typed);
    switch (modeIndex) {
    case CustomerSearchFuzzy:
        return QStringLiteral(" (") +
               AnyLike({QStringLiteral("a.name"), QStringLiteral("a.namecode"), QStringLiteral("a.tablecode"),
                        QStringLiteral("a.linkman"), QStringLiteral("a.phone"), QStringLiteral("a.adr")},
                       v) +
               QLatin1Char(')');
    case CustomerSearchNumber:
        return QStringLiteral(" ") + AnyLike({QStringLiteral("a.tablecode")}, v);
    case CustomerSearchName:
        return QStringLiteral(" (") + AnyLike({QStringLiteral("a.name"), QStringLiteral("a.namecode")}, v) +
               QLatin1Char(')');
    case CustomerSearchContact:
        return QStringLiteral(" (") + AnyLike({QStringLiteral("a.linkman")}, v) + QLatin1Char(')');
    case CustomerSearchPhone:
        return QStringLiteral(" (") + AnyLike({QStringLiteral("a.phone")}, v) + QLatin1Char(')');
    case CustomerSearchAddress:
        return QStringLiteral(" ") + AnyLike({QStringLiteral("a.adr")}, v);
    case CustomerSearchRemark:
        return QStringLiteral(" ") + AnyLike({QStringLiteral("a.remark")}, v);
    default:
        return current;
    }
}

QString CustomerListCondition(const QString &searchCondition, CustomerStatus status, const QString &levelCode)
{
    QString condition = searchCondition;
    if (status == CustomerStatus::Active)
        condition += QStringLiteral(" and a.useflag=0");
    else if (status == CustomerStatus::Stopped)
        condition += QStringLiteral(" and a.useflag=1");
    if (!levelCode.isEmpty() && levelCode != QStringLiteral("-1"))
        condition += QStringLiteral(" and b.levelcode like '") + QuoteSqlLike(levelCode) +
                     QStringLiteral("%'") + QLatin1String(SqlLikeEscape);
    return condition;
}
