#pragma once
// The backup settings of config.ini as the backup settings dialog shows and stores them: [Bak_Cfg],
// [Email_Cfg], [Ftp_Cfg] and [Baidu_NetDisk_Cfg], in the keys, formats and protection that the data
// module's loader (startup/BackupConfig.h) reads. No widgets.
//
// Threads: any thread; the file is read once per use and written in one replacement (os::IniFile).

#include <QDateTime>
#include <QString>

// The values of the dialog's controls, one member per key it edits, named after the key. Number
// fields are kept as the text the field holds; the save's checks bring them to plain decimal text.
struct BackupSettingsFields {
    bool B_flag0 = true;                            // CheckBox0 "退出备份"
    bool B_flag1 = false;                           // CheckBox1 "软件定时备份" (hidden)
    bool B_flag2 = false;                           // CheckBox2 "数据库定时备份" (hidden)
    bool B_print0 = true;                           // CheckBox5 "含打印样式"
    QString B_intervaldays = QStringLiteral("1");   // Edit12, days between due times
    QDateTime B_cfgdate;                            // DateTimePicker1: its time of day counts
    QString B_path;                                 // Edit_OldPath, ends with "/"
    QString B_retentiondays = QStringLiteral("30"); // Edit6
    bool E_flag = false;                            // CheckBox3
    QString E_host;                                 // Edit1
    QString E_port = QStringLiteral("25");          // Edit7
    QString E_username;                             // Edit2
    QString E_password;                             // Edit3 (secret)
    QString E_rcvname;                              // Edit4
    bool F_flag = false;                            // CheckBox4
    QString F_host;                                 // Edit5
    QString F_port = QStringLiteral("21");          // Edit8
    QString F_username;                             // Edit9
    QString F_password;                             // Edit10 (secret)
    QString F_folder;                               // Edit11
    bool B_N_flag = false;                          // CheckBox6
    QString B_N_code;                               // Edit13 (secret)
    QString B_N_folder;                             // Edit14
};

// What the dialog shows when it opens, and the due time it bases the next one on.
struct BackupSettingsForm {
    BackupSettingsFields fields;
    QString storedNextDate; // [Bak_Cfg] B_nextdate1 as read, empty when missing
};

// The folder the exit backup falls back to, proposed while no folder is set: AppPath + "/自动备份数据/".
QString DefaultBackupFolder();

// The remote folder proposed for FTP and the netdisk: "u_DataBackup/<version>/<company name>".
QString DefaultRemoteBackupFolder();

// Reads the file for the dialog through the data module's reader (TBackupConfig::ReadKeys): missing or
// malformed values give the defaults, secrets are read back to plain text, numbers show as stored (no
// range applied). Proposes DefaultBackupFolder() for an empty folder, DefaultRemoteBackupFolder() for an
// empty remote folder, DefaultMailServer for a missing (not an empty) mail server and `now` for a missing
// or unreadable schedule time. Never fails on the file's content.
BackupSettingsForm ReadBackupSettingsForm(const QString &configPath, const QDateTime &now);

// The due time the save stores: with no stored due time, today at the picker's time of day, or a day
// `intervalDays` days on when that moment is not after `now`; with one, the stored date at the new time
// of day while it still lies after `now`, else today + `intervalDays` days at that time. Raises
// std::invalid_argument when storedNextDate is neither empty nor a date and time.
QString NextBackupDueOnSave(const QString &storedNextDate, const QTime &timeOfDay, int intervalDays,
                            const QDateTime &now);

// Writes the keys the dialog edits, in one replacement of the file and in this order where a key is new:
// B_flag0, B_flag1, B_flag2, B_print0, B_intervaldays, B_cfgdate, B_path, B_retentiondays, B_nextdate1,
// E_flag, E_host, E_port, E_username, E_password, E_rcvname, F_flag, F_host, F_port, F_username,
// F_password, F_folder, B_N_flag, B_N_code, B_N_folder. Flags as 1 or 0, numbers as decimal text,
// B_cfgdate as "yyyy-mm-dd hh:mm:ss", the three secrets protected (os::ValueProtector). Leaves the
// last-backup time and the netdisk tokens alone. All or nothing: raises std::exception
// (std::invalid_argument for a number field that is no integer or an unreadable stored due time,
// os::IniWriteError for a refused value or write, os::ProtectionError when no key can protect a secret)
// with the file as it was.
void SaveBackupConfig(const QString &configPath, const BackupSettingsFields &fields,
                      const QString &storedNextDate, const QDateTime &now);

// The save as its worker runs it: SaveBackupConfig at the current time; empty when the keys were
// written, otherwise "设置失败！详细信息：" + the reason.
QString TrySaveBackupConfig(const QString &configPath, const BackupSettingsFields &fields,
                            const QString &storedNextDate);
