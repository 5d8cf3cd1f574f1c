#pragma once

#include "base/Globals.h"
#include "base/Workers.h"
#include "platform/db/Connection.h"

#include "DatabaseRows.h"
#include "TestProgramFolder.h"

#include <QTest>

// A program folder of the test's own with the shipped administrator (staffid 1) logged in.
struct StaffFixture {
    StaffFixture() : folder(QDateTime(QDate(2024, 6, 1), QTime(9, 30, 15)))
    {
        LoggedIn = true;
        OperatorName = QStringLiteral("管理员");
        StaffId = 1;
        RightsLabel = QStringLiteral("管理员权限");
        RightsList.clear();
    }

    // An operator (not the administrator) who holds exactly these rights.
    static void LoginWithRights(const QString &rights, int staffId = 99)
    {
        StaffId = staffId;
        OperatorName = QStringLiteral("录入员");
        RightsLabel = QStringLiteral("其他权限");
        RightsList = rights;
    }

    static void Exec(const QString &sql) { db::Connection(DbPoolName).ExecSql(sql); }

    testsupport::TestProgramFolder folder;
};

inline bool WaitForIdleWorkers()
{
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000);
}
