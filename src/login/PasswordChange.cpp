/*
 * Replaces or empties an operator's password and adjusts the remembered login in one transaction.
 * The row is read first, because its name finds the remembered login and its stored value checks
 * the old password. Outcomes come back as text to show, and an empty text means success.
 */
#include "login/PasswordChange.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "login/RememberedLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/PasswordHash.h"
#include "records/FailureText.h"

#include <exception>
#include <optional>

QString ChangeOwnPassword(int mode, const QString &oldPassword, const QString &newPassword, int staffId)
{
    const bool change = mode > 1;
    const QString missingText = change ? QStringLiteral("旧密码错误！") : QStringLiteral("操作员不存在！");
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query query(connection);
        query.SetSql(QStringLiteral("select name,loginpwd from aa_staff where staffid=") +
                     QString::number(staffId));
        query.Open();
        if (query.IsEmpty())
            return missingText;
        const QString operatorName = query.AsString(u"name");
        if (change && !os::VerifyPassword(query.AsString(u"loginpwd"), oldPassword))
            return missingText;

        const QString stored = change && !newPassword.isEmpty() ? os::HashPassword(newPassword) : QString();
        query.Close();
        query.SetSql(QStringLiteral("update aa_staff set loginpwd=?1 where staffid=") +
                     QString::number(staffId));
        query.BindText(1, stored);
        query.Exec();
        // A change to an empty password and a reset both store an empty loginpwd, but they differ
        // here: the first passes an optional holding "", the second passes nullopt. The password
        // goes in clear because the callee protects it itself.
        ApplyPasswordChangeToRememberedLogin(connection, operatorName,
                                             change ? std::optional<QString>(newPassword) : std::nullopt);
        // An exception from either update skips this line, so neither is committed without the
        // other.
        transaction.Commit();
        return QString();
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Update);
        return QStringLiteral("保存失败！");
    }
}
