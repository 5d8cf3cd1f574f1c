#pragma once

#include "base/Globals.h"
#include "platform/db/Connection.h"

#include "TestProgramFolder.h"

namespace testsupport
{

// A program folder of the test's own with the shipped administrator (staffid 1) logged in.
struct AdministratorFixture {
    AdministratorFixture() : folder(QDateTime(QDate(2024, 6, 1), QTime(9, 30, 15)))
    {
        LoggedIn = true;
        OperatorName = QStringLiteral("管理员");
        StaffId = 1;
        RightsLabel = QStringLiteral("管理员权限");
    }

    // The same operator, holding exactly these rights.
    static void LoginWithRights(const QString &rights)
    {
        RightsLabel = QStringLiteral("其他权限");
        RightsList = rights;
    }

    static void Exec(const QString &sql) { db::Connection(DbPoolName).ExecSql(sql); }

    TestProgramFolder folder;
};

} // namespace testsupport
