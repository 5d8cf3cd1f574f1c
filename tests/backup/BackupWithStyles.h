#pragma once
// What the restore's tests restore: the program's own backup of a test's program folder as it stands, the
// data file with the Print folder.
#include "backup/BackupRun.h"
#include "startup/BackupConfig.h"

#include "ErrorLogLines.h"
#include "TestProgramFolder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace backuptest
{

// The backup, in b.zip of the program folder; its path.
inline QString BackUpWithPrintFolder(testsupport::TestProgramFolder &folder)
{
    TBackupConfig settings;
    QStringList fileList;
    settings.B_print0 = 1;
    const QString zipPath = folder.filePath(QStringLiteral("b.zip"));
    EXPECT_EQ(RunBackup(zipPath, QDateTime(QDate(2026, 10, 30), QTime(8, 0)), settings, fileList),
              BackupSucceededText)
        << testsupport::ErrorLogLines(folder.path()).join('|').toStdString();
    return zipPath;
}

} // namespace backuptest
