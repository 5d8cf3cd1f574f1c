#pragma once

#include "transports/TransportCommon.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace transports
{

// The e-mail settings ([Email_Cfg]); the switch E_flag is the callers' business.
struct MailSettings {
    QString host;      // E_host
    int port = 25;     // E_port
    QString username;  // E_username: login name and sender address
    QString password;  // E_password
    QString receivers; // E_rcvname: one address or several separated by commas
    long connectTimeoutMs = 5000;
    long replyTimeoutMs = 300000;
};

struct MailAttachmentItem {
    QString path;
    QString name; // the name the receiver sees (the file-name part of the list's third entry)
};

// What a backup or test mail says, before it is encoded.
struct BackupMailContent {
    QString subject;
    QStringList bodyLines;
    std::vector<MailAttachmentItem> attachments;
};

// The mail of a mode: test mode (0) the verification mail without attachment; any other mode the
// archives of the list, one group of four body lines and one attachment per group of three entries.
// Raises std::out_of_range when the last group is incomplete.
BackupMailContent ComposeBackupMail(int mode, const QStringList &backupFileList, const QString &companyName,
                                    const QDate &today);

// "=?UTF-8?B?" + Base64 of the text's UTF-8 bytes + "?=", one word whatever its length.
QString EncodeMailHeader(const QString &text);

// The receivers' addresses from E_rcvname (separated by commas or semicolons; "Name <addr>" gives
// addr). Raises std::invalid_argument when none is left or one is not an address.
QStringList ParseMailReceivers(const QString &receivers);

// The e-mail sender: sends the mail of the mode to the receivers, logged in over TLS as the
// sending mailbox. Returns (and puts in result) an empty text on success, otherwise
// "验证失败！详细信息：" + the reason, which is also written to the error log (S_10001). Nothing is
// sent unless the login succeeded. The list is not changed.
QString SendBackupMail(QString &result, const MailSettings &settings, const QStringList &backupFileList,
                       int mode, const TransferObserver &observer = {});

} // namespace transports
