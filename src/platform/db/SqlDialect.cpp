/*
 * Rewrites statement text in two passes: first calls of Right are quoted by a small scanner, then
 * a leading TOP is moved to the end as LIMIT. Both passes return the text as it came when their
 * keyword does not occur in it. The scanner copies quoted text and comments whole, so only bare
 * words are compared.
 */
#include "platform/db/SqlDialect.h"

#include <QRegularExpression>

namespace db
{
namespace
{

bool IsIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Quotes every call of Right( outside string literals, quoted names and comments.
QString QuoteRightCalls(const QString &sql)
{
    if (!sql.contains(QLatin1String("right"), Qt::CaseInsensitive))
        return sql;
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote needs no case of its own: 'it''s' is read as two literals side by side,
        // and both are copied. Without a closing quote the rest of the text counts as quoted.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype end = sql.indexOf(close, i + 1);
            end = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (IsIdentifierChar(c)) {
            qsizetype end = i;
            while (end < n && IsIdentifierChar(sql[end]))
                ++end;
            const QStringView word = QStringView(sql).mid(i, end - i);
            // Only looks ahead: i moves to the end of the word, and the blanks are copied by later
            // rounds. In "right join" the next character is no parenthesis, so the keyword stays.
            qsizetype next = end;
            while (next < n && sql[next].isSpace())
                ++next;
            // A name after a dot belongs to a table or schema and is no call of the function.
            const bool qualified = i > 0 && sql[i - 1] == QLatin1Char('.');
            if (!qualified && next < n && sql[next] == QLatin1Char('(') &&
                word.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
                out += QLatin1String("\"right\"");
            else
                out += word;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString TopToLimit(const QString &sql)
{
    if (!sql.contains(QLatin1String("top"), Qt::CaseInsensitive))
        return sql;
    // Anchored at the start, so a TOP inside a subquery is left alone. "select distinct top 5 a
    // from t;" captures "select distinct " and "5", and becomes "select distinct a from t limit
    // 5".
    static const QRegularExpression leadingTop(
        QStringLiteral(R"(^(\s*select\s+(?:distinct\s+)?)top\s+(\d+)\s+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = leadingTop.match(sql);
    if (!match.hasMatch())
        return sql;
    QString rest = sql.mid(match.capturedEnd());
    // A closing semicolon has to go, or the limit would land after the end of the statement.
    while (!rest.isEmpty() && (rest.back().isSpace() || rest.back() == QLatin1Char(';')))
        rest.chop(1);
    return match.captured(1) + rest + QStringLiteral(" limit ") + match.captured(2);
}

} // namespace

QString ToSqliteDialect(const QString &sql)
{
    return TopToLimit(QuoteRightCalls(sql));
}

} // namespace db
