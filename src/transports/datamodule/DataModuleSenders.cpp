#include "transports/datamodule/DataModuleSenders.h"

#include "startup/DataModule.h"
#include "transports/BackupMail.h"
#include "transports/FtpBackup.h"
#include "transports/NetdiskBackup.h"

namespace transports
{

net::TransferObserver DataModuleObserver(TClt_DM1 &dataModule, std::function<void(qint64, qint64)> progress)
{
    net::TransferObserver observer;
    observer.stop = &dataModule.TransferStop;
    observer.progress = std::move(progress);
    return observer;
}

QString SendBackupMail(QString &result, TClt_DM1 &dataModule, int mode, const net::TransferObserver &observer)
{
    MailSettings settings;
    settings.host = dataModule.E_host;
    settings.port = dataModule.E_port;
    settings.username = dataModule.E_username;
    settings.password = dataModule.E_password;
    settings.receivers = dataModule.E_rcvname;
    return SendBackupMail(result, settings, dataModule.BackupFileList, mode, observer);
}

QString UploadBackupFtp(QString &result, TClt_DM1 &dataModule, int mode,
                        const net::TransferObserver &observer)
{
    FtpBackupSettings settings;
    settings.host = dataModule.F_host;
    settings.port = dataModule.F_port;
    settings.username = dataModule.F_username;
    settings.password = dataModule.F_password;
    settings.folder = dataModule.F_folder;
    FtpTransferState state;
    state.TransferFile = dataModule.FtpFilePath;
    state.TransferFileNo = dataModule.FtpFileNo;
    UploadBackupFtp(result, settings, dataModule.BackupFileList, state, mode, observer);
    dataModule.FtpFilePath = state.TransferFile;
    dataModule.FtpFileNo = state.TransferFileNo;
    dataModule.FtpFileSize = state.TransferFileSize;
    dataModule.FtpBlockCount = state.TransferBlockCount;
    dataModule.FtpBlockIndex = state.TransferBlockIndex;
    return result;
}

QString UploadBackupNetdisk(QString &result, TClt_DM1 &dataModule, int mode,
                            const net::TransferObserver &observer)
{
    NetdiskAccount account;
    account.code = dataModule.B_N_code;
    account.folder = dataModule.B_N_folder;
    account.accessToken = dataModule.B_N_access_token;
    account.refreshToken = dataModule.B_N_refresh_token;
    account.expiresIn = dataModule.B_N_expires_in;
    account.tokenDate = dataModule.B_N_date_token;
    account.appKey = dataModule.NetdiskAppKey;
    account.secretKey = dataModule.NetdiskSecretKey;
    account.oauthSite = dataModule.NetdiskOAuthSite;
    account.fileApiSite = dataModule.NetdiskFileApiSite;
    account.uploadSite = dataModule.NetdiskUploadSite;
    account.userAgent = dataModule.NetdiskUserAgent.toUtf8();
    NetdiskTransferState state;
    state.localFile = dataModule.NetdiskFilePath;
    state.fileNo = dataModule.NetdiskFileNo;
    UploadBackupNetdisk(result, account, dataModule.BackupFileList, state, mode, observer);
    dataModule.B_N_access_token = account.accessToken;
    dataModule.B_N_refresh_token = account.refreshToken;
    dataModule.B_N_expires_in = account.expiresIn;
    dataModule.B_N_date_token = account.tokenDate;
    dataModule.NetdiskFileNo = state.fileNo;
    dataModule.NetdiskFilePath = state.localFile;
    dataModule.NetdiskRemotePath = state.remotePath;
    dataModule.NetdiskFileSize = state.fileSize;
    dataModule.NetdiskBlockIndex = state.blockIndex;
    dataModule.NetdiskBlockCount = state.blockCount;
    dataModule.NetdiskUploadId = state.uploadId;
    dataModule.NetdiskBlockMd5 = state.blockMd5;
    return result;
}

} // namespace transports
