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
        QStringList keys;
        for (int row = 0; row < query.Data().RecordCount(); ++row) {
            keys << QString::number(query.Data().Value(row, 0).toLongLong());
            files << query.Data().Value(row, 1).toString();
        }
        query.Close();
        // The rows just read, by key: a date condition evaluated again could take in a row that became
        // old past midnight in between, whose archive would then stay behind without its row.
        if (!keys.isEmpty())
            connection.ExecSql(QStringLiteral("delete from xt_baklog where baklogid in (") +
                               keys.join(QLatin1Char(',')) + QLatin1Char(')'));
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
