#pragma once
// Telling date cells of a workbook from numbers: a number is a date when its cell's number format shows
// a date or time, and its value is then a day number of the workbook's date system.
#include "platform/sheet/SheetData.h"

#include <QString>

namespace sheet
{

// True when a number format shows a date or a time: the built-in formats 14-22, 45-47 and the East Asian
// date formats 27-36 and 50-58, or a format code with y, m, d, h or s outside quoted text, escapes and
// bracketed colours or locales ([h], [mm] and [ss] count as times).
bool IsDateFormat(int formatId, const QString &formatCode);

// True when a date format shows a time and no date: the built-in formats 18-21, 45-47 and the East Asian
// time formats 32-35 and 55-56, or a format code with h, s or an elapsed time and no y or d.
bool IsTimeOfDayFormat(int formatId, const QString &formatCode);

// What a cell format shows of a number, worked out once per number format (IsDateFormat,
// IsTimeOfDayFormat), so that a workbook's many cell formats cost one look-up each.
struct DateShown {
    bool date = false;
    bool timeOfDay = false;
};
DateShown DateShownBy(int formatId, const QString &formatCode);

// The cell a day number stands for: Date for a whole day, DateTime when it has a time. In the 1900
// system day 61 is 1900-03-01; earlier day numbers stay numbers, as the exports write no such dates
// (HasSerialDay): Excel, LibreOffice and xlrd read them as different days (Excel counts a 29 February
// 1900 and shows day 0 as 1900-01-00), and a time alone (a day number below 1) holds no date. In the
// 1904 system day 0 is 1904-01-01, but a time alone (`timeOfDay`: its format shows no date) below day 1
// stays a number there too. A day number past 9999-12-31 stays a number.
Cell CellFromDayNumber(double serial, bool date1904, bool timeOfDay = false);

} // namespace sheet
