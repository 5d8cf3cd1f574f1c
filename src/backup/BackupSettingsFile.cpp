/*
 * Moves the backup settings between config.ini and the plain values that a form can hold. Reading
 * goes through TBackupConfig, turns its numbers into text and fills gaps with proposed folders,
 * mail server and time. Saving goes the other way: it collects section, key and value entries in
 * memory, works out the next due time, and hands the whole list to one write. The due time read
 * with the form has to be passed back at the save, because the new one is derived from it.
 * Failures travel as exceptions up to TrySaveBackupConfig, which turns them into a message.
 */
#include "backup/BackupSettingsFile.h"

#include "base/Globals.h"
#include "base/Version.h"
#include "platform/os/Clock.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"
#include "startup/BackupConfig.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace
{

const QString BakSection = QStringLiteral("Bak_Cfg");
const QString MailSection = QStringLiteral("Email_Cfg");
const QString FtpSection = QStringLiteral("Ftp_Cfg");
const QString NetdiskSection = QStringLiteral("Baidu_NetDisk_Cfg");

// Qt's toInt ignores surrounding spaces and reads base 10, so " 007 " gives 7. Empty text, "3.5"
// or a number too large for int raises, with the key in the message so that the user can find the
// field.
int IntegerOfField(const QString &key, const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("“%1”不是有效的整数（%2）").arg(text, key).toStdString());
    return value;
}

} // namespace

QString DefaultBackupFolder()
{
    return AppPath + QStringLiteral("/自动备份数据/");
}

QString DefaultRemoteBackupFolder()
{
    // Built anew on each call from the current version and company name, so the proposal changes
    // with them until a folder has been stored.
    return QStringLiteral("u_DataBackup/") + VersionText() + QLatin1Char('/') + CompanyName;
}

BackupSettingsForm ReadBackupSettingsForm(const QString &configPath, const QDateTime &now)
{
    // Stays in use after ReadKeys, since the mail server below needs to know whether its key
    // exists at all.
    const os::IniFile ini(configPath);
    TBackupConfig stored;
    stored.ReadKeys(ini);

    BackupSettingsForm form;
    BackupSettingsFields &f = form.fields;
    f.B_flag0 = stored.B_flag0 != 0;
    f.B_flag1 = stored.B_flag1 != 0;
    f.B_flag2 = stored.B_flag2 != 0;
    f.B_print0 = stored.B_print0 != 0;
    f.B_intervaldays = QString::number(stored.B_intervaldays);
    f.B_cfgdate = os::ParseDateTime(stored.B_cfgdate).value_or(now);
    f.B_path = stored.B_path.isEmpty() ? DefaultBackupFolder() : stored.B_path;
    f.B_retentiondays = QString::number(stored.B_retentiondays);
    // Handed on unparsed: unreadable text does no harm here and raises only in
    // NextBackupDueOnSave.
    form.storedNextDate = stored.B_nextdate1;

    f.E_flag = stored.E_flag != 0;
    // Only a missing server is proposed: a server emptied on purpose stays empty.
    f.E_host = ini.ValueExists(MailSection, QStringLiteral("E_host")) ? stored.E_host : DefaultMailServer;
    f.E_port = QString::number(stored.E_port);
    f.E_username = stored.E_username;
    f.E_password = stored.E_password;
    f.E_rcvname = stored.E_rcvname;

    f.F_flag = stored.F_flag != 0;
    f.F_host = stored.F_host;
    f.F_port = QString::number(stored.F_port);
    f.F_username = stored.F_username;
    f.F_password = stored.F_password;
    f.F_folder = stored.F_folder.isEmpty() ? DefaultRemoteBackupFolder() : stored.F_folder;

    f.B_N_flag = stored.B_N_flag != 0;
    f.B_N_code = stored.B_N_code;
    f.B_N_folder = stored.B_N_folder.isEmpty() ? DefaultRemoteBackupFolder() : stored.B_N_folder;
    return form;
}

QString NextBackupDueOnSave(const QString &storedNextDate, const QTime &timeOfDay, int intervalDays,
                            const QDateTime &now)
{
    const QDate today = now.date();
    const QString time = os::FormatTime(timeOfDay);
    // Counted from today, not from the missed due date: with an interval of 3, a due date of 10
    // May and a save on 12 May, the next one is 15 May.
    const QString rolledOn = os::FormatDate(today.addDays(intervalDays)) + QLatin1Char(' ') + time;
    if (storedNextDate.isEmpty()) {
        // Parsed back from the formatted text, so the comparison uses the time as it will be
        // stored, to the second.
        const QDateTime todayAtTime(today, QTime::fromString(time, QStringLiteral("HH:mm:ss")));
        // The exact moment counts as passed. With 08:00 and an interval of 1, a save at 07:00
        // gives today 08:00, and one at 08:00 or later gives tomorrow 08:00.
        return now >= todayAtTime ? rolledOn : os::FormatDate(today) + QLatin1Char(' ') + time;
    }
    const std::optional<QDateTime> due = os::ParseDateTime(storedNextDate);
    if (!due)
        throw std::invalid_argument(
            QStringLiteral("“%1”不是有效的日期时间（B_nextdate1）").arg(storedNextDate).toStdString());
    return now >= *due ? rolledOn : os::FormatDate(due->date()) + QLatin1Char(' ') + time;
}

void SaveBackupConfig(const QString &configPath, const BackupSettingsFields &fields,
                      const QString &storedNextDate, const QDateTime &now)
{
    // Every value is made first, so that a field that cannot be stored stops the save before the file
    // is touched; then one replacement of the file writes them all.
    std::vector<os::IniEntry> entries;
    // The other helpers end here too, so the order of the calls below is the order of the entries.
    const auto text = [&entries](const QString &section, const char *key, const QString &value) {
        entries.push_back({section, QLatin1String(key), value});
    };
    const auto flag = [&text](const QString &section, const char *key, bool ticked) {
        text(section, key, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    };
    // Stores the parsed number rather than the typed text, so stray spaces and leading zeros never
    // reach the file.
    const auto number = [&text](const QString &section, const char *key, const QString &field) {
        text(section, key, QString::number(IntegerOfField(QLatin1String(key), field)));
    };
    const os::ValueProtector protector;
    const auto secret = [&text, &protector](const QString &section, const char *key, const QString &value) {
        text(section, key, protector.Protect(value));
    };

    flag(BakSection, "B_flag0", fields.B_flag0);
    flag(BakSection, "B_flag1", fields.B_flag1);
    flag(BakSection, "B_flag2", fields.B_flag2);
    flag(BakSection, "B_print0", fields.B_print0);
    number(BakSection, "B_intervaldays", fields.B_intervaldays);
    text(BakSection, "B_cfgdate", os::FormatDateTime(fields.B_cfgdate));
    text(BakSection, "B_path", fields.B_path);
    number(BakSection, "B_retentiondays", fields.B_retentiondays);
    text(BakSection, "B_nextdate1",
         NextBackupDueOnSave(storedNextDate, fields.B_cfgdate.time(),
                             IntegerOfField(QStringLiteral("B_intervaldays"), fields.B_intervaldays), now));

    flag(MailSection, "E_flag", fields.E_flag);
    text(MailSection, "E_host", fields.E_host);
    number(MailSection, "E_port", fields.E_port);
    text(MailSection, "E_username", fields.E_username);
    secret(MailSection, "E_password", fields.E_password);
    text(MailSection, "E_rcvname", fields.E_rcvname);

    flag(FtpSection, "F_flag", fields.F_flag);
    text(FtpSection, "F_host", fields.F_host);
    number(FtpSection, "F_port", fields.F_port);
    text(FtpSection, "F_username", fields.F_username);
    secret(FtpSection, "F_password", fields.F_password);
    text(FtpSection, "F_folder", fields.F_folder);

    flag(NetdiskSection, "B_N_flag", fields.B_N_flag);
    secret(NetdiskSection, "B_N_code", fields.B_N_code);
    text(NetdiskSection, "B_N_folder", fields.B_N_folder);

    // The first step that writes; an exception raised anywhere above leaves the file untouched.
    os::IniFile(configPath).WriteStrings(entries);
}

QString TrySaveBackupConfig(const QString &configPath, const BackupSettingsFields &fields,
                            const QString &storedNextDate)
{
    // Nothing derived from std::exception leaves this function, so the caller has only the
    // returned text to check.
    try {
        SaveBackupConfig(configPath, fields, storedNextDate, os::CurrentDateTime());
        return QString();
    } catch (const std::exception &error) {
        // The messages raised in this file were encoded with toStdString, which is UTF-8, so
        // decoding them the same way keeps the Chinese text intact.
        return QStringLiteral("设置失败！详细信息：") + QString::fromUtf8(error.what());
    }
}
