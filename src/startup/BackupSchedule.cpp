/*
 * Works out the due time from texts and a given current time and returns it without storing
 * anything; a date it cannot read ends the work with what is settled so far.
 */
#include "startup/BackupSchedule.h"

#include "platform/os/DateTimeText.h"

#include <optional>

BackupScheduleResult AdvanceBackupSchedule(const QString &cfgDate, const QString &cfgTime,
                                           const QString &nextDate, int intervalDays, const QDateTime &now)
{
    BackupScheduleResult result{cfgTime, nextDate, false};
    if (cfgDate.isEmpty())
        return result;
    const std::optional<QDateTime> backupTime = os::ParseDateTime(cfgDate);
    if (!backupTime)
        return result;
    result.cfgTime = os::FormatTime(backupTime->time());
    const QString today = os::FormatDate(now.date());
    if (result.nextDate.isEmpty())
        result.nextDate = today + QLatin1Char(' ') + result.cfgTime;
    const std::optional<QDateTime> due = os::ParseDateTime(result.nextDate);
    if (!due || now <= *due)
        return result;
    // Counted from today, not from the old due time, so missed runs are not made up: due 1 March,
    // now 10 March, interval 3 gives 13 March.
    result.nextDate = os::FormatDate(now.date().addDays(intervalDays)) + QLatin1Char(' ') + result.cfgTime;
    result.writeBack = true;
    return result;
}
