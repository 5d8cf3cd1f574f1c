#include "backup/BackupSettingsFile.h"

#include "base/Globals.h"
#include "base/Version.h"
#include "platform/os/Clock.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"

#include <optional>
#include <stdexcept>

namespace
{

const QString BakSection = QStringLiteral("Bak_Cfg");
const QString MailSection = QStringLiteral("Email_Cfg");
const QString FtpSection = QStringLiteral("Ftp_Cfg");
const QString NetdiskSection = QStringLiteral("Baidu_NetDisk_Cfg");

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
    return QStringLiteral("u_DataBackup/") + VersionText() + QLatin1Char('/') + CompanyName;
}

BackupSettingsForm ReadBackupSettingsForm(const QString &configPath, const QDateTime &now)
{
    const os::IniFile ini(configPath);
    const auto flag = [&ini](const QString &section, const char *key, int defaultValue) {
        return ini.ReadInteger(section, QLatin1String(key), defaultValue) != 0;
    };
    const auto number = [&ini](const QString &section, const char *key, int defaultValue) {
        return QString::number(ini.ReadInteger(section, QLatin1String(key), defaultValue));
    };
    const auto text = [&ini](const QString &section, const char *key) {
        return ini.ReadString(section, QLatin1String(key), QString());
    };
    const auto secret = [&ini](const QString &section, const char *key) {
        return os::ReadProtectedString(ini, section, QLatin1String(key));
    };

    BackupSettingsForm form;
    BackupSettingsFields &f = form.fields;
    f.B_flag0 = flag(BakSection, "B_flag0", 1);
    f.B_flag1 = flag(BakSection, "B_flag1", 0);
    f.B_flag2 = flag(BakSection, "B_flag2", 0);
    f.B_print0 = flag(BakSection, "B_print0", 1);
    f.B_intervaldays = number(BakSection, "B_intervaldays", 1);
    f.B_cfgdate = os::ParseDateTime(text(BakSection, "B_cfgdate")).value_or(now);
    f.B_path = text(BakSection, "B_path");
    f.B_retentiondays = number(BakSection, "B_retentiondays", 30);
    form.storedNextDate = text(BakSection, "B_nextdate1");

    f.E_flag = flag(MailSection, "E_flag", 0);
    f.E_host = ini.ReadString(MailSection, QStringLiteral("E_host"), DefaultMailServer);
    f.E_port = number(MailSection, "E_port", 25);
    f.E_username = text(MailSection, "E_username");
    f.E_password = secret(MailSection, "E_password");
    f.E_rcvname = text(MailSection, "E_rcvname");

    f.F_flag = flag(FtpSection, "F_flag", 0);
    f.F_host = text(FtpSection, "F_host");
    f.F_port = number(FtpSection, "F_port", 21);
    f.F_username = text(FtpSection, "F_username");
    f.F_password = secret(FtpSection, "F_password");
    f.F_folder = text(FtpSection, "F_folder");

    f.B_N_flag = flag(NetdiskSection, "B_N_flag", 0);
    f.B_N_code = secret(NetdiskSection, "B_N_code");
    f.B_N_folder = text(NetdiskSection, "B_N_folder");

    if (f.B_path.isEmpty())
        f.B_path = DefaultBackupFolder();
    if (f.F_folder.isEmpty())
        f.F_folder = DefaultRemoteBackupFolder();
    if (f.B_N_folder.isEmpty())
        f.B_N_folder = DefaultRemoteBackupFolder();
    return form;
}

QString NextBackupDueOnSave(const QString &storedNextDate, const QTime &timeOfDay, int intervalDays,
                            const QDateTime &now)
{
    const QDate today = now.date();
    const QString time = os::FormatTime(timeOfDay);
    const QString rolledOn = os::FormatDate(today.addDays(intervalDays)) + QLatin1Char(' ') + time;
    if (storedNextDate.isEmpty()) {
        const QDateTime todayAtTime(today, QTime::fromString(time, QStringLiteral("HH:mm:ss")));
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
    os::IniFile ini(configPath);
    const auto flag = [&ini](const QString &section, const char *key, bool ticked) {
        ini.WriteInteger(section, QLatin1String(key), ticked ? 1 : 0);
    };
    const auto number = [&ini](const QString &section, const char *key, const QString &text) {
        const QString name = QLatin1String(key);
        ini.WriteInteger(section, name, IntegerOfField(name, text));
    };
    const auto text = [&ini](const QString &section, const char *key, const QString &value) {
        ini.WriteString(section, QLatin1String(key), value);
    };
    const auto secret = [&ini](const QString &section, const char *key, const QString &value) {
        os::WriteProtectedString(ini, section, QLatin1String(key), value);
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
}

QString TrySaveBackupConfig(const QString &configPath, const BackupSettingsFields &fields,
                            const QString &storedNextDate)
{
    try {
        SaveBackupConfig(configPath, fields, storedNextDate, os::CurrentDateTime());
        return QString();
    } catch (const std::exception &error) {
        return QStringLiteral("设置失败！详细信息：") + QString::fromUtf8(error.what());
    }
}
