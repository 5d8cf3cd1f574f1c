#pragma once
// Right codes and the texts of refused commands.
//
// A right code is seven digits: "01", a three-digit module number (001 to 015) and a two-digit operation
// number (02 浏览, 03 新增, 04 修改, 05 删除, 06 导出, 07 打印).

#include <QString>

// The session values a right check reads.
struct RightsSession {
    bool loggedIn = false;
    QString rightsLabel; // "管理员权限" or "其他权限"
    QString rightsList;  // granted codes in ascending order joined by "-"
};

inline constexpr char AdministratorRightsLabel[] = "管理员权限";

// Whether the logged-in operator (OperatorSession) holds the right; see SessionHasRight.
bool HasRight(const QString &code);
// Whether the logged-in operator is an administrator.
bool IsAdministrator();

// Whether the session holds the right: nobody before a login; an administrator every right; anybody else
// exactly the codes in the list.
bool SessionHasRight(const RightsSession &session, const QString &code);
bool SessionIsAdministrator(const RightsSession &session);

// The message of a refused right code, naming the menu path and the operation; empty for a code that
// has no message (module 015, or not a known module and operation).
QString RightRefusalText(const QString &code);

// The message of the main window's administrator-only commands.
QString AdministratorRefusalText();

// The message of the staff list's password reset.
QString PasswordResetRefusalText();
