#include "platform/sheet/NumberFormats.h"

#include <algorithm>
#include <cmath>

namespace sheet
{

namespace
{

// What the first section of a format code (the one for positive numbers) shows, read up to its end or to
// a quote or bracket left open. Quoted text, escaped and padding characters, colours, locales and
// conditions show nothing; [h], [mm] and [ss] are elapsed times.
struct ShownParts {
    bool day = false;   // y or d
    bool month = false; // m: a month, or minutes
    bool time = false;  // h, s or an elapsed time
};

ShownParts PartsShown(const QString &formatCode)
{
    ShownParts shown;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i).toLower();
        if (c == u';')
            break;
        if (c == u'"') {
            i = formatCode.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is, or pads
        } else if (c == u'[') {
            const qsizetype end = formatCode.indexOf(u']', i + 1);
            if (end < 0)
                break;
            const QString inside = formatCode.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() &&
                std::all_of(inside.begin(), inside.end(), [&](QChar k) { return k == inside.front(); }) &&
                (inside.front() == u'h' || inside.front() == u'm' || inside.front() == u's'))
                shown.time = true;
            i = end;
        } else if (c == u'y' || c == u'd') {
            shown.day = true;
        } else if (c == u'm') {
            shown.month = true;
        } else if (c == u'h' || c == u's') {
            shown.time = true;
        }
        // "e" is a year only in East Asian formats; "General" and "E+00" hold it too.
    }
    return shown;
}

} // namespace

bool IsDateFormat(int formatId, const QString &formatCode)
{
    if ((formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
        (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58))
        return true;
    if (formatId < 164 && formatCode.isEmpty())
        return false;
    const ShownParts shown = PartsShown(formatCode);
    return shown.day || shown.month || shown.time;
}

bool IsTimeOfDayFormat(int formatId, const QString &formatCode)
{
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 45 && formatId <= 47) ||
        (formatId >= 32 && formatId <= 35) || formatId == 55 || formatId == 56)
        return true;
    if (formatId < 164)
        return false;
    const ShownParts shown = PartsShown(formatCode);
    return shown.time && !shown.day;
}

DateShown DateShownBy(int formatId, const QString &formatCode)
{
    return {IsDateFormat(formatId, formatCode), IsTimeOfDayFormat(formatId, formatCode)};
}

Cell CellFromDayNumber(double serial, bool date1904, bool timeOfDay)
{
    if (!std::isfinite(serial) || (timeOfDay && serial < 1))
        return Cell::Number(serial);
    const double maximum = date1904 ? 2957003.0 : 2958465.0; // 9999-12-31
    const double minimum = date1904 ? 0.0 : 61.0;            // 1904-01-01, 1900-03-01
    if (serial < minimum || serial >= maximum + 1)
        return Cell::Number(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 msecs = std::llround((serial - double(days)) * 86400000.0);
    if (msecs >= 86400000) {
        ++days;
        msecs -= 86400000;
    }
    const QDate date = (date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(days);
    if (date.year() > 9999)
        return Cell::Number(serial);
    if (msecs == 0)
        return Cell::Date(date);
    return Cell::DateTime(QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs))));
}

} // namespace sheet
