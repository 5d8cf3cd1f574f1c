#pragma once

#include <QDateTime>
#include <QString>

// The due time of the scheduled backup, kept current each time the backup settings load.
struct BackupScheduleResult {
    QString cfgTime;        // time of day of every due time, "hh:mm:ss"
    QString nextDate;       // due time, "yyyy-mm-dd hh:mm:ss"
    bool writeBack = false; // nextDate moved past now and must be stored
};

// Takes the time of day from cfgDate and, when the due time nextDate has passed (strictly),
// moves it to today + intervalDays at that time. An empty nextDate stands for today at that
// time (kept in memory only). An empty or unreadable cfgDate leaves both values as they were;
// an unreadable nextDate keeps its text once the time of day is taken.
BackupScheduleResult AdvanceBackupSchedule(const QString &cfgDate, const QString &cfgTime,
                                           const QString &nextDate, int intervalDays, const QDateTime &now);
