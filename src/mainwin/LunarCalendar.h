#pragma once
// The Chinese lunar calendar of the status bar, 1901 to 2099: the lunar date of a Gregorian day and its
// text ("甲辰年(龙) 正月初一"), and the weekday name ("星期天" ... "星期六").

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace lunar
{

// One lunar year per entry, 1901 at index 0: bits 0-4 the Gregorian day and bits 5-6 the Gregorian month
// (1 or 2) of its first day; bit 19 - i set when the month at position i has 30 days (29 otherwise),
// positions counted from 正月 with a leap month right after the month it repeats; bits 20-23 the number of
// the repeated month, 0 for none.
inline constexpr int FirstYear = 1901;
inline constexpr int LastYear = 2099;
extern const std::array<std::uint32_t, LastYear - FirstYear + 1> LunarYearTable;

struct LunarDate {
    int year = 0;  // the lunar year (one less than the Gregorian year before the new year)
    int month = 0; // 1-12
    int day = 0;   // 1-30
    bool leapMonth = false;
    bool operator==(const LunarDate &) const = default;
};

// The lunar date of a Gregorian day from 19 February 1901 to 31 December 2099; nothing outside that range.
std::optional<LunarDate> ToLunarDate(int year, int month, int day);

// "甲辰年(龙)": stem and branch of the lunar year and its animal.
QString LunarYearText(int lunarYear);
// "正月初一", "闰二月廿九": the leap mark only for a day of the leap month.
QString LunarMonthDayText(const LunarDate &date);
// The year text, a blank and the month-and-day text; empty outside the table's range.
QString LunarDateText(const QDate &date);

// "星期天" for Sunday ... "星期六" for Saturday.
QString WeekdayName(const QDate &date);

} // namespace lunar
