#pragma once

#include "base/Workers.h"

#include "AdministratorFixture.h"
#include "DatabaseRows.h"

#include <QTest>

// A program folder of the test's own with an administrator logged in.
using DictionaryFixture = testsupport::AdministratorFixture;

// Waits until every worker has ended (the loads and saves of the forms under test).
inline bool WaitForIdleWorkers()
{
    return QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 10000);
}
