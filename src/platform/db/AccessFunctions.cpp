/*
 * Gives an SQLite connection the Access-style functions date(), datediff(), right() and len(). The
 * Sql wrappers deal with NULL, text conversion and errors, while DateDiff does the calendar
 * arithmetic and can be called from C++ too. SQLite keeps functions per connection, so
 * RegisterAccessFunctions has to run on each one before its queries use them.
 */
#include "platform/db/AccessFunctions.h"

#include "platform/os/Clock.h"
#include "platform/os/DateTimeText.h"

#include <sqlite3.h>

#include <string_view>

namespace db
{
namespace
{

// Day number of the Sunday that starts the week of `date`.
qint64 WeekStartDay(const QDate &date)
{
    // Qt numbers Monday 1 to Sunday 7, and the remainder turns Sunday into 0. A Wednesday goes
    // back three days, a Sunday none.
    return date.toJulianDay() - (date.dayOfWeek() % 7);
}

// Puts date and clock time on one continuous scale of 86400 seconds a day, without time zone or
// daylight saving shifts. Milliseconds are dropped.
qint64 SecondsOf(const QDateTime &value)
{
    return value.date().toJulianDay() * 86400 + value.time().msecsSinceStartOfDay() / 1000;
}

// Floor division, so that boundaries before the epoch count like those after it.
qint64 FloorDiv(qint64 a, qint64 b)
{
    // Truncation is lowered by one when the signs differ and a remainder is left: -1 / 60 gives 0,
    // the result here is -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

QString ArgumentText(sqlite3_value *value)
{
    // The text is fetched before its length, because this call may convert the value and the byte
    // count must be that of the converted text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void SqlDate(sqlite3_context *context, int, sqlite3_value **)
{
    const QByteArray text = os::FormatDate(os::CurrentDate()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the array ends with
    // this function.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void SqlDateDiff(sqlite3_context *context, int, sqlite3_value **argv)
{
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    // DateDiff compares units exactly and in lower case, so spaces and capitals are removed here.
    const QString unit = ArgumentText(argv[0]).trimmed().toLower();
    const QDateTime from = os::ParseDateTime(ArgumentText(argv[1])).value_or(QDateTime());
    const QDateTime to = os::ParseDateTime(ArgumentText(argv[2])).value_or(QDateTime());
    if (!from.isValid() || !to.isValid()) {
        // A value that is no date (an empty text, say) matches no period instead of failing the list.
        sqlite3_result_null(context);
        return;
    }
    const std::optional<qint64> result = DateDiff(unit, from, to);
    // An unknown unit fails the statement, but only after both dates proved valid; with a bad date
    // the answer is NULL whatever the unit.
    if (!result) {
        sqlite3_result_error(context, "datediff: unknown interval", -1);
        return;
    }
    sqlite3_result_int64(context, *result);
}

// Byte offset in UTF-8 `text` (length `bytes`) where its last `count` characters begin.
int OffsetOfLastChars(const unsigned char *text, int bytes, sqlite3_int64 count)
{
    int offset = bytes;
    while (offset > 0 && count > 0) {
        --offset;
        // UTF-8 continuation bytes have the form 10xxxxxx, so only a character's first byte
        // counts. For the bytes 61 C3 A9 and a count of 1 the walk passes A9, stops at C3 and
        // returns 1. A count beyond the length ends at 0, the whole text.
        if ((text[offset] & 0xC0) != 0x80)
            --count;
    }
    return offset;
}

void SqlRight(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const sqlite3_int64 count = sqlite3_value_int64(argv[1]);
    // A negative count is an error, while zero yields an empty text.
    if (count < 0) {
        sqlite3_result_error(context, "Right: negative length", -1);
        return;
    }
    const unsigned char *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    const int offset = OffsetOfLastChars(text, bytes, count);
    sqlite3_result_text(context, reinterpret_cast<const char *>(text) + offset, bytes - offset,
                        SQLITE_TRANSIENT);
}

void SqlLen(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    // Counts characters rather than bytes by skipping continuation bytes, so a three-byte Chinese
    // character adds 1.
    sqlite3_int64 characters = 0;
    for (int i = 0; i < bytes; ++i)
        characters += (text[i] & 0xC0) != 0x80;
    sqlite3_result_int64(context, characters);
}

} // namespace

// Counts boundaries crossed rather than full periods, except for "w", "d", "y" and "s". The result
// is negative when `to` lies before `from`, and an unknown unit gives no value.
std::optional<qint64> DateDiff(QStringView unit, const QDateTime &from, const QDateTime &to)
{
    const QDate a = from.date();
    const QDate b = to.date();
    if (unit == u"d" || unit == u"y")
        return a.daysTo(b);
    // "w" counts full spans of seven days and "ww" the week starts crossed: from a Saturday to the
    // next day they give 0 and 1.
    if (unit == u"w")
        return a.daysTo(b) / 7;
    if (unit == u"ww")
        return (WeekStartDay(b) - WeekStartDay(a)) / 7;
    // Months are numbered continuously across years, so 31 January to 1 February counts as 1.
    if (unit == u"m")
        return (qint64(b.year()) * 12 + b.month()) - (qint64(a.year()) * 12 + a.month());
    // (month - 1) / 3 numbers the quarters 0 to 3, so December to the following January is 1.
    if (unit == u"q")
        return (qint64(b.year()) * 4 + (b.month() - 1) / 3) - (qint64(a.year()) * 4 + (a.month() - 1) / 3);
    if (unit == u"yyyy")
        return qint64(b.year()) - a.year();
    // Each side is cut to its hour before subtracting: 10:59:59 to 11:00:00 gives 1, though only a
    // second has passed.
    if (unit == u"h")
        return FloorDiv(SecondsOf(to), 3600) - FloorDiv(SecondsOf(from), 3600);
    if (unit == u"n")
        return FloorDiv(SecondsOf(to), 60) - FloorDiv(SecondsOf(from), 60);
    if (unit == u"s")
        return SecondsOf(to) - SecondsOf(from);
    return std::nullopt;
}

void RegisterAccessFunctions(sqlite3 *db)
{
    constexpr int utf8 = SQLITE_UTF8;
    // date() is registered without these flags because its answer changes with the day; the others
    // depend on their arguments alone, so SQLite may reuse a result.
    constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // date() with no argument replaces SQLite's UTC date(); date(x, ...) keeps SQLite's own.
    sqlite3_create_function_v2(db, "date", 0, utf8, nullptr, SqlDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "datediff", 3, pure, nullptr, SqlDateDiff, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "right", 2, pure, nullptr, SqlRight, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "len", 1, pure, nullptr, SqlLen, nullptr, nullptr, nullptr);
}

} // namespace db
