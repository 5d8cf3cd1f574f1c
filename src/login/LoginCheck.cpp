/*
 * Checks an operator's password against aa_staff and returns a message, empty on success.
 * CheckOperatorPassword loads the staff row into the caller's table and verifies the password; if
 * the stored value is still plain, ReplacePlainPassword updates it over the same connection. An
 * exception from the query fails the login, while one from the replacement is only logged.
 */
#include "login/LoginCheck.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/OperatorLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/PasswordHash.h"
#include "records/FailureText.h"

#include <exception>

const QString WrongOperatorOrPasswordText = QStringLiteral("操作员或密码有误，请重新输入！");
const QString LoginErrorText = QStringLiteral("登录错误！");

namespace
{

// The legacy plain value becomes a hash, unless the row changed since it was read.
void ReplacePlainPassword(db::Connection &connection, int staffId, const QString &plain)
{
    try {
        db::Transaction transaction(connection);
        db::Query update(connection);
        // Comparing with the old value makes the update touch no row if the password was changed
        // in the meantime, so a newer one isn't overwritten.
        update.SetSql(QStringLiteral("update aa_staff set loginpwd=?1 where staffid=?2 and loginpwd=?3"));
        update.BindText(1, os::HashPassword(plain));
        update.BindInt(2, staffId);
        update.BindText(3, plain);
        update.Exec();
        transaction.Commit();
    } catch (const std::exception &failure) {
        WriteErrorLog(QStringLiteral("staffid %1: password not re-hashed: ").arg(staffId) +
                          FailureText(failure),
                      logcode::Update);
    }
}

} // namespace

QString CheckOperatorPassword(int staffId, const QString &password, db::MemTable &row)
{
    row.Close();
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(QStringLiteral("select * from aa_staff where staffid=") + QString::number(staffId) +
                     QStringLiteral(" and ") + CanLogInSqlCondition);
        query.OpenInto(row);
        // An operator who is missing or may not log in gets the same text as a wrong password.
        if (row.IsEmpty())
            return WrongOperatorOrPasswordText;
        const QString stored = row.FieldByName(u"loginpwd").AsString();
        // The row stays loaded after a mismatch, so callers must go by the returned text and not
        // by whether the table holds a row.
        if (!os::VerifyPassword(stored, password))
            return WrongOperatorOrPasswordText;
        // Runs only after the password matched. An empty value and an existing hash are left as
        // they are.
        if (!stored.isEmpty() && !os::IsPasswordHash(stored))
            ReplacePlainPassword(connection, staffId, stored);
        return QString();
    } catch (const std::exception &failure) {
        row.Close();
        WriteErrorLog(FailureText(failure), logcode::Query);
        return LoginErrorText;
    }
}
