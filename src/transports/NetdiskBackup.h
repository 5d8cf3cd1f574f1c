#pragma once

#include "transports/NetdiskService.h"

#include <QStringList>

namespace transports
{

// Every file goes below this folder of the netdisk.
inline const QString NetdiskAppFolder = QStringLiteral("/apps/Tarvelo/");

// Name of the verification file of the netdisk test, in the program folder and on the netdisk.
inline const QString NetdiskTestFileName = QStringLiteral("Vorla数据备份_百度网盘验证文件.txt");

// Stores state.localFile at state.remotePath: the digests of its 4 MiB blocks are announced
// (precreate), the blocks are sent one by one and the file is created from them. The file is read
// twice, a block at a time: once for the digests of the blocks and of the whole file, once to send
// the blocks, so no block file is left behind and no archive is held in memory; nothing exists at the remote
// path until the create step, so a stopped upload leaves nothing that looks complete. Empty on success,
// otherwise one text beginning with "序号<n>"; unexpected failures are logged (S_10006).
QString NetdiskChunkUpload(NetdiskAccount &account, NetdiskClients &clients, NetdiskTransferState &state,
                           const TransferObserver &observer = {});

// The remote path of a local file: the app folder, the account's folder and "/" when it is set, and
// the file-name part of the path.
QString NetdiskRemotePathOf(const NetdiskAccount &account, const QString &localPath);

// The netdisk sender. Makes sure of a token (the authorisation code when no access token is stored,
// a refresh when the token date is missing or 28 days old), then sends the listed archives (mode
// other than 0) or, in test mode (0), the verification file it writes in the program folder and
// makes the only listed file. Returns result: empty when every file was stored, otherwise
// "授权码为空，请重新输入！", the token service's failure, or the per-file texts.
QString UploadBackupNetdisk(QString &result, NetdiskAccount &account, QStringList &backupFileList,
                            NetdiskTransferState &state, int mode, const TransferObserver &observer = {});

} // namespace transports
