#pragma once
// The three backup senders over the data module: each reads its settings and the file list from
// Clt_DM1's members, keeps its working values there, and stops when TransferStop is set. Result and
// mode as the senders themselves (transports/BackupMail.h, FtpBackup.h, NetdiskBackup.h): an empty
// result is success; mode 0 is the connection test of the backup settings, 1 the listed archives.
// Each blocks the calling worker until done; two must not run at once.

#include "platform/net/TransferObserver.h"

#include <QString>

class TClt_DM1;

namespace transports
{

// The observer of a run over the data module: its TransferStop flag, and progress when given.
net::TransferObserver DataModuleObserver(TClt_DM1 &dataModule,
                                         std::function<void(qint64 done, qint64 total)> progress = {});

QString SendBackupMail(QString &result, TClt_DM1 &dataModule, int mode,
                       const net::TransferObserver &observer);
QString UploadBackupFtp(QString &result, TClt_DM1 &dataModule, int mode,
                        const net::TransferObserver &observer);
// Also writes new tokens to the data module (and config.ini) when the token service got some.
QString UploadBackupNetdisk(QString &result, TClt_DM1 &dataModule, int mode,
                            const net::TransferObserver &observer);

} // namespace transports
