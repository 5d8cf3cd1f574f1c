/*
 * Counts the administrators who can log in twice, once from the stored rows and once as they would
 * be after the planned writes. StoredFlags reads the rows that can matter, Applied lays a change
 * over a row's flags, and CanLogInAsAdministrator judges both states by the same rule. Only a drop
 * from some to none is refused.
 */
#include "staff/AdministratorGuard.h"

#include "base/OperatorLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace
{

struct LoginFlags {
    bool administrator = false;
    bool mayLogIn = false;
    bool left = false;
};

// CanLogIn asks whether the person is serving, hence the negated `left`.
bool CanLogInAsAdministrator(const LoginFlags &flags)
{
    return flags.administrator && CanLogIn(flags.mayLogIn, !flags.left);
}

LoginFlags Applied(LoginFlags flags, const StaffFlagChange &change)
{
    // A flag without a value keeps what is stored: writing only left = true turns {true, true,
    // false} into {true, true, true}, which can no longer log in.
    flags.administrator = change.administrator.value_or(flags.administrator);
    flags.mayLogIn = change.mayLogIn.value_or(flags.mayLogIn);
    flags.left = change.left.value_or(flags.left);
    return flags;
}

// The administrators and the changed rows as stored. A flag counts as the login reads it: a null
// loginflag cannot log in, a null useflag is not serving.
QHash<int, LoginFlags> StoredFlags(db::Connection &connection, const QList<int> &changed)
{
    // The leading 0 keeps "in (...)" valid SQL when there are no changes.
    QStringList keys{QStringLiteral("0")};
    for (const int staffId : changed)
        keys << QString::number(staffId);
    db::Query query(connection);
    query.SetSql(QStringLiteral("select staffid,gly_flag=1 as administrator,") + MayLogInSqlCondition +
                 QStringLiteral(" as mayLogIn,") + ServingSqlCondition +
                 QStringLiteral(" as serving from aa_staff where gly_flag=1 or staffid in (") +
                 keys.join(u',') + u')');
    query.Open();
    QHash<int, LoginFlags> stored;
    for (db::MemTable &rows = query.Data(); !rows.Eof(); rows.Next())
        stored.insert(int(query.AsInteger(u"staffid")),
                      {query.AsInteger(u"administrator") == 1, query.AsInteger(u"mayLogIn") == 1,
                       query.AsInteger(u"serving") != 1});
    return stored;
}

} // namespace

QString AdministratorChangeRefusal(db::Connection &connection, const QHash<int, StaffFlagChange> &changes,
                                   const QString &failedText)
{
    const QHash<int, LoginFlags> stored = StoredFlags(connection, changes.keys());
    int usableBefore = 0;
    int usableAfter = 0;
    // Rows that are neither administrators nor changed are not read; they would add nothing to
    // either count.
    for (auto row = stored.cbegin(); row != stored.cend(); ++row) {
        usableBefore += CanLogInAsAdministrator(row.value()) ? 1 : 0;
        const auto change = changes.constFind(row.key());
        if (change == changes.cend())
            usableAfter += CanLogInAsAdministrator(row.value()) ? 1 : 0;
        else if (!change->deleted)
            usableAfter += CanLogInAsAdministrator(Applied(row.value(), change.value())) ? 1 : 0;
    }
    // Changes without a stored row, such as a new one under 0, start with all flags false. They
    // count only if the write itself sets both administrator and mayLogIn.
    for (auto change = changes.cbegin(); change != changes.cend(); ++change)
        if (!stored.contains(change.key()) && !change->deleted)
            usableAfter += CanLogInAsAdministrator(Applied(LoginFlags(), change.value())) ? 1 : 0;
    // With one usable administrator who is now marked as left, the counts are 1 and 0: refused.
    // With none before, the write passes, so the guard does not block work where no such
    // administrator exists.
    if (usableBefore > 0 && usableAfter == 0)
        return failedText + QStringLiteral("至少要保留一个可以登录的管理员！");
    return QString();
}
