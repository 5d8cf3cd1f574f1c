#pragma once
// The remembered login (xt_userloginpwd, at most one row): the operator and the password kept by
// "记住密码" for the next start. The password is stored protected (os::ValueProtector: the marker and
// the Base64 text of a secretbox sealed with the user's key); a blanked row has name and pwd empty.

#include <QString>

#include <optional>

struct RememberedLogin {
    QString name;     // as aa_staff.name holds it
    QString password; // in clear
    int staffId = 0;  // the one operator of that name who may log in; 0 when there is none
};

// The remembered login, read on a worker: the first row by name. Nothing is remembered when there is no
// row, the row is blanked or its pwd does not open with this user's key (a plain or damaged value,
// another user's key). A failed read is logged under "A_10000".
std::optional<RememberedLogin> LoadRememberedLogin();

// Keeps name and password as the remembered login: every row of the table is rewritten (the table holds
// one), or the row is inserted when there is none. Failures are logged under "Clt_LoginUser_10000" and
// do not reach the caller: the login they belong to has succeeded.
void KeepRememberedLogin(const QString &name, const QString &password);

// Blanks every remembered login (name and pwd empty); failures are logged under "A_10002".
void ForgetRememberedLogin();

namespace db
{
class Connection;
}

// Inside the caller's transaction, after `operatorName` changed their own password: a remembered login
// of that operator keeps working with `newPassword`, or is blanked when nothing is given (a reset).
void ApplyPasswordChangeToRememberedLogin(db::Connection &connection, const QString &operatorName,
                                          const std::optional<QString> &newPassword);
