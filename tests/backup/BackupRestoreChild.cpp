// Helper of the kill test: in the program folder given as its argument it writes a row (announced on
// standard output once committed), backs the data file up and restores that backup, over and over, until
// it is killed.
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

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    AppPath = QString::fromLocal8Bit(argv[1]);
    const int firstId = std::atoi(argv[2]);
    SetConnectionDefNames(MakeRunId());
    db::ConnectionManager pool;
    InitConnectionPool(pool);
    TBackupConfig settings;
    QStringList fileList;
    const QString zipPath = AppPath + QStringLiteral("/kill.zip");
    for (int id = firstId;; ++id) {
        {
            db::Connection connection(DbPoolName);
            connection.ExecSql(
                QStringLiteral("insert into xt_log(logid,opcontent) values(%1,'row %1')").arg(id));
        }
        std::printf("%d\n", id);
        std::fflush(stdout);
        if (RunBackup(zipPath, QDateTime::currentDateTime(), settings, fileList) != BackupSucceededText)
            return 1;
        QList<RestoreEntry> entries;
        if (!CheckBackupFile(zipPath, &entries).isEmpty() || !RestoreBackupFiles(entries, pool).isEmpty())
            return 3;
    }
}
