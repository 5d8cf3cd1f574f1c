#pragma once
// The hand-off of a finished archive to the transports that the backup settings switch on and configure
// completely, always in the order e-mail, netdisk, FTP, each called once more 10 ms after a failure.
// The file list for the senders gets one group (an empty text, the archive, "<version>.zip") when any
// transport is switched on. What the senders could not deliver is reported back, one line per
// transport, so that a run never hides it behind its success text.

#include <QString>
#include <QStringList>

#include <functional>

struct TBackupConfig;
class TClt_DM1;

// One sender in backup mode (1): fills its result text and returns it; empty on success.
using BackupSender = std::function<QString(QString &result)>;

struct BackupSenders {
    BackupSender mail;
    BackupSender netdisk;
    BackupSender ftp;
};

// Returns "" when every called transport delivered (or none was called), else lines
// "<transport>：<the last failure text>" joined by "\r\n".
QString HandOffBackup(const QString &zipPath, const TBackupConfig &settings, QStringList &fileList,
                      const BackupSenders &senders);

// The senders of transports/datamodule over the data module (its settings, file list, working members
// and stop flag).
BackupSenders DataModuleBackupSenders(TClt_DM1 &dataModule);

// The hand-off as a backup run takes it: over the data module's settings, file list and senders.
std::function<QString(const QString &zipPath)> DataModuleHandOff(TClt_DM1 &dataModule);
