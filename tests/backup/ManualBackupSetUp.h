#pragma once
// What the manual backup command's dialog tests start from: a program folder with its data module (which
// defines the pool itself), a key folder of the test's own (XDG_CONFIG_HOME while it lives), an operator
// and a window to parent the dialogs.
#include "base/Globals.h"
#include "startup/DataModule.h"

#include "TestProgramFolder.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace backuptest
{

struct ManualBackupSetUp {
    testsupport::TestProgramFolder folder{QDateTime(QDate(2026, 10, 30), QTime(9, 30, 5))};
    QTemporaryDir config;
    std::unique_ptr<TClt_DM1> module;
    QWidget window;

    ManualBackupSetUp()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        folder.pool().ClearConnectionDefs();
        module = std::make_unique<TClt_DM1>();
        OperatorName = QStringLiteral("op1");
    }
    ~ManualBackupSetUp() { qunsetenv("XDG_CONFIG_HOME"); }
    ManualBackupSetUp(const ManualBackupSetUp &) = delete;
    ManualBackupSetUp &operator=(const ManualBackupSetUp &) = delete;
};

} // namespace backuptest
