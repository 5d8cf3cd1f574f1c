#pragma once
// The operator check of the login dialog, on its worker: the staff row of the operator picked in the
// dialog (by key, never by name) and the password verified in code, so that a typed password never
// enters a statement or a log entry.

#include <QString>

namespace db
{
class MemTable;
}

// "操作员或密码有误，请重新输入！": no such operator may log in, or the password is wrong.
extern const QString WrongOperatorOrPasswordText;
// "登录错误！": the check could not be made (the database could not be read); never a wrong password.
extern const QString LoginErrorText;

// Reads the aa_staff row of staffId that may log in (loginflag 1, useflag 0) into `row` and verifies
// `password` against its loginpwd: an Argon2id hash is verified (a hash asking for more than the
// verification limits never matches), a legacy plain value is compared exactly (case-sensitive), and
// NULL or '' accept only the empty password. Returns "" on a match, with `row` holding the staff row;
// WrongOperatorOrPasswordText when no operator or password matches; LoginErrorText when the database
// failed (written to the error log under "A_10000"). A legacy plain value that matched is replaced by its
// hash here; a failure of that write is logged under "A_10002" and does not refuse the login.
QString CheckOperatorPassword(int staffId, const QString &password, db::MemTable &row);
