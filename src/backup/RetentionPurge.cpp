#include "backup/RetentionPurge.h"

#include "backup/ArchiveExtract.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>

#include <sys/stat.h>

#include <exception>

namespace
{

// Whether the row may go: its archive is gone already, or is one of the program's archives and has just
// been deleted. Any other file keeps its row, so that no archive is ever left without one.
bool RemoveArchiveForRow(const QString &path)
{
    struct stat info {
    };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return IsBackupArchiveFile(path) && QFile::remove(path);
}

} // namespace

void PurgeOldBackups(int retentionDays)
{
    if (retentionDays < 1)
        return;
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(QStringLiteral("select baklogid,bakfile from xt_baklog where "
                                    "(datediff('d',bakdate,date()))>%1 order by bakdate")
                         .arg(retentionDays));
        query.Open();
        QStringList keys;
        for (int row = 0; row < query.Data().RecordCount(); ++row) {
            if (RemoveArchiveForRow(query.Data().Value(row, 1).toString()))
                keys << QString::number(query.Data().Value(row, 0).toLongLong());
        }
        query.Close();
        // The rows whose archives are gone, by key, in one transaction. Should it fail, they stay naming
        // missing files, and the next purge takes them.
        if (!keys.isEmpty()) {
            db::Transaction transaction(connection);
            connection.ExecSql(QStringLiteral("delete from xt_baklog where baklogid in (") +
                               keys.join(QLatin1Char(',')) + QLatin1Char(')'));
            transaction.Commit();
        }
    } catch (const std::exception &error) {
        WriteErrorLog(QString::fromUtf8(error.what()), logcode::RetentionPurge, -1, 0);
    }
}
