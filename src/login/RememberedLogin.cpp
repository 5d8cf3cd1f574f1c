#include "login/RememberedLogin.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/OperatorLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/ProtectedValue.h"
#include "records/FailureText.h"

#include <exception>

namespace
{

// The clear password of a stored pwd, or nothing when it does not open. The empty password is stored
// as the empty text.
std::optional<QString> OpenStoredPassword(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    if (!os::ValueProtector::IsProtected(stored))
        return std::nullopt;
    const QString plain = os::ValueProtector().Unprotect(stored);
    // Only the empty password seals to the empty text, so an empty result is a value that did not open.
    if (plain.isEmpty())
        return std::nullopt;
    return plain;
}

// The whole table is one remembered login; this rewrites all of it on purpose.
qint64 RewriteAllRememberedRows(db::Connection &connection, const QString &name, const QString &pwd)
{
    db::Query update(connection);
    update.SetSql(QStringLiteral("update xt_userloginpwd set name=?1,pwd=?2"));
    update.BindText(1, name);
    update.BindText(2, pwd);
    return update.Exec();
}

} // namespace

std::optional<RememberedLogin> LoadRememberedLogin()
{
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(QStringLiteral("select name,pwd from xt_userloginpwd order by name asc"));
        query.Open();
        const QString name = query.AsString(u"name");
        if (name.isEmpty())
            return std::nullopt;
        const std::optional<QString> password = OpenStoredPassword(query.AsString(u"pwd"));
        if (!password)
            return std::nullopt;
        query.Close();
        query.SetSql(QStringLiteral("select staffid from aa_staff where name=?1 and ") +
                     CanLogInSqlCondition);
        query.BindText(1, name);
        query.Open();
        // A name that no single operator who may log in has is still shown; the check refuses it.
        const int staffId = query.RecordCount() == 1 ? int(query.AsInteger(u"staffid")) : 0;
        return RememberedLogin{name, *password, staffId};
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Query);
        return std::nullopt;
    }
}

void KeepRememberedLogin(const QString &name, const QString &password)
{
    try {
        const QString pwd = os::ValueProtector().Protect(password);
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        if (RewriteAllRememberedRows(connection, name, pwd) == 0) {
            db::Query insert(connection);
            insert.SetSql(QStringLiteral("insert into xt_userloginpwd(name,pwd)values(?1,?2)"));
            insert.BindText(1, name);
            insert.BindText(2, pwd);
            insert.Exec();
        }
        transaction.Commit();
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), QStringLiteral("Clt_LoginUser_10000"));
    }
}

void ForgetRememberedLogin()
{
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        RewriteAllRememberedRows(connection, QString(), QString());
        transaction.Commit();
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Update);
    }
}

void ApplyPasswordChangeToRememberedLogin(db::Connection &connection, const QString &operatorName,
                                          const std::optional<QString> &newPassword)
{
    db::Query update(connection);
    if (newPassword) {
        update.SetSql(QStringLiteral("update xt_userloginpwd set pwd=?1 where name=?2"));
        update.BindText(1, os::ValueProtector().Protect(*newPassword));
        update.BindText(2, operatorName);
    } else {
        update.SetSql(QStringLiteral("update xt_userloginpwd set name='',pwd='' where name=?1"));
        update.BindText(1, operatorName);
    }
    update.Exec();
}
