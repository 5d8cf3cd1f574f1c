#pragma once
// Keeps the operators from locking every administrator out: while an administrator who can log in
// exists, every save and delete of staff rows leaves one. An administrator who can log in is a staff
// row with gly_flag 1 that the login accepts (base/OperatorLogin.h). Who may change or delete an
// administrator is a matter of the ordinary rights (StaffSave.h, the staff list's delete), not of this
// guard. The check reads the rows on the connection of the write's own transaction, before the write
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

// Why the writes, by staffid (0 for a new row), are refused: `failedText` + "至少要保留一个可以登录的
// 管理员！" when an administrator who can log in exists now and none would remain; empty when they may
// go ahead. `failedText` is "保存失败！" or "删除失败！".
QString AdministratorChangeRefusal(db::Connection &connection, const QHash<int, StaffFlagChange> &changes,
                                   const QString &failedText);
