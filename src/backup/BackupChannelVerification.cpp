/*
 * Puts one channel's dialog values into the data module's backup settings and tries that channel
 * out with its sender in test mode. VerifyBackupChannel updates the settings first, because the
 * sender is handed only the data module and not the dialog's fields. Success, a sender's failure
 * and an exception all come back as one text to show. The remaining functions put together page
 * addresses.
 */
#include "backup/BackupChannelVerification.h"

#include "base/Globals.h"
#include "startup/BackupConfig.h"
#include "startup/DataModule.h"
#include "startup/NetdiskCredentials.h"
#include "transports/TransportCommon.h"
#include "transports/datamodule/DataModuleSenders.h"

#include <exception>

// Changes only the chosen channel's fields, so the other two keep their values. Switches become 1
// or 0, the form HandOffBackup compares with. A port text that is no number becomes 0, which
// HandOffBackup takes as not configured.
void CopyBackupChannel(BackupChannel channel, const BackupSettingsFields &fields, TBackupConfig &settings)
{
    switch (channel) {
    case BackupChannel::Mail:
        settings.E_flag = fields.E_flag ? 1 : 0;
        settings.E_host = fields.E_host;
        settings.E_port = fields.E_port.toInt();
        settings.E_username = fields.E_username;
        settings.E_password = fields.E_password;
        settings.E_rcvname = fields.E_rcvname;
        break;
    case BackupChannel::Ftp:
        settings.F_flag = fields.F_flag ? 1 : 0;
        settings.F_host = fields.F_host;
        settings.F_port = fields.F_port.toInt();
        settings.F_username = fields.F_username;
        settings.F_password = fields.F_password;
        settings.F_folder = fields.F_folder;
        break;
    case BackupChannel::Netdisk:
        settings.B_N_flag = fields.B_N_flag ? 1 : 0;
        settings.B_N_code = fields.B_N_code;
        settings.B_N_folder = fields.B_N_folder;
        settings.B_N_access_token.clear();
        break;
    }
}

QString VerifyBackupChannel(BackupChannel channel, const BackupSettingsFields &fields, TClt_DM1 &dataModule,
                            const std::atomic<bool> &stop)
{
    try {
        // Inside the try, so that an exception from the update also ends up as a message for the
        // operator.
        dataModule.Backup.Update(
            [channel, &fields](TBackupConfig &settings) { CopyBackupChannel(channel, fields, settings); });
        net::TransferObserver observer;
        // The observer keeps only the address of the flag, so the caller's flag must live until
        // the sender has returned.
        observer.stop = &stop;
        QString result;
        switch (channel) {
        case BackupChannel::Mail:
            transports::SendBackupMail(result, dataModule, transports::TestMode, observer);
            break;
        case BackupChannel::Ftp:
            transports::UploadBackupFtp(result, dataModule, transports::TestMode, observer);
            break;
        case BackupChannel::Netdisk:
            transports::UploadBackupNetdisk(result, dataModule, transports::TestMode, observer);
            break;
        }
        // The senders leave result empty on success, so an empty text is replaced by the success
        // message.
        return result.isEmpty() ? QStringLiteral("验证成功！") : result;
    } catch (const std::exception &error) {
        // The reason is read as UTF-8, so messages thrown with non-ASCII text must be encoded that
        // way.
        return QStringLiteral("验证失败！详细信息：") + QString::fromUtf8(error.what());
    }
}

QString NetdiskAuthorizationPage(const TNetdiskCredentials &credentials)
{
    // The site, key and id are joined in without percent-encoding, so they must already be fit for
    // an address.
    return credentials.OAuthSite + QStringLiteral("/oauth/2.0/authorize?response_type=code&client_id=") +
           credentials.AppKey + QStringLiteral("&redirect_uri=oob&scope=basic,netdisk&device_id=") +
           credentials.AppId;
}

QString MailCodeHelpPage()
{
    return UpdateSiteUrl + QStringLiteral("/unews/uqa/118.html");
}

QString NetdiskFolderHelpPage()
{
    return UpdateSiteUrl + QStringLiteral("/unews/uqa/199.html");
}
