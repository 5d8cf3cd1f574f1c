#pragma once
// Who may log in, in one place: the login check, the remembered login, the guard that keeps an
// administrator who can log in, and the restore check of a data file all ask the same question.
//
// A staff row may log in when its 登录标志 is ticked and it has not left: loginflag 1 and useflag 0. A
// null in either column fails the comparison, so such a row cannot log in.

#include <QString>

// The two halves as SQL conditions on aa_staff, for a select that needs them apart.
inline const QString MayLogInSqlCondition = QStringLiteral("loginflag=1");
inline const QString ServingSqlCondition = QStringLiteral("useflag=0");

// A staff row that can log in, as an SQL condition on aa_staff.
inline const QString CanLogInSqlCondition =
    MayLogInSqlCondition + QStringLiteral(" and ") + ServingSqlCondition;

// An administrator who can log in, as an SQL condition on aa_staff.
inline const QString AdministratorWhoCanLogInSqlCondition =
    QStringLiteral("gly_flag=1 and ") + CanLogInSqlCondition;

// The same rule over the two halves as read with the conditions above (1 when the half holds).
constexpr bool CanLogIn(bool mayLogIn, bool serving)
{
    return mayLogIn && serving;
}
