#pragma once

#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/os/ContextMenuFiles.h"

#include "DatabaseRows.h"
#include "TestProgramFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A program folder of its own with the first administrator logged in (staffid 1), and a data folder of
// its own for the context-menu entry files.
struct SettingsFixture {
    SettingsFixture() : folder(QDateTime(QDate(2026, 3, 7), QTime(9, 30, 0)))
    {
        LoggedIn = true;
        OperatorName = QStringLiteral("管理员");
        StaffId = 1;
        RightsLabel = QStringLiteral("管理员权限");
        // The context-menu entry files of a save go to the test's own data folder.
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    }
    ~SettingsFixture() { qputenv("XDG_DATA_HOME", savedDataHome_); }

    static void Exec(const QString &sql, const QString &pool = DbPoolName)
    {
        db::Connection connection(pool);
        connection.ExecSql(sql);
    }

    testsupport::TestProgramFolder folder;
    QTemporaryDir dataHome;
    os::ContextMenuFiles menuFiles{dataHome.path()};

  private:
    QByteArray savedDataHome_;
};
