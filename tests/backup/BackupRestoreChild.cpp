// Helper of the kill tests: in the program folder given as its first argument it writes a row (announced
// on standard output once committed) and backs the data file up into "kill-<the row's id>.zip", over and
// over, until it is killed. In mode "backup" the backup is the step announced ("begin" before it, "end"
// after it); in mode "restore" the step announced is the check and restore of that backup. In modes
// "pause-row" and "pause-name" the first backup stops before its log row, or before its archive takes its
// name, says "paused" and waits there to be killed.
#include "backup/BackupRun.h"
#include "backup/RestoreCheck.h"
#include "backup/RestoreFiles.h"

#include "base/ConnectionPool.h"
#include "base/Globals.h"
#include "base/RunIdentity.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "startup/BackupConfig.h"

#include <QDateTime>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace
{

void Say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    AppPath = QString::fromLocal8Bit(argv[1]);
    const int firstId = std::atoi(argv[2]);
    const bool restoreMode = std::strcmp(argv[3], "restore") == 0;
    BackupStepHook pause;
    if (std::strcmp(argv[3], "pause-row") == 0 || std::strcmp(argv[3], "pause-name") == 0) {
        const BackupStep at =
            std::strcmp(argv[3], "pause-row") == 0 ? BackupStep::WriteRow : BackupStep::NameArchive;
        pause = [at](BackupStep step) {
            if (step != at)
                return;
            Say("paused");
            for (;;)
                ::pause();
        };
    }
    SetConnectionDefNames(MakeRunId());
    db::ConnectionManager pool;
    InitConnectionPool(pool);
    TBackupConfig settings;
    QStringList fileList;
    for (int id = firstId;; ++id) {
        const QString zipPath = AppPath + QStringLiteral("/kill-%1.zip").arg(id);
        {
            db::Connection connection(DbPoolName);
            connection.ExecSql(
                QStringLiteral("insert into xt_log(logid,opcontent) values(%1,'row %1')").arg(id));
        }
        Say(QByteArray::number(id).constData());
        if (!restoreMode)
            Say("begin");
        if (RunBackup(zipPath, QDateTime::currentDateTime(), settings, fileList, {}, {}, pause) !=
            BackupSucceededText)
            return 1;
        if (!restoreMode) {
            Say("end");
            continue;
        }
        Say("begin");
        QList<RestoreEntry> entries;
        if (!CheckBackupFile(zipPath, &entries).isEmpty() || !RestoreBackupFiles(entries, pool).isEmpty())
            return 3;
        Say("end");
    }
}
