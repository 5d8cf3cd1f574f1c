#pragma once
// Keeps the operators from locking every administrator out. An administrator who can log in is a staff
// row with gly_flag 1, loginflag 1 and useflag 0, which is what the login asks. Every save and delete of
// staff rows keeps two rules:
//   - making someone an administrator, changing an administrator's 登录标志 (loginflag), 离职标志
//     (useflag) or administrator flag, and deleting an administrator need administrator rights;
//   - while an administrator who can log in exists, one remains.
// The check reads the rows on the connection of the write's own transaction, before the write
// (records/WriteCheck.h), so no other writer comes between. Widget-free.

#include <QHash>
#include <QString>

#include <optional>

namespace db
{
class Connection;
}

// What a write does to the flags of a staff row: the flags it writes (one it leaves out keeps its stored
// value), or the row's delete.
struct StaffFlagChange {
    std::optional<bool> administrator; // gly_flag
    std::optional<bool> mayLogIn;      // loginflag
    std::optional<bool> left;          // useflag
    bool deleted = false;
};

// Why the writes, by staffid (0 for a new row), are refused: AdministratorRefusalText() for a change
// the session may not make, `failedText` + "至少要保留一个可以登录的管理员！" when no administrator who
// can log in would remain; empty when they may go ahead. `failedText` is "保存失败！" or "删除失败！".
QString AdministratorChangeRefusal(db::Connection &connection, const QHash<int, StaffFlagChange> &changes,
                                   const QString &failedText);
