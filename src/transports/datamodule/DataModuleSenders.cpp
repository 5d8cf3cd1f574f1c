/*
 * Runs the mail, FTP and netdisk senders on values held by the data module. Each function copies
 * the configuration and transfer values into the sender's own structures and then calls the
 * overload that takes those. The FTP and netdisk runs afterwards store their working values back
 * through Update, while the mail run stores nothing. An exception from a sender skips that
 * storing.
 */
#include "transports/datamodule/DataModuleSenders.h"

#include "startup/DataModule.h"
#include "transports/BackupMail.h"
#include "transports/FtpBackup.h"
#include "transports/NetdiskBackup.h"

namespace transports
{

// The observer keeps a pointer to the module's stop flag, not a copy, so a stop set during the run
// is seen and the module must outlive the observer.
net::TransferObserver DataModuleObserver(TClt_DM1 &dataModule, std::function<void(qint64, qint64)> progress)
{
    net::TransferObserver observer;
    observer.stop = &dataModule.Transfer.TransferStop;
    observer.progress = std::move(progress);
    return observer;
}

QString SendBackupMail(QString &result, TClt_DM1 &dataModule, int mode, const net::TransferObserver &observer)
{
    const TBackupConfig config = dataModule.Backup.Snapshot();
    MailSettings settings;
    settings.host = config.E_host;
    settings.port = config.E_port;
    settings.username = config.E_username;
    settings.password = config.E_password;
    settings.receivers = config.E_rcvname;
    // The MailSettings argument selects the sender's own overload, so this is not a recursive
    // call.
    return SendBackupMail(result, settings, dataModule.Transfer.Snapshot().BackupFileList, mode, observer);
}

QString UploadBackupFtp(QString &result, TClt_DM1 &dataModule, int mode,
                        const net::TransferObserver &observer)
{
    const TBackupConfig config = dataModule.Backup.Snapshot();
    FtpBackupSettings settings;
    settings.host = config.F_host;
    settings.port = config.F_port;
    settings.username = config.F_username;
    settings.password = config.F_password;
    settings.folder = config.F_folder;
    // The sender works on this copy of the transfer values, so the module's members keep their old
    // values until the Update below.
    TTransferProgress progress = dataModule.Transfer.Snapshot();
    FtpTransferState state;
    state.TransferFile = progress.FtpFilePath;
    state.TransferFileNo = progress.FtpFileNo;
    UploadBackupFtp(result, settings, progress.BackupFileList, state, mode, observer);
    dataModule.Transfer.Update([&state, &progress](TTransferProgress &values) {
        // The whole list is replaced by the run's copy, so a change made to the module's list
        // during the run would be lost.
        values.BackupFileList = progress.BackupFileList;
        values.FtpFilePath = state.TransferFile;
        values.FtpFileNo = state.TransferFileNo;
        values.FtpFileSize = state.TransferFileSize;
        values.FtpBlockCount = state.TransferBlockCount;
        values.FtpBlockIndex = state.TransferBlockIndex;
    });
    return result;
}

QString UploadBackupNetdisk(QString &result, TClt_DM1 &dataModule, int mode,
                            const net::TransferObserver &observer)
{
    const TBackupConfig config = dataModule.Backup.Snapshot();
    const TNetdiskCredentials &credentials = dataModule.Credentials;
    // The time-outs are not set here and keep the structure's defaults, such as 5000 ms for
    // connecting.
    NetdiskAccount account;
    account.code = config.B_N_code;
    account.folder = config.B_N_folder;
    account.accessToken = config.B_N_access_token;
    account.refreshToken = config.B_N_refresh_token;
    account.expiresIn = config.B_N_expires_in;
    account.tokenDate = config.B_N_date_token;
    account.appKey = credentials.AppKey;
    account.secretKey = credentials.SecretKey;
    account.oauthSite = credentials.OAuthSite;
    account.fileApiSite = credentials.FileApiSite;
    account.uploadSite = credentials.UploadSite;
    account.userAgent = credentials.UserAgent.toUtf8();
    TTransferProgress progress = dataModule.Transfer.Snapshot();
    // Only the file's path and number carry over from the previous run; size, block counters,
    // upload id and MD5 start at zero or empty.
    NetdiskTransferState state;
    state.localFile = progress.NetdiskFilePath;
    state.fileNo = progress.NetdiskFileNo;
    UploadBackupNetdisk(result, account, progress.BackupFileList, state, mode, observer);
    // Stored whatever the result says, because new tokens may have been fetched before an upload
    // failed. Without new tokens the same values go back.
    dataModule.Backup.Update([&account](TBackupConfig &values) {
        values.B_N_access_token = account.accessToken;
        values.B_N_refresh_token = account.refreshToken;
        values.B_N_expires_in = account.expiresIn;
        values.B_N_date_token = account.tokenDate;
    });
    dataModule.Transfer.Update([&state, &progress](TTransferProgress &values) {
        values.BackupFileList = progress.BackupFileList;
        values.NetdiskFileNo = state.fileNo;
        values.NetdiskFilePath = state.localFile;
        values.NetdiskRemotePath = state.remotePath;
        values.NetdiskFileSize = state.fileSize;
        values.NetdiskBlockIndex = state.blockIndex;
        values.NetdiskBlockCount = state.blockCount;
        values.NetdiskUploadId = state.uploadId;
        values.NetdiskBlockMd5 = state.blockMd5;
    });
    return result;
}

} // namespace transports
