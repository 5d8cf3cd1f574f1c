/*
 * Turns a Gregorian day into a Chinese lunar date and words it for display. Everything rests on
 * LunarYearTable, one packed number per lunar year, which the small helpers unpack into leap
 * month, month lengths and first day. ToLunarDate compares the day of the year with the lunar new
 * year and counts months forward from it, or backward through the previous year's entry. The text
 * functions then look up the names by index.
 */
#include "mainwin/LunarCalendar.h"

namespace lunar
{

// Taken from the published Chinese calendar for 1901-2099.
const std::array<std::uint32_t, LastYear - FirstYear + 1> LunarYearTable{
    0x04AE53, 0x0A5748, 0x5526BD, 0x0D2650, 0x0D9544, 0x46AAB9, 0x056A4D, 0x09AD42, 0x24AEB6, 0x04AE4A,
    0x6A4DBE, 0x0A4D52, 0x0D2546, 0x5D52BA, 0x0B544E, 0x0D6A43, 0x296D37, 0x095B4B, 0x749BC1, 0x049754,
    0x0A4B48, 0x5B25BC, 0x06A550, 0x06D445, 0x4ADAB8, 0x02B64D, 0x095742, 0x2497B7, 0x04974A, 0x664B3E,
    0x0D4A51, 0x0EA546, 0x56B4BA, 0x05AD4E, 0x02B644, 0x393738, 0x092E4B, 0x7C96BF, 0x0C9553, 0x0D4A48,
    0x6DA53B, 0x0B554F, 0x056A45, 0x4AADB9, 0x025D4D, 0x092D42, 0x2C95B6, 0x0A954A, 0x7B4ABD, 0x06CA51,
    0x0B5546, 0x555ABB, 0x04DA4E, 0x0A5D43, 0x352BB8, 0x052D4C, 0x8A953F, 0x0E9552, 0x06AA48, 0x6AD53C,
    0x0AB54F, 0x04B645, 0x4A5739, 0x0A574D, 0x052642, 0x3E9335, 0x0D9549, 0x75AABE, 0x056A51, 0x096D46,
    0x54AEBB, 0x04AD4F, 0x0A4D43, 0x4D26B7, 0x0D254B, 0x8D52BF, 0x0B5452, 0x0B5A47, 0x696D3C, 0x095B50,
    0x049B45, 0x4A4BB9, 0x0A4B4D, 0xAB25C2, 0x06A554, 0x06D449, 0x6ADA3D, 0x0AB651, 0x095746, 0x5497BB,
    0x04974F, 0x064B44, 0x36A537, 0x0EA54A, 0x86B2BF, 0x05AC53, 0x0AB647, 0x5936BC, 0x092E50, 0x0C9645,
    0x4D4AB8, 0x0D4A4C, 0x0DA541, 0x25AAB6, 0x056A49, 0x7AADBD, 0x025D52, 0x092D47, 0x5C95BA, 0x0A954E,
    0x0B4A43, 0x4B5537, 0x0AD54A, 0x955ABF, 0x04BA53, 0x0A5B48, 0x652BBC, 0x052B50, 0x0A9345, 0x474AB9,
    0x06AA4C, 0x0AD541, 0x24DAB6, 0x04B64A, 0x6A573D, 0x0A4E51, 0x0D2646, 0x5E933A, 0x0D534D, 0x05AA43,
    0x36B537, 0x096D4B, 0xB4AEBF, 0x04AD53, 0x0A4D48, 0x6D25BC, 0x0D254F, 0x0D5244, 0x5DAA38, 0x0B5A4C,
    0x056D41, 0x24ADB6, 0x049B4A, 0x7A4BBE, 0x0A4B51, 0x0AA546, 0x5B52BA, 0x06D24E, 0x0ADA42, 0x355B37,
    0x09374B, 0x8497C1, 0x049753, 0x064B48, 0x66A53C, 0x0EA54F, 0x06AA44, 0x4AB638, 0x0AAE4C, 0x092E42,
    0x3C9735, 0x0C9649, 0x7D4ABD, 0x0D4A51, 0x0DA545, 0x55AABA, 0x056A4E, 0x0A6D43, 0x452EB7, 0x052D4B,
    0x8A95BF, 0x0A9553, 0x0B4A47, 0x6B553B, 0x0AD54F, 0x055A45, 0x4A5D38, 0x0A5B4C, 0x052B42, 0x3A93B6,
    0x069349, 0x7729BD, 0x06AA51, 0x0AD546, 0x54DABA, 0x04B64E, 0x0A5743, 0x452738, 0x0D164A, 0x8E933E,
    0x0D5252, 0x0DAA47, 0x66B53B, 0x056D4F, 0x04AE45, 0x4A4EB9, 0x0A2D4C, 0x0D1541, 0x2D92B5,
};

namespace
{

// Days before each month in a common year; ToLunarDate adds the leap day itself from March on.
constexpr std::array<int, 12> MonthStartDays{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

int LeapMonthOf(std::uint32_t entry)
{
    return int((entry >> 20) & 0xF);
}

int MonthCount(std::uint32_t entry)
{
    return LeapMonthOf(entry) != 0 ? 13 : 12;
}

// `position` must lie in 0 to 12: position 12 reads bit 7, the last one above the date bits.
int MonthLength(std::uint32_t entry, int position)
{
    return (entry >> (19 - position)) & 1 ? 30 : 29;
}

// 0-based day of the Gregorian year on which the lunar year begins.
int NewYearDayOfYear(std::uint32_t entry)
{
    // The result is 0-based: 31 days precede February, so its day d is 31 + d - 1 = d + 30. The
    // 2024 entry 0x04B64A holds 10 February and gives 40.
    const int day = int(entry & 0x1F);
    return ((entry >> 5) & 0x3) == 1 ? day - 1 : day + 30;
}

const char16_t *const HeavenlyStems[] = {u"甲", u"乙", u"丙", u"丁", u"戊",
                                         u"己", u"庚", u"辛", u"壬", u"癸"};
const char16_t *const EarthlyBranches[] = {u"子", u"丑", u"寅", u"卯", u"辰", u"巳",
                                           u"午", u"未", u"申", u"酉", u"戌", u"亥"};
// Shares its index with EarthlyBranches, so both lists must keep the same order.
const char16_t *const ZodiacNames[] = {u"鼠", u"牛", u"虎", u"兔", u"龙", u"蛇",
                                       u"马", u"羊", u"猴", u"鸡", u"狗", u"猪"};
const char16_t *const LunarMonthNames[] = {u"正", u"二", u"三", u"四", u"五", u"六",
                                           u"七", u"八", u"九", u"十", u"冬", u"腊"};
const char16_t *const LunarDayNames[] = {
    u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};
const char16_t *const WeekdayNames[] = {u"星期天", u"星期一", u"星期二", u"星期三",
                                        u"星期四", u"星期五", u"星期六"};

QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

std::optional<LunarDate> ToLunarDate(int year, int month, int day)
{
    // Must come before the table is indexed. An invalid QDate reports zeros and is turned away
    // here too, which gives LunarDateText its empty result.
    if (year < FirstYear || year > LastYear || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const std::uint32_t entry = LunarYearTable[year - FirstYear];
    const int newYear = NewYearDayOfYear(entry);
    // The plain rule of four is enough: 2000 is a leap year, and the exceptions 1900 and 2100 lie
    // outside the table.
    const int dayOfYear = day - 1 + MonthStartDays[month - 1] + (year % 4 == 0 && month >= 3 ? 1 : 0);

    if (dayOfYear >= newYear) {
        // Forward from the first day of this lunar year.
        int rest = dayOfYear - newYear;
        // 22 March 2023 is day 80 and the new year day 21, so rest is 59. Entry 0x24DAB6 starts
        // with months of 29 and 30 days: rest falls to 30, then to 0, and the second step finds
        // number 2 repeated, giving day 1 of leap month 2.
        int position = 0;
        int number = 1;
        bool leap = false;
        while (position < MonthCount(entry) && rest >= MonthLength(entry, position)) {
            rest -= MonthLength(entry, position);
            ++position;
            if (!leap && number == LeapMonthOf(entry)) {
                leap = true;
            } else {
                ++number;
                leap = false;
            }
        }
        return LunarDate{year, number, rest + 1, leap};
    }

    // Backward from the last day of the previous lunar year.
    if (year == FirstYear)
        return std::nullopt;
    const std::uint32_t previous = LunarYearTable[year - 1 - FirstYear];
    // Counts back from the new year, 1 being the last day of the old year. Hence > in the loop
    // below: a rest equal to the month's length is that month's first day.
    int rest = newYear - dayOfYear;
    int position = MonthCount(previous) - 1;
    int number = 12;
    bool leap = false;
    while (position > 0 && rest > MonthLength(previous, position)) {
        rest -= MonthLength(previous, position);
        --position;
        // Going back, the leap month is met before its namesake. 1 January 2034: rest 49 less 30
        // leaves 19, number drops to 11, which 0xB4AEBF repeats, so leap turns on and the day is
        // 29 - 19 + 1 = 11.
        if (!leap)
            --number;
        if (number == LeapMonthOf(previous))
            leap = !leap;
    }
    return LunarDate{year - 1, number, MonthLength(previous, position) - rest + 1, leap};
}

QString LunarYearText(int lunarYear)
{
    // Year 4 opens a sixty-year cycle: 2024 gives 2020, so stem 0 甲 and branch 4 辰. Adding the
    // modulus keeps the index from going negative for years before 4.
    const int cycle = lunarYear - 4;
    const int stem = ((cycle % 10) + 10) % 10;
    const int branch = ((cycle % 12) + 12) % 12;
    return Text(HeavenlyStems[stem]) + Text(EarthlyBranches[branch]) + QStringLiteral("年(") +
           Text(ZodiacNames[branch]) + QStringLiteral(")");
}

QString LunarMonthDayText(const LunarDate &date)
{
    // Neither lookup checks its index: month must be 1-12 and day 1-30, so a default LunarDate
    // with its zeros must not come here.
    return (date.leapMonth ? QStringLiteral("闰") : QString()) + Text(LunarMonthNames[date.month - 1]) +
           QStringLiteral("月") + Text(LunarDayNames[date.day - 1]);
}

QString LunarDateText(const QDate &date)
{
    const std::optional<LunarDate> lunar = ToLunarDate(date.year(), date.month(), date.day());
    if (!lunar)
        return QString();
    return LunarYearText(lunar->year) + QLatin1Char(' ') + LunarMonthDayText(*lunar);
}

QString WeekdayName(const QDate &date)
{
    return Text(WeekdayNames[date.dayOfWeek() % 7]); // Qt counts Monday 1 ... Sunday 7
}

} // namespace lunar
