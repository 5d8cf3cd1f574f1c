#pragma once

#include <QString>

namespace os
{
class IniFile;
}

// The backup settings of config.ini, one member per key ([Bak_Cfg], [Email_Cfg], [Ftp_Cfg],
// [Baidu_NetDisk_Cfg]). The data module holds them; the backup runs and the senders read the
// members, never the file. Secret members hold the plain text.
struct TBackupConfig {
    int B_flag0 = 0;         // 1: back up at exit
    int B_flag1 = 0;         // scheduled backup by the program (stored only)
    int B_flag2 = 0;         // scheduled backup by a database job (stored only)
    int B_print0 = 0;        // 1: the archive holds the Print folder too
    int B_intervaldays = 0;  // days between scheduled backups, at least 1 once loaded
    int B_retentiondays = 0; // archives older than this many days are purged; 0 keeps all
    int E_flag = 0;
    int E_port = 0;
    int F_flag = 0;
    int F_port = 0;
    QString B_cfgdate;
    QString B_cfgtime; // "hh:mm:ss" of B_cfgdate
    QString B_path;
    QString B_nextdate1;
    QString E_host;
    QString E_username;
    QString E_password;
    QString E_rcvname;
    QString F_host;
    QString F_username;
    QString F_password;
    QString F_folder;
    int B_N_flag = 0;
    int B_N_expires_in = 0;
    QString B_N_username;
    QString B_N_password;
    QString B_N_code;
    QString B_N_folder;
    QString B_N_access_token;
    QString B_N_refresh_token;
    QString B_N_date_token;

    // Reads every key of the four sections as the file holds it: the default for a missing or
    // unreadable value, protected values back to plain text. Writes nothing, brings no value into
    // range and leaves B_cfgtime alone. The settings dialog shows what this reads.
    void ReadKeys(const os::IniFile &ini);

    // Reads every member from the settings file at configPath (ReadKeys), keeps the interval at
    // least 1 and the retention at least 0, and rolls the scheduled due time forward when it has
    // passed, writing it back. A write that fails leaves the file as it was and is not reported:
    // the next load rolls it again.
    void LoadFromFile(const QString &configPath);
};
