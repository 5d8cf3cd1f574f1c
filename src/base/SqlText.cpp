/*
 * Prepares text for SQL statements and masks statements for the log. SqlTextLiteral and
 * QuoteSqlLike both finish through QuoteSqlText, so quote doubling and the dropping of NUL happen
 * in one place. SqlForLog works the other way, scanning a finished statement and relying on that
 * doubling to find where a literal ends.
 */
#include "base/SqlText.h"

QString QuoteSqlText(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            quoted += QLatin1String("''");
        else if (c != QChar(0))
            quoted += c;
    }
    return quoted;
}

QString SqlTextLiteral(const QString &text)
{
    return u'\'' + QuoteSqlText(text) + u'\'';
}

QString QuoteSqlLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    // The LIKE escapes go in first, the quotes are doubled last: a_b'c becomes a\_b'c, then
    // a\_b''c.
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QuoteSqlText(escaped);
}

QString SqlForLog(const QString &statement)
{
    QString out;
    out.reserve(statement.size());
    bool inLiteral = false;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (!inLiteral) {
            out += c;
            if (c == QLatin1Char('\'')) {
                inLiteral = true;
                out += QLatin1Char('?');
            }
        } else if (c == QLatin1Char('\'')) {
            // A doubled quote is skipped as a pair and the literal goes on: name='O''Neil' and x=1
            // gives name='?' and x=1.
            if (i + 1 < statement.size() && statement.at(i + 1) == QLatin1Char('\''))
                ++i; // a doubled quote inside the literal
            else {
                inLiteral = false;
                out += c;
            }
        }
    }
    // A statement that ends inside a literal still gets its closing quote in the log.
    if (inLiteral)
        out += QLatin1Char('\'');
    return out;
}
