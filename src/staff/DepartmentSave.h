#pragma once
// The save of the department editor, on its worker. Results follow the edit dialogs: "" saved, "no" for a
// change in which nothing changed, otherwise the operator's text. The add (0100203) and change (0100204)
// rights are checked here too. Widget-free.

#include <QString>

namespace db
{
class MemTable;
}

struct DepartmentFields {
    QString name, namecode, controller, billmark, remark;
    bool stopped = false; // useflag 1
    bool operator==(const DepartmentFields &) const = default;
};

// The fields of the current row (none: empty fields).
DepartmentFields DepartmentFieldsOf(db::MemTable &row);

// Adds the department; "名称重复！" when the name is taken. The new row is read into savedRow.
QString InsertDepartment(const DepartmentFields &fields, db::MemTable &savedRow);
// Changes department `key`, writing the changed columns only; "保存失败！名称重复！" when another
// department has the new name, "保存失败！该资料不存在！" when it is gone. The row is read into savedRow.
QString UpdateDepartment(int key, const DepartmentFields &before, const DepartmentFields &after,
                         db::MemTable &savedRow);
