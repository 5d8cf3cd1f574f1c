#pragma once

#include "base/Globals.h"
#include "base/Workers.h"

#include "AdministratorFixture.h"
#include "DatabaseRows.h"

#include <QTest>

// A program folder of the test's own with the shipped administrator (staffid 1) logged in.
struct StaffFixture : testsupport::AdministratorFixture {
    StaffFixture() { RightsList.clear(); }

    // An operator (not the administrator) who holds exactly these rights.
    static void LoginWithRights(const QString &rights, int staffId = 99)
    {
        StaffId = staffId;
        OperatorName = QStringLiteral("录入员");
        RightsLabel = QStringLiteral("其他权限");
        RightsList = rights;
    }
};

inline bool WaitForIdleWorkers()
{
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000);
}
