/*
 * Turns date and time text into Qt values and back. ParseDateTimeText moves one position through
 * the trimmed text; ReadNumber and Expect advance it only past what they accept, so each check
 * goes on where the last one stopped. A part that is missing, out of range or left over makes the
 * result an invalid QDateTime.
 */
#include "platform/db/DateTimeText.h"

namespace db {
namespace {

// Reads an unsigned decimal number of 1..maxDigits digits at pos; -1 when there is none.
int ReadNumber(QStringView text, qsizetype& pos, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < text.size() && digits < maxDigits && text[pos].isDigit() && text[pos].unicode() < 128) {
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

bool Expect(QStringView text, qsizetype& pos, char c)
{
    if (pos < text.size() && text[pos] == QLatin1Char(c)) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

QDateTime ParseDateTimeText(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int year = ReadNumber(text, pos, 4);
    // The year needs all four digits: '98-1-2' stops at pos 2 and is refused.
    if (year < 0 || pos != 4)
        return {};
    const QChar separator = pos < text.size() ? text[pos] : QChar();
    if (separator != QLatin1Char('-') && separator != QLatin1Char('/'))
        return {};
    ++pos;
    const int month = ReadNumber(text, pos, 2);
    // The second separator must repeat the first, so '2024-1/5' is refused.
    if (month < 0 || !Expect(text, pos, char(separator.unicode())))
        return {};
    const int day = ReadNumber(text, pos, 2);
    const QDate date(year, month, day);
    if (day < 0 || !date.isValid())
        return {};
    if (pos == text.size())
        return QDateTime(date, QTime(0, 0));
    if (!Expect(text, pos, ' ') && !Expect(text, pos, 'T'))
        return {};
    const int hour = ReadNumber(text, pos, 2);
    if (hour < 0 || !Expect(text, pos, ':'))
        return {};
    const int minute = ReadNumber(text, pos, 2);
    int second = 0;
    int msec = 0;
    if (minute < 0)
        return {};
    if (Expect(text, pos, ':')) {
        second = ReadNumber(text, pos, 2);
        if (second < 0)
            return {};
        if (Expect(text, pos, '.')) {
            const qsizetype start = pos;
            const int fraction = ReadNumber(text, pos, 3);
            if (fraction < 0)
                return {};
            // The number of digits read gives the scale: '.5' is 500 ms, '.25' is 250 ms and
            // '.125' is 125 ms.
            msec = fraction * (pos - start == 1 ? 100 : pos - start == 2 ? 10 : 1);
            // Further digits are skipped, so '.1239' is cut to 123 ms, not rounded.
            while (pos < text.size() && text[pos].isDigit())
                ++pos;
        }
    }
    const QTime time(hour, minute, second, msec);
    if (pos != text.size() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString FormatDateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString FormatDateTimeText(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace db
