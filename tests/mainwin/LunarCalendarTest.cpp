/*
 * Checks the conversion of Gregorian days to lunar dates from three sides. Picked days are
 * compared as finished status bar text, the whole span of the table is compared day by day with an
 * independent Python library, and the packed year entries are read bit by bit. The picked days sit
 * on turns of the lunar calendar, such as a new year or a leap month. The day-by-day run needs the
 * python3-lunardate package and fails when it cannot run.
 */
#include "mainwin/LunarCalendar.h"
#include "mainwin/StatusTexts.h"

#include <gtest/gtest.h>

#include "ToolRunner.h"

#include <QStringList>

namespace
{

struct DayCase {
    QDate day;
    const char *text; // weekday and lunar date as the status bar shows them
};

class LunarDays : public ::testing::TestWithParam<DayCase>
{
};

TEST_P(LunarDays, ShowsTheLunarDateOfTheDay)
{
    const DayCase &c = GetParam();
    EXPECT_EQ(lunar::WeekdayName(c.day) + QLatin1Char(' ') + lunar::LunarDateText(c.day),
              QString::fromUtf8(c.text));
}

// The cases lie where an error of one day or one month would show: the last day of a year beside
// the first of the next, and a month beside its repeated leap month. Winter 2033 matters most, as
// its leap month follows the eleventh month.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, LunarDays,
    ::testing::Values(DayCase{QDate(2024, 2, 9), "星期五 癸卯年(兔) 腊月三十"},
                      DayCase{QDate(2024, 2, 10), "星期六 甲辰年(龙) 正月初一"},
                      DayCase{QDate(2023, 2, 20), "星期一 癸卯年(兔) 二月初一"},
                      DayCase{QDate(2023, 3, 22), "星期三 癸卯年(兔) 闰二月初一"},
                      DayCase{QDate(2023, 4, 19), "星期三 癸卯年(兔) 闰二月廿九"},
                      DayCase{QDate(2023, 4, 20), "星期四 癸卯年(兔) 三月初一"},
                      DayCase{QDate(2033, 11, 22), "星期二 癸丑年(牛) 冬月初一"},
                      DayCase{QDate(2033, 12, 22), "星期四 癸丑年(牛) 闰冬月初一"},
                      DayCase{QDate(2034, 2, 18), "星期六 癸丑年(牛) 腊月三十"},
                      DayCase{QDate(2034, 2, 19), "星期天 甲寅年(虎) 正月初一"},
                      DayCase{QDate(2099, 12, 31), "星期四 己未年(羊) 冬月二十"},
                      DayCase{QDate(1901, 2, 19), "星期二 辛丑年(牛) 正月初一"},
                      // The published calendar: 2025's third month has 29 days and its sixth repeats.
                      DayCase{QDate(2025, 4, 27), "星期天 乙巳年(蛇) 三月三十"},
                      DayCase{QDate(2025, 7, 25), "星期五 乙巳年(蛇) 闰六月初一"}));

TEST(LunarCalendar, OutsideTheTableOnlyTheGregorianDayIsShown)
{
    // 18 February 1901 is one day before the first lunar new year in the table, and 1 January 2100
    // is one day after its end. Both must give an empty result instead of a guessed date.
    EXPECT_FALSE(lunar::ToLunarDate(1901, 2, 18));
    EXPECT_FALSE(lunar::ToLunarDate(2100, 1, 1));
    EXPECT_EQ(TodayPanelText(QDate(1900, 12, 30)), QStringLiteral("今天是：1900-12-30 星期天"));
    EXPECT_EQ(TodayPanelText(QDate(2024, 2, 10)),
              QStringLiteral("今天是：2024-02-10 星期六 甲辰年(龙) 正月初一"));
}

// Every day from the first lunar new year in the table to its end against Debian's python3-lunardate.
TEST(LunarCalendar, AgreesWithThePublishedCalendarOnEveryDay)
{
    const QByteArray script = R"(
import datetime
from lunardate import LunarDate
d = datetime.date(1901, 2, 19)
end = datetime.date(2099, 12, 31)
out = []
while d <= end:
    l = LunarDate.fromSolarDate(d.year, d.month, d.day)
    out.append("%d %d %d %d" % (l.year, l.month, l.day, 1 if l.isLeapMonth else 0))
    d += datetime.timedelta(days=1)
print("\n".join(out))
)";
    // The lone "-" makes Python read its program from standard input, so no script file is needed.
    const testsupport::ToolResult oracle =
        testsupport::RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-")}, script);
    ASSERT_TRUE(oracle.started) << "python3-lunardate is a test package";
    ASSERT_EQ(oracle.exitCode, 0) << oracle.standardError.toStdString();
    const QList<QByteArray> lines = oracle.standardOutput.trimmed().split('\n');
    QDate day(1901, 2, 19);
    int mismatches = 0;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        const lunar::LunarDate expected{f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3] == "1"};
        const std::optional<lunar::LunarDate> got = lunar::ToLunarDate(day.year(), day.month(), day.day());
        if (!got || !(*got == expected)) {
            // Mismatches are all counted, but only the first five are printed, so that one wrong
            // table entry does not flood the log with hundreds of days.
            if (++mismatches <= 5)
                ADD_FAILURE() << day.toString(Qt::ISODate).toStdString();
        }
        day = day.addDays(1);
    }
    // The day moves on once per output line, so ending on 1 January 2100 proves that no line was
    // missing or extra.
    EXPECT_EQ(day, QDate(2100, 1, 1));
    EXPECT_EQ(mismatches, 0);
}

TEST(LunarCalendar, TableHoldsSeventyThreeLeapYears)
{
    int leapYears = 0;
    // Bits 20 to 23 hold the leap month, 0 for a year without one. The comparison adds 1 or 0.
    for (std::uint32_t entry : lunar::LunarYearTable)
        leapYears += ((entry >> 20) & 0xF) != 0;
    EXPECT_EQ(leapYears, 73);
    // 2024: first day 10 February, twelve months 29 30 29 29 30 29 30 30 29 30 30 29.
    EXPECT_EQ(lunar::LunarYearTable[2024 - 1901], 10u | (2u << 5) | 0b010010110110u << 8);
}

} // namespace
