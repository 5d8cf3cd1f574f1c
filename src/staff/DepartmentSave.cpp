/*
 * Turns the department editor's fields into one insert or update on aa_department. Both paths
 * check the right first, build the column texts, and pass AddRecord or UpdateRecord a condition
 * that finds a second department of the same name. Their error text is returned as the result, and
 * the stored row comes back through savedRow. DepartmentFieldsOf supplies the "before" state that
 * the update compares against.
 */
#include "staff/DepartmentSave.h"

#include "base/SqlText.h"
#include "common/RightCodes.h"
#include "platform/db/MemTable.h"
#include "records/RecordWrites.h"

#include <QStringList>

namespace
{

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

const QString Table = QStringLiteral("aa_department");
const QString Key = QStringLiteral("departmentid");

} // namespace

DepartmentFields DepartmentFieldsOf(db::MemTable &row)
{
    // Without a current row the default fields are returned, so FieldByName is not reached on an
    // inactive or empty table.
    if (!row.Active() || row.IsEmpty())
        return {};
    const auto text = [&row](const char16_t *name) { return row.FieldByName(name).AsString(); };
    return {text(u"name"),     text(u"namecode"), text(u"controller"),
            text(u"billmark"), text(u"remark"),   row.FieldByName(u"useflag").AsBoolean()};
}

QString InsertDepartment(const DepartmentFields &fields, db::MemTable &savedRow)
{
    if (!HasRight(QStringLiteral("0100203")))
        return RightRefusalText(QStringLiteral("0100203"));
    QStringList columns{QStringLiteral("name")};
    QStringList values{SqlTextLiteral(fields.name)};
    // Empty texts are left to the table's default (null), as the editor leaves them out.
    const std::pair<const char *, const QString *> texts[] = {{"namecode", &fields.namecode},
                                                              {"controller", &fields.controller},
                                                              {"billmark", &fields.billmark},
                                                              {"remark", &fields.remark}};
    for (const auto &[column, value] : texts)
        if (!value->isEmpty()) {
            // Column and value are appended in the same step, because the two lists are matched by
            // position after the join: name and remark alone give "name,remark,useflag" with three
            // values in that order.
            columns << QLatin1String(column);
            values << SqlTextLiteral(*value);
        }
    columns << QStringLiteral("useflag");
    values << Flag(fields.stopped);
    return AddRecord(&savedRow, Table, columns.join(u','), values.join(u','),
                     QStringLiteral("name=") + SqlTextLiteral(fields.name), QStringLiteral("名称"), Key,
                     Table, QStringLiteral("*"))
        .error;
}

QString UpdateDepartment(int key, const DepartmentFields &before, const DepartmentFields &after,
                         db::MemTable &savedRow)
{
    if (!HasRight(QStringLiteral("0100204")))
        return RightRefusalText(QStringLiteral("0100204"));
    // Past this point at least one field differs, and each of the six has its own comparison
    // below, so the SET list cannot be empty. A field added to DepartmentFields needs a comparison
    // here too.
    if (before == after)
        return QStringLiteral("no");
    QStringList sets;
    const auto text = [&sets](const char *column, const QString &was, const QString &now) {
        if (was != now)
            sets << QLatin1String(column) + u'=' + SqlTextLiteral(now);
    };
    text("name", before.name, after.name);
    text("namecode", before.namecode, after.namecode);
    text("controller", before.controller, after.controller);
    text("billmark", before.billmark, after.billmark);
    text("remark", before.remark, after.remark);
    if (before.stopped != after.stopped)
        sets << QStringLiteral("useflag=") + Flag(after.stopped);
    const QString self = Key + u'=' + QString::number(key);
    // Only a new name is tested for duplicates. Renaming department 7 looks for the name with
    // departmentid<>7, so the row does not clash with itself; with the name unchanged,
    // departmentid<0 matches no row with a non-negative key, and an older duplicate does not block
    // other changes.
    const QString duplicate = after.name != before.name
                                  ? QStringLiteral("name=") + SqlTextLiteral(after.name) +
                                        QStringLiteral(" and ") + Key + QStringLiteral("<>") +
                                        QString::number(key)
                                  : Key + QStringLiteral("<0");
    return UpdateRecord(savedRow, Table, sets.join(u','), self, duplicate, self, Table, Key,
                        QStringLiteral("*"))
        .error;
}
