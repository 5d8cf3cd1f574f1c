/*
 * Normalizes and validates the values in a BackupSettingsFields, rewriting its number texts in
 * place and reporting the first problem found. The save and the transport tests are built from the
 * same parts: RuleOf gives a number field its limits, NormalNumberText applies them through Tidy,
 * and FirstEmpty walks a transport's table of required fields. A problem carries the key of its
 * field, which the dialog maps back to a control. The order of the checks decides which message
 * the operator sees first.
 */
#include "backup/BackupSettingsChecks.h"

#include <span>

namespace
{

// A value below lowestKept gives way to replacement, which may itself lie below that limit: with
// {2, 1} the text "2" stays, while "1", "0" and "-5" all become "1".
struct NumberRule {
    int lowestKept;
    int replacement;
};

NumberRule RuleOf(BackupNumberField field)
{
    switch (field) {
    case BackupNumberField::IntervalDays:
        return {2, 1};
    case BackupNumberField::RetentionDays:
        return {0, 0};
    case BackupNumberField::MailPort:
        return {2, 25};
    case BackupNumberField::FtpPort:
        return {2, 21};
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new field is added without a rule.
    return {0, 0};
}

const QString NoFolderText = QStringLiteral("本地备份路径不能为空，请重新选择！");
const QString LongFolderText = QStringLiteral("本地备份路径太长，请重新选择！");

// A field that must not be empty while its transport is used.
struct RequiredField {
    // The pointer to member lets one loop test different text members of the settings struct.
    QString BackupSettingsFields::*member;
    const char *key;
    const char *message;
};

// The order of the rows is the order in which missing fields are reported.
const RequiredField MailFields[] = {
    {&BackupSettingsFields::E_host, "E_host", "邮件服务器不能为空，请重新输入！"},
    {&BackupSettingsFields::E_username, "E_username", "发件邮箱不能为空，请重新输入！"},
    {&BackupSettingsFields::E_password, "E_password", "授权码/密码不能为空，请重新输入！"},
    {&BackupSettingsFields::E_rcvname, "E_rcvname", "收件邮箱不能为空，请重新输入！"}};
const RequiredField FtpFields[] = {
    {&BackupSettingsFields::F_host, "F_host", "ftp服务器不能为空，请重新输入！"},
    {&BackupSettingsFields::F_username, "F_username", "用户名不能为空，请重新输入！"},
    {&BackupSettingsFields::F_password, "F_password", "密码不能为空，请重新输入！"},
    {&BackupSettingsFields::F_folder, "F_folder", "ftp存放目录不能为空，请重新输入！"}};
const RequiredField NetdiskFields[] = {
    {&BackupSettingsFields::B_N_code, "B_N_code", "授权码不能为空，请重新输入！"},
    {&BackupSettingsFields::B_N_folder, "B_N_folder", "百度网盘存放目录不能为空，请重新输入！"}};

std::optional<BackupFieldProblem> FirstEmpty(const BackupSettingsFields &fields,
                                             std::span<const RequiredField> required)
{
    // The keys are plain ASCII, but the messages are Chinese text in narrow literals and have to
    // be decoded as UTF-8.
    for (const RequiredField &field : required)
        if ((fields.*field.member).isEmpty())
            return BackupFieldProblem{QLatin1String(field.key), QString::fromUtf8(field.message)};
    return std::nullopt;
}

void Tidy(QString &text, BackupNumberField field)
{
    text = NormalNumberText(field, text);
}

} // namespace

QString NormalNumberText(BackupNumberField field, const QString &text)
{
    const NumberRule rule = RuleOf(field);
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt clears ok for empty, non-numeric or overflowing text, so "99999999999" as the mail
    // port gives "25", while "0465" gives "465".
    return QString::number(ok && value >= rule.lowestKept ? value : rule.replacement);
}

std::optional<BackupFieldProblem> CheckBackupSettingsForSave(BackupSettingsFields &fields)
{
    Tidy(fields.B_intervaldays, BackupNumberField::IntervalDays);
    if (fields.B_flag0 || fields.B_flag1 || fields.B_flag2) {
        if (fields.B_path.isEmpty())
            return BackupFieldProblem{QStringLiteral("B_path"), NoFolderText};
        if (fields.B_path.size() > MaxBackupFolderLength)
            return BackupFieldProblem{QStringLiteral("B_path"), LongFolderText};
    }
    Tidy(fields.B_retentiondays, BackupNumberField::RetentionDays);
    Tidy(fields.E_port, BackupNumberField::MailPort);
    if (fields.E_flag)
        if (auto problem = FirstEmpty(fields, MailFields))
            return problem;
    Tidy(fields.F_port, BackupNumberField::FtpPort);
    if (fields.F_flag)
        if (auto problem = FirstEmpty(fields, FtpFields))
            return problem;
    if (fields.B_N_flag)
        if (auto problem = FirstEmpty(fields, NetdiskFields))
            return problem;
    return std::nullopt;
}

ChosenBackupFolder TakeChosenBackupFolder(const QString &path)
{
    if (path.isEmpty())
        return {QString(), NoFolderText};
    // The limit applies to the finished text: 499 characters without a final slash grow to 500 and
    // fit, 500 grow to 501 and are refused.
    const QString text = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    if (text.size() > MaxBackupFolderLength)
        return {QString(), LongFolderText};
    return {text, QString()};
}

std::optional<BackupFieldProblem> CheckBackupChannelForTest(BackupChannel channel,
                                                            BackupSettingsFields &fields)
{
    switch (channel) {
    case BackupChannel::Mail:
        // The port is only corrected, never refused, so a problem returned here always concerns
        // one of the required texts.
        Tidy(fields.E_port, BackupNumberField::MailPort);
        return FirstEmpty(fields, MailFields);
    case BackupChannel::Ftp:
        Tidy(fields.F_port, BackupNumberField::FtpPort);
        return FirstEmpty(fields, FtpFields);
    case BackupChannel::Netdisk:
        return FirstEmpty(fields, NetdiskFields);
    }
    return std::nullopt;
}

QString BackupChannelQuestion(BackupChannel channel)
{
    switch (channel) {
    case BackupChannel::Mail:
        return QStringLiteral("是否确定验证发件邮箱？");
    case BackupChannel::Ftp:
        return QStringLiteral("是否确定验证ftp服务器？");
    case BackupChannel::Netdisk:
        return QStringLiteral("是否确定验证百度网盘？");
    }
    return QString();
}
