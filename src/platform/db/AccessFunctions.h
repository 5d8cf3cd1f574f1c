#pragma once
// The Access functions that the program's statements use, as SQLite functions on every connection:
//   date()                 today's local date 'yyyy-mm-dd' from the program clock (os::CurrentDate)
//   datediff(unit, d1, d2) Access boundary counting between two date texts
//   Right(text, n), Len(text)
#include <QDateTime>
#include <QStringView>
#include <optional>

struct sqlite3;

namespace db
{

// Number of unit boundaries crossed from `from` to `to` (negative when `to` is earlier), as Access
// counts them: 'd'/'y' calendar days, 'w' whole weeks of days, 'ww' weeks starting on Sunday,
// 'm' months, 'q' quarters, 'yyyy' years, 'h'/'n'/'s' hours, minutes, seconds.
// Returns nothing for an unknown unit.
std::optional<qint64> DateDiff(QStringView unit, const QDateTime &from, const QDateTime &to);

// Called for every physical connection the layer opens.
void RegisterAccessFunctions(sqlite3 *db);

} // namespace db
