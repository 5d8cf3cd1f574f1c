#pragma once
// The staff list's record work besides loading: the list condition, the password reset and the check
// that keeps a delete from removing the operator himself or the last administrator who can log in.
// Widget-free.

#include <QString>

#include <optional>

namespace db
{
class Connection;
}

// Search modes of the list's "字段名" box, in its order.
const QStringList &StaffSearchModes();
// The search condition of a mode for the text as typed (blanks included): " 1=1" for an empty text in
// every mode, otherwise a like-clause (typed text quoted) over the mode's columns; "模糊查询" covers code,
// name, mnemonic, phone, address and remark, "按员工姓名查询" name and mnemonic. With a text, "显示全部"
// gives nothing (the search does nothing at all) and no mode chosen keeps `current`.
std::optional<QString> StaffSearchCondition(const QString &mode, const QString &text, const QString &current);

enum class StaffStatus { All, Serving, Left };
// The page condition: the search, the status and, unless empty, the department (by name).
QString StaffListCondition(const QString &search, StaffStatus status, const QString &department);

// Empties the login password of the staff row (the operator then logs in with an empty password) and
// blanks a remembered login of that operator, in one transaction. Refused without administrator rights.
// "" saved; "操作员不存在！" when the row is gone; "保存失败！" on a database failure (logged, "A_10002").
QString ResetStaffPassword(int staffId);

// Why the staff list's delete of this row is refused, checked inside the transaction of its delete
// (records/WriteCheck.h): the logged-in operator himself, or a refusal of AdministratorGuard.h over the
// rows as they stand then. Empty when the row may go; a database failure throws and the delete rolls
// back.
QString StaffRowDeleteRefusal(db::Connection &connection, int staffId);
