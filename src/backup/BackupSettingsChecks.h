#pragma once
// The field rules of the backup settings dialog, over its values (BackupSettingsFile.h): the number
// rule of its four number fields, the checks of its save and of its three transport tests. No widgets.

#include "backup/BackupSettingsFile.h"

#include <QString>

#include <optional>

// The number fields and what they become when they hold no usable value.
enum class BackupNumberField {
    IntervalDays,  // 1 or less: 1
    RetentionDays, // below 0: 0
    MailPort,      // 1 or less: 25
    FtpPort        // 1 or less: 21
};

// The field's text as it reads once tidied: the plain decimal text of its integer ("007" gives "7"), or
// the field's replacement when the value is out of its range or the text is no 32-bit integer (empty
// included). Blanks around a number and a sign are accepted.
QString NormalNumberText(BackupNumberField field, const QString &text);

// The first field a check refused: the key of the field (its control gets the focus) and the message.
struct BackupFieldProblem {
    QString key;
    QString message;
};

// The save's checks, in order, on the values as they stand: the interval is tidied; with any of the
// three backup kinds ticked the folder must be set and at most 500 characters long; the retention and the
// mail port are tidied; a ticked mail transport needs its server, sender, password and receiver; the FTP
// port is tidied; a ticked FTP transport needs its server, user, password and folder; a ticked netdisk
// needs its code and folder. Stops at the first refusal, so later number fields keep their text. A field
// is empty only when its text is: blanks pass.
std::optional<BackupFieldProblem> CheckBackupSettingsForSave(BackupSettingsFields &fields);

// The longest local backup folder the settings keep.
inline constexpr int MaxBackupFolderLength = 500;

// The folder field's text for a folder chosen in the folder browser (the path and a final "/"), or the
// message when it cannot be taken: an empty path (the browser was cancelled) or a field text that would
// be longer than MaxBackupFolderLength, which the save refuses.
struct ChosenBackupFolder {
    QString text;
    QString problem; // empty when text is taken
};
ChosenBackupFolder TakeChosenBackupFolder(const QString &path);

// The three transports a test checks (the value is the dialog's TestKind).
enum class BackupChannel { Mail = 0, Ftp = 1, Netdisk = 2 };

// The checks before a transport test: the channel's port is tidied first (mail and FTP), then its fields
// are checked as the save checks them, whether the channel is ticked or not.
std::optional<BackupFieldProblem> CheckBackupChannelForTest(BackupChannel channel,
                                                            BackupSettingsFields &fields);

// The question asked before a test ("是否确定验证发件邮箱？", ...).
QString BackupChannelQuestion(BackupChannel channel);
