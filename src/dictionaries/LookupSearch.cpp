/*
 * Builds the condition text of a lookup's load and its page label. Columns are named through the
 * alias "a", which the load gives its table.
 */
#include "dictionaries/LookupSearch.h"

#include "base/SqlText.h"

#include <QStringList>

QString LookupSearchCondition(const QString &text, const QStringList &columns)
{
    if (text.isEmpty() || columns.isEmpty())
        return QStringLiteral(" 1=1");
    const QString pattern = QStringLiteral(" like '%") + QuoteSqlLike(text) + QStringLiteral("%'") +
                            QString::fromLatin1(SqlLikeEscape);
    QStringList tests;
    for (const QString &column : columns)
        tests << QStringLiteral("a.") + column + pattern;
    // The brackets keep the "or" tests together: LookupFilter appends " and a.useflag=0", which
    // would otherwise bind to the last test alone and let unused rows through the others.
    return QStringLiteral(" (") + tests.join(QStringLiteral(" or ")) + u')';
}

QString LookupFilter(const QString &searchCondition, const QString &hostCondition)
{
    QString filter = searchCondition + QStringLiteral(" and a.useflag=0");
    if (!hostCondition.isEmpty())
        filter += QStringLiteral(" and ") + hostCondition;
    return filter;
}

QString LookupPageLabel(int page, int pageCount, int recordCount)
{
    if (pageCount == 0 || recordCount == 0)
        return QStringLiteral("第0/0[0]页");
    return QStringLiteral("第%1/%2[%3]页").arg(page).arg(pageCount).arg(recordCount);
}
