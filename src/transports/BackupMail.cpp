/*
 * Composes a backup or test mail and hands it to the SMTP client. SendBackupMail drives the rest:
 * ComposeBackupMail supplies plain text and attachment paths, EncodeMailHeader wraps the texts
 * meant for headers, and ParseMailReceivers yields the recipients. Bad input travels as exceptions
 * from these helpers to SendBackupMail, which logs the reason and turns it into the result text.
 */
#include "transports/BackupMail.h"

#include "base/Globals.h"
#include "base/OutsideText.h"
#include "base/Version.h"
#include "platform/net/MimeMessage.h"
#include "platform/net/NetError.h"
#include "platform/net/SmtpClient.h"
#include "platform/os/Clock.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace transports
{

namespace
{

const QString FailurePrefix = QStringLiteral("验证失败！详细信息：");
const QString Separator = QString(140, QLatin1Char('-'));

} // namespace

// Base64 output is plain ASCII, so the callers' toLatin1 loses nothing. "AB" becomes
// "=?UTF-8?B?QUI=?=".
QString EncodeMailHeader(const QString &text)
{
    return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(text.toUtf8().toBase64()) +
           QStringLiteral("?=");
}

BackupMailContent ComposeBackupMail(int mode, const QStringList &backupFileList, const QString &companyName,
                                    const QDate &today)
{
    BackupMailContent mail;
    mail.bodyLines.append(companyName + QStringLiteral("，您好："));
    // Test mode returns before the file list is looked at, so the list may be empty or incomplete.
    if (mode == TestMode) {
        mail.subject = QStringLiteral("Vorla数据备份_验证邮件");
        mail.bodyLines.append(
            QStringLiteral("这是一封来自Vorla软件数据备份测试，备份数据将以附件的方式发送给您。"));
        mail.bodyLines.append(
            QStringLiteral("请注意由于邮件服务商一般会对邮件附件大小进行限制，因此当数据备份文件"
                           "过大时可能会发送不成功，请手动发送超大附件邮件！"));
        return mail;
    }
    mail.subject = QStringLiteral("Vorla数据备份_") + VersionText() + QLatin1Char('_') +
                   today.toString(QStringLiteral("yyyy-MM-dd"));
    mail.bodyLines.append(QStringLiteral("以下是备份文件说明。"));
    mail.bodyLines.append(Separator);
    // With six entries p takes 0 and 3, reading entries 1 and 2, then 4 and 5, counted from 0; the
    // first entry of each group is not used. A partial last group still enters the loop, so it
    // raises instead of being silently dropped.
    for (qsizetype p = 0; p < backupFileList.size(); p += FileListGroupSize) {
        const QString &path = FileListEntry(backupFileList, p + 1);
        const QString &attachmentName = FileListEntry(backupFileList, p + 2);
        mail.bodyLines.append(QStringLiteral("备份路径：") + FolderPart(path));
        mail.bodyLines.append(QStringLiteral("备份名称：") + FileNamePart(path));
        mail.bodyLines.append(QStringLiteral("附件名称：") + FileNamePart(attachmentName));
        mail.bodyLines.append(Separator);
        // The file is read from path, while the receiver sees only the file-name part of the third
        // entry.
        mail.attachments.push_back({path, FileNamePart(attachmentName)});
    }
    return mail;
}

QStringList ParseMailReceivers(const QString &receivers)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    // Requires exactly one "@" with text on both sides and no blanks, quotes or brackets. It does
    // not ask for a dot, so "a@b" passes.
    static const QRegularExpression address(
        QStringLiteral("^[^\\s<>@\"()\\[\\],;:]+@[^\\s<>@\"()\\[\\],;:]+$"));
    QStringList addresses;
    for (QString item : receivers.split(separators, Qt::SkipEmptyParts)) {
        item = item.trimmed();
        // Runs before the name part is cut off, so a tab or line break inside the name is refused
        // as well; those at the ends are already trimmed.
        if (std::any_of(item.cbegin(), item.cend(), [](QChar c) { return c.unicode() < 0x20; }))
            throw std::invalid_argument(
                QStringLiteral("收件邮箱无效：%1").arg(item.simplified()).toStdString());
        // For "N <a@b>" open is 2 and the size 7, so mid(3, 3) yields "a@b". Searching from the
        // end keeps an earlier "<" in the name from being taken as the start.
        const qsizetype open = item.lastIndexOf(QLatin1Char('<'));
        if (open >= 0 && item.endsWith(QLatin1Char('>')))
            item = item.mid(open + 1, item.size() - open - 2).trimmed();
        // Blank items, as in "a@b, ,c@d", and an empty "<>" are skipped rather than refused.
        if (item.isEmpty())
            continue;
        if (!address.match(item).hasMatch())
            throw std::invalid_argument(
                QStringLiteral("收件邮箱无效：%1").arg(item.simplified()).toStdString());
        addresses.append(item);
    }
    if (addresses.isEmpty())
        throw std::invalid_argument("没有收件邮箱");
    return addresses;
}

QString SendBackupMail(QString &result, const MailSettings &settings, const QStringList &backupFileList,
                       int mode, const TransferObserver &observer)
{
    try {
        // The message is built completely before SendMail is called, so an incomplete list or a
        // bad receiver ends the attempt before any mail traffic.
        const BackupMailContent content =
            ComposeBackupMail(mode, backupFileList, CompanyName, os::CurrentDate());
        net::MimeMessage message;
        message.fromAddress = settings.username.trimmed().toUtf8();
        message.fromNameHeader = EncodeMailHeader(CompanyName).toLatin1();
        for (const QString &receiver : ParseMailReceivers(settings.receivers))
            message.recipients.append(receiver.toUtf8());
        message.subjectHeader = EncodeMailHeader(content.subject).toLatin1();
        // join puts breaks only between lines, so the last line gets its own.
        message.bodyText = content.bodyLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        for (const MailAttachmentItem &item : content.attachments)
            message.attachments.push_back({item.path, EncodeMailHeader(item.name).toLatin1()});

        net::SmtpSettings smtp;
        smtp.host = settings.host.trimmed();
        smtp.port = settings.port;
        smtp.username = settings.username.trimmed();
        // Taken as stored, unlike the trimmed host and user name, since blanks can belong to a
        // password.
        smtp.password = settings.password;
        smtp.connectTimeoutMs = settings.connectTimeoutMs;
        smtp.replyTimeoutMs = settings.replyTimeoutMs;
        net::SendMail(smtp, message, observer);
    } catch (const std::exception &error) {
        // The texts raised here were stored as UTF-8 by toStdString, so they are read back the
        // same way. The log receives the full reason, the result a shortened one.
        const QString message = QString::fromUtf8(error.what());
        WriteTransportLog(message, logcode::MailSender);
        result = FailurePrefix + ShortenedText(message);
    }
    return result;
}

} // namespace transports
