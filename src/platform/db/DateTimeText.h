#pragma once
// Dates live in the database as text 'yyyy-mm-dd' and time stamps as 'yyyy-mm-dd hh:mm:ss'.
// These two helpers are the one place that reads and writes those forms, independent of the locale.
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace db {

// Reads 'yyyy-m-d', optionally followed by ' ' or 'T' and 'h:mm', 'h:mm:ss' or 'h:mm:ss.zzz'
// ('/' is accepted as a date separator). Returns an invalid QDateTime for anything else.
QDateTime ParseDateTimeText(QStringView text);

QString FormatDateText(const QDate& date);          // yyyy-MM-dd
QString FormatDateTimeText(const QDateTime& value); // yyyy-MM-dd HH:mm:ss

}  // namespace db
