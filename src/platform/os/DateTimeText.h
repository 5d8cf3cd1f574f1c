#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace os
{

// The program's one date and time text form, independent of the locale:
// "yyyy-mm-dd", "hh:mm:ss" and both joined by one blank.
QString FormatDate(const QDate &date);
QString FormatTime(const QTime &time);
QString FormatDateTime(const QDateTime &dateTime);

// Reads "yyyy-mm-dd hh:mm:ss" as the program writes it, also with one-digit parts, without
// seconds ("hh:mm") or without the time (midnight). Anything else gives nothing.
std::optional<QDateTime> ParseDateTime(const QString &text);

} // namespace os
