/*
 * Turns a staff row into the values of an operator session. The row supplies everything except the
 * rights list, which is queried separately for operators who are not administrators. The result is
 * built in a local and nothing is caught here, so a failed read leaves the caller without a
 * partial session.
 */
#include "login/SessionBuild.h"

#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QStringList>

OperatorSessionValues ReadOperatorSession(db::MemTable &staffRow)
{
    OperatorSessionValues session;
    session.OperatorName = staffRow.FieldByName(u"name").AsString();
    const bool administrator = staffRow.FieldByName(u"gly_flag").AsBoolean();
    session.RightsLabel = administrator ? QStringLiteral("管理员权限") : QStringLiteral("其他权限");
    session.StaffId = staffRow.FieldByName(u"staffid").AsInteger();
    session.DepartmentName = staffRow.FieldByName(u"department_name").AsString();
    session.IdleMinutes = staffRow.FieldByName(u"idlemin").AsInteger();
    session.PrintPreviewFlag = staffRow.FieldByName(u"printpreview").AsBoolean();
    session.DefaultPrintFlag = staffRow.FieldByName(u"defaultprint").AsBoolean();
    // An administrator's RightsList stays empty, so an empty list alone does not tell an
    // administrator from an operator without rights; RightsLabel does.
    if (!administrator) {
        db::Connection connection(DbPoolName);
        db::Query rights(connection);
        rights.SetSql(QStringLiteral("select tablecode from xt_authoritydetail where staffid=") +
                      QString::number(session.StaffId) + QStringLiteral(" order by tablecode asc"));
        rights.Open();
        QStringList codes;
        for (db::MemTable &rows = rights.Data(); !rows.Eof(); rows.Next())
            codes << rows.FieldByName(u"tablecode").AsString();
        // Codes "01" and "02" become "01-02"; no rows give an empty text.
        session.RightsList = codes.join(QLatin1Char('-'));
    }
    session.LoggedIn = true;
    return session;
}
