/*
 * Passes a finished archive to the configured transports and gathers their failures into one text.
 * HandOffBackup decides from the settings who is called and knows the senders only as functions.
 * DataModuleHandOff ties it to the data module: it takes snapshots of the settings and file list,
 * and wraps each sender so that the grown list is published before the sender runs.
 */
#include "backup/BackupHandOff.h"

#include "base/Version.h"
#include "startup/BackupConfig.h"
#include "startup/DataModule.h"
#include "transports/TransportCommon.h"
#include "transports/datamodule/DataModuleSenders.h"

#include <chrono>
#include <thread>

namespace
{

// The sender, once more after a failure; the text of its last call.
QString CallWithRetry(const BackupSender &sender)
{
    // The returned text decides, not the one filled in. The retry starts with a fresh empty text,
    // so nothing of the first failure can show up in the second result; the first failure's text
    // is dropped.
    QString result;
    if (sender(result).isEmpty())
        return QString();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QString second;
    return sender(second);
}

} // namespace

QString HandOffBackup(const QString &zipPath, const TBackupConfig &settings, QStringList &fileList,
                      const BackupSenders &senders)
{
    // One group of three texts is added when a switch is on, even if that transport turns out to
    // be incompletely configured.
    if (settings.E_flag == 1 || settings.F_flag == 1 || settings.B_N_flag == 1)
        fileList << QString() << zipPath << VersionText() + QStringLiteral(".zip");
    const bool listed = !fileList.isEmpty();
    const bool mailReady = settings.E_flag == 1 && !settings.E_host.isEmpty() && settings.E_port != 0 &&
                           !settings.E_username.isEmpty() && !settings.E_password.isEmpty() &&
                           !settings.E_rcvname.isEmpty();
    const bool netdiskReady = settings.B_N_flag == 1 && !settings.B_N_code.isEmpty();
    const bool ftpReady = settings.F_flag == 1 && !settings.F_host.isEmpty() && settings.F_port != 0 &&
                          !settings.F_username.isEmpty() && !settings.F_password.isEmpty() &&
                          !settings.F_folder.isEmpty();
    // The order here is the order of the calls. The tuples hold references to the senders, so
    // senders must outlive the loop.
    const std::tuple<bool, const BackupSender &, QString> channels[] = {
        {mailReady, senders.mail, QStringLiteral("邮件")},
        {netdiskReady, senders.netdisk, QStringLiteral("网盘")},
        {ftpReady, senders.ftp, QStringLiteral("FTP")}};
    QStringList report;
    for (const auto &[ready, sender, name] : channels) {
        // A transport that is switched on but lacks a value is passed over without a line in the
        // report.
        if (!ready || !listed || !sender)
            continue;
        // A failure doesn't end the loop. If mail and FTP both fail twice, the report has two
        // lines, one starting with "邮件：" and one with "FTP：".
        const QString failure = CallWithRetry(sender);
        if (!failure.isEmpty())
            report << name + QStringLiteral("：") + failure;
    }
    return report.join(QStringLiteral("\r\n"));
}

BackupSenders DataModuleBackupSenders(TClt_DM1 &dataModule)
{
    // The lambdas keep this pointer, so the data module must outlive the returned senders.
    TClt_DM1 *module = &dataModule;
    return {[module](QString &result) {
                return transports::SendBackupMail(result, *module, transports::BackupMode,
                                                  transports::DataModuleObserver(*module));
            },
            [module](QString &result) {
                return transports::UploadBackupNetdisk(result, *module, transports::BackupMode,
                                                       transports::DataModuleObserver(*module));
            },
            [module](QString &result) {
                return transports::UploadBackupFtp(result, *module, transports::BackupMode,
                                                   transports::DataModuleObserver(*module));
            }};
}

std::function<QString(const QString &zipPath)> DataModuleHandOff(TClt_DM1 &dataModule)
{
    TClt_DM1 *module = &dataModule;
    return [module](const QString &zipPath) {
        // Taken once per hand-off, so a change of settings while a sender runs doesn't alter which
        // transports are called.
        const TBackupConfig settings = module->Backup.Snapshot();
        QStringList fileList = module->Transfer.Snapshot().BackupFileList;
        // The senders read the list from the transfer state: each is handed the list as the hand-off
        // has grown it.
        const auto published = [module, &fileList](const BackupSender &sender) -> BackupSender {
            // Holds fileList by reference because HandOffBackup adds the group only after these
            // wrappers are made. The wrappers are used up within this call, so the local list
            // outlives them.
            return [module, &fileList, sender](QString &result) {
                // Runs before each call of the sender, the retry included.
                module->Transfer.Update(
                    [&fileList](TTransferProgress &values) { values.BackupFileList = fileList; });
                return sender(result);
            };
        };
        const BackupSenders senders = DataModuleBackupSenders(*module);
        return HandOffBackup(zipPath, settings, fileList,
                             {published(senders.mail), published(senders.netdisk), published(senders.ftp)});
    };
}
