/*
 * Fills the backup settings from an ini file and keeps the scheduled due time current.
 * LoadFromFile reads the values through ReadKeys, brings the two day counts into range, and only
 * then lets AdvanceBackupSchedule work out the due time, which depends on the interval. The due
 * time is the one value written back to the file.
 */
#include "startup/BackupConfig.h"

#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"
#include "startup/BackupSchedule.h"

#include <algorithm>

void TBackupConfig::ReadKeys(const os::IniFile &ini)
{
    const auto readInt = [&ini](const char *section, const char *key, int defaultValue) {
        return ini.ReadInteger(QLatin1String(section), QLatin1String(key), defaultValue);
    };
    const auto readText = [&ini](const char *section, const char *key) {
        return ini.ReadString(QLatin1String(section), QLatin1String(key), QString());
    };
    // For keys stored in protected form; readText would hand back the stored form instead of the
    // plain text.
    const auto readSecret = [&ini](const char *section, const char *key) {
        return os::ReadProtectedString(ini, QLatin1String(section), QLatin1String(key));
    };

    // The defaults for missing keys differ from the struct's initial values: B_flag0 is 0 in a
    // fresh struct but 1 after reading a file without the key.
    B_flag0 = readInt("Bak_Cfg", "B_flag0", 1);
    B_flag1 = readInt("Bak_Cfg", "B_flag1", 0);
    B_flag2 = readInt("Bak_Cfg", "B_flag2", 0);
    B_print0 = readInt("Bak_Cfg", "B_print0", 1);
    B_intervaldays = readInt("Bak_Cfg", "B_intervaldays", 1);
    B_cfgdate = readText("Bak_Cfg", "B_cfgdate");
    B_path = readText("Bak_Cfg", "B_path");
    B_retentiondays = readInt("Bak_Cfg", "B_retentiondays", 30);
    B_nextdate1 = readText("Bak_Cfg", "B_nextdate1");

    E_flag = readInt("Email_Cfg", "E_flag", 0);
    E_host = readText("Email_Cfg", "E_host");
    E_port = readInt("Email_Cfg", "E_port", 25);
    E_username = readText("Email_Cfg", "E_username");
    E_password = readSecret("Email_Cfg", "E_password");
    E_rcvname = readText("Email_Cfg", "E_rcvname");

    B_N_flag = readInt("Baidu_NetDisk_Cfg", "B_N_flag", 0);
    B_N_username = readText("Baidu_NetDisk_Cfg", "B_N_username");
    B_N_password = readSecret("Baidu_NetDisk_Cfg", "B_N_password");
    B_N_code = readSecret("Baidu_NetDisk_Cfg", "B_N_code");
    B_N_folder = readText("Baidu_NetDisk_Cfg", "B_N_folder");
    B_N_access_token = readSecret("Baidu_NetDisk_Cfg", "B_N_access_token");
    B_N_refresh_token = readSecret("Baidu_NetDisk_Cfg", "B_N_refresh_token");
    B_N_expires_in = readInt("Baidu_NetDisk_Cfg", "B_N_expires_in", 0);
    B_N_date_token = readText("Baidu_NetDisk_Cfg", "B_N_date_token");

    F_flag = readInt("Ftp_Cfg", "F_flag", 0);
    F_host = readText("Ftp_Cfg", "F_host");
    F_port = readInt("Ftp_Cfg", "F_port", 21);
    F_username = readText("Ftp_Cfg", "F_username");
    F_password = readSecret("Ftp_Cfg", "F_password");
    F_folder = readText("Ftp_Cfg", "F_folder");
}

void TBackupConfig::LoadFromFile(const QString &configPath)
{
    os::IniFile ini(configPath);
    ReadKeys(ini);
    // The settings dialog stores at least one day and no negative retention; a hand-edited
    // file is read the same way.
    B_intervaldays = std::max(1, B_intervaldays);
    // A retention of -5 becomes 0, which keeps all archives.
    B_retentiondays = std::max(0, B_retentiondays);

    // Needs the interval already raised to 1: with 0, a passed due time would move to today,
    // possibly still behind the clock. B_cfgtime goes in as the member held it before the load,
    // since ReadKeys does not set it, and comes back unchanged when B_cfgdate is empty.
    const BackupScheduleResult schedule =
        AdvanceBackupSchedule(B_cfgdate, B_cfgtime, B_nextdate1, B_intervaldays, os::CurrentDateTime());
    // Both members are taken over even without writeBack, so an empty B_nextdate1 can hold a due
    // time for today that the file does not have.
    B_cfgtime = schedule.cfgTime;
    B_nextdate1 = schedule.nextDate;
    if (schedule.writeBack) {
        try {
            ini.WriteString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_nextdate1"), B_nextdate1);
        } catch (const os::IniWriteError &) {
            // Read-only settings: the member holds the new due time, the file the old one.
        }
    }
}
