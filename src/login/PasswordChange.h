#pragma once
// The operator's own password change, on the dialog's worker.

#include <QString>

inline constexpr int PasswordResetMode = 0;  // the reset button: the password becomes empty
inline constexpr int PasswordChangeMode = 2; // the save button: old password checked, new one stored

// Writes loginpwd of the aa_staff row of staffId. A mode above 1 changes the password: the old password
// is verified in code against the stored value (as the login does) and the new one is stored as its
// Argon2id hash ('' for the empty password). Modes 0 and 1 reset it to '' without a password. The
// operator's remembered login follows in the same transaction: a change keeps it working with the new
// password, a reset blanks it. Returns "" on success; "旧密码错误！" when the row is missing or the old
// password is wrong (change), "操作员不存在！" when the row is missing (reset), "保存失败！" on a
// database failure (logged under "A_10002", nothing written). No password reaches a statement or a log.
QString ChangeOwnPassword(int mode, const QString &oldPassword, const QString &newPassword, int staffId);
