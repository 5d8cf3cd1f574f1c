/*
 * Writes dates and times with fixed patterns and reads the same form back; fractions of a second
 * are not written.
 */
#include "platform/os/DateTimeText.h"

#include <QRegularExpression>

namespace os
{

QString FormatDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString FormatTime(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

// An invalid value gives a lone blank, which ParseDateTime refuses.
QString FormatDateTime(const QDateTime &dateTime)
{
    return FormatDate(dateTime.date()) + QLatin1Char(' ') + FormatTime(dateTime.time());
}

std::optional<QDateTime> ParseDateTime(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    QTime time(0, 0, 0);
    // Hours and minutes come together or not at all, while seconds may be missing alone: "2024-3-5
    // 7:08" gives 07:08:00.
    if (match.hasCaptured(4))
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.hasCaptured(6) ? match.captured(6).toInt() : 0);
    // The pattern only counts digits, so 2024-02-30 or 24:00 gets this far and is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace os
