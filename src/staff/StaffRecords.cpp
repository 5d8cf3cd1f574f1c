/*
 * Builds the where-conditions of the staff list, resets a login password and decides whether a row
 * may be deleted. StaffSearchCondition turns a mode and a text into one condition, and
 * StaffListCondition appends status and department to such a condition. The reset opens its own
 * connection and transaction, while the delete check works on the connection it is given.
 */
#include "staff/StaffRecords.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/SqlText.h"
#include "common/RightCodes.h"
#include "login/RememberedLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "records/FailureText.h"
#include "staff/AdministratorGuard.h"

#include <QStringList>

const QStringList &StaffSearchModes()
{
    // The position is the meaning: StaffSearchCondition switches on the index and takes the last
    // entry as the show-all mode. Inserting or moving an entry needs the same change in that
    // switch.
    static const QStringList modes{QStringLiteral("模糊查询"),       QStringLiteral("按员工编号查询"),
                                   QStringLiteral("按员工姓名查询"), QStringLiteral("按联系电话查询"),
                                   QStringLiteral("按地址查询"),     QStringLiteral("按备注查询"),
                                   QStringLiteral("显示全部")};
    return modes;
}

std::optional<QString> StaffSearchCondition(const QString &mode, const QString &text, const QString &current)
{
    // Tested before the show-all mode, so show-all with no text yields a condition that lifts the
    // search instead of nullopt.
    if (text.isEmpty())
        return QStringLiteral(" 1=1");
    if (mode == StaffSearchModes().last())
        return std::nullopt;
    QStringList columns;
    switch (StaffSearchModes().indexOf(mode)) {
    case 0:
        columns = {QStringLiteral("a.tablecode"), QStringLiteral("a.name"), QStringLiteral("a.namecode"),
                   QStringLiteral("a.phone"),     QStringLiteral("a.adr"),  QStringLiteral("a.remark")};
        break;
    case 1:
        columns = {QStringLiteral("a.tablecode")};
        break;
    case 2:
        columns = {QStringLiteral("a.name"), QStringLiteral("a.namecode")};
        break;
    case 3:
        columns = {QStringLiteral("a.phone")};
        break;
    case 4:
        columns = {QStringLiteral("a.adr")};
        break;
    case 5:
        columns = {QStringLiteral("a.remark")};
        break;
    // indexOf gives -1 for a mode that is not in the list, which lands here.
    default:
        return current;
    }
    const QString pattern =
        QStringLiteral(" like '%") + QuoteSqlLike(text) + QStringLiteral("%'") + SqlLikeEscape;
    QStringList clauses;
    for (const QString &column : columns)
        clauses << column + pattern;
    // The parentheses hold the or-terms together; without them an appended "and a.useflag=0" would
    // bind to the last column only.
    return u'(' + clauses.join(QStringLiteral(" or ")) + u')';
}

QString StaffListCondition(const QString &search, StaffStatus status, const QString &department)
{
    // A blank search would leave the following " and ..." without a left side, so a neutral term
    // takes its place.
    QString condition = search.trimmed().isEmpty() ? QStringLiteral("1=1") : search;
    if (status == StaffStatus::Serving)
        condition += QStringLiteral(" and a.useflag=0");
    else if (status == StaffStatus::Left)
        condition += QStringLiteral(" and a.useflag=1");
    if (!department.isEmpty())
        condition += QStringLiteral(" and a.department_name='") + QuoteSqlText(department) + u'\'';
    return condition;
}

QString ResetStaffPassword(int staffId)
{
    if (!IsAdministrator())
        return PasswordResetRefusalText();
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query query(connection);
        query.SetSql(QStringLiteral("select name from aa_staff where staffid=?1"));
        query.BindInt(1, staffId);
        query.Open();
        if (query.IsEmpty())
            return QStringLiteral("操作员不存在！");
        // Read before Close, while the row is still open; the remembered login is matched by name,
        // not by staffid.
        const QString name = query.AsString(u"name");
        query.Close();
        query.SetSql(QStringLiteral("update aa_staff set loginpwd='' where staffid=?1"));
        query.BindInt(1, staffId);
        query.Exec();
        // Runs before Commit, so an exception here skips the commit and the password change is not
        // kept alone.
        ApplyPasswordChangeToRememberedLogin(connection, name, std::nullopt);
        transaction.Commit();
        return QString();
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), QStringLiteral("A_10002"));
        return QStringLiteral("保存失败！");
    }
}

QString StaffRowDeleteRefusal(db::Connection &connection, int staffId)
{
    if (staffId == StaffId)
        return QStringLiteral("删除失败！不能删除当前登录的操作员！");
    // Only the deletion is set; the flag fields stay unset because a delete edits none of them.
    StaffFlagChange deleted;
    deleted.deleted = true;
    return AdministratorChangeRefusal(connection, {{staffId, deleted}}, QStringLiteral("删除失败！"));
}
