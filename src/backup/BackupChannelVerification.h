#pragma once
// The transport tests of the backup settings dialog: the channel's values of the dialog are put in force
// in the data module's backup settings (where the backup runs and the senders read them) and the
// channel's sender runs in test mode (a test mail, or a test file uploaded by FTP or to the netdisk).
// Also the addresses of the web pages the dialog opens. No widgets.

#include "backup/BackupSettingsChecks.h"

#include <QString>

#include <atomic>

struct TBackupConfig;
struct TNetdiskCredentials;
class TClt_DM1;

// Copies the channel's values into the settings: the switch, the server, port, login and target of the
// mail or FTP transport; the netdisk's switch, code and folder, with the access token emptied so that the
// code is exchanged for a new one. Texts as they stand; the port must already be tidied.
void CopyBackupChannel(BackupChannel channel, const BackupSettingsFields &fields, TBackupConfig &settings);

// Worker thread; blocks for as long as the transport takes, or until stop is set. Copies the channel into
// the data module's settings (they stay there until the settings are loaded again), runs the channel's
// sender in test mode and returns the message for the operator: "验证成功！", the sender's own failure
// text unchanged, or "验证失败！详细信息：" + the reason of an exception.
QString VerifyBackupChannel(BackupChannel channel, const BackupSettingsFields &fields, TClt_DM1 &dataModule,
                            const std::atomic<bool> &stop);

// The netdisk's authorisation page, where the operator gets the code for the netdisk transport.
QString NetdiskAuthorizationPage(const TNetdiskCredentials &credentials);
// The help pages on the program's web site: getting a mailbox's SMTP code; setting the netdisk folder.
QString MailCodeHelpPage();
QString NetdiskFolderHelpPage();
