#include "backup/RetentionPurge.h"

#include "backup/BackupArchive.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

bool IsBackupArchiveName(const QString &fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\d+\\.\\d+_.*_(%1|%2)_\\d{14}\\.zip$").arg(ManualBackupKind, ExitBackupKind),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

void PurgeOldBackups(int retentionDays)
{
    if (retentionDays < 1)
        return;
    QStringList files;
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query query(connection);
        query.SetSql(QStringLiteral("select baklogid,bakfile from xt_baklog where "
                                    "(datediff('d',bakdate,date()))>%1 order by bakdate")
                         .arg(retentionDays));
        query.Open();
        for (int row = 0; row < query.Data().RecordCount(); ++row)
            files << query.Data().Value(row, 1).toString();
        query.Close();
        connection.ExecSql(QStringLiteral("delete from xt_baklog where (datediff('d',bakdate,date()))>%1")
                               .arg(retentionDays));
        transaction.Commit();
    } catch (const std::exception &error) {
        WriteErrorLog(QString::fromUtf8(error.what()), logcode::RetentionPurge, -1, 0);
        return;
    }
    for (const QString &path : files) {
        const QFileInfo info(path);
        if (!path.isEmpty() && info.isFile() && !info.isSymLink() && IsBackupArchiveName(info.fileName()))
            QFile::remove(path); // one that cannot be deleted stays; nothing is reported
    }
}
