/*
 * Checks that a database file can be copied while another connection has an open write
 * transaction, and that a failed copy creates no files, with Rows opening the finished copy to
 * verify and count it.
 */
#include "TestDatabase.h"

#include "platform/db/Error.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

namespace
{

// Uses EXPECT because a function that returns a value cannot use the fatal ASSERT form; a damaged
// copy is reported and the count still comes back.
qint64 Rows(const QString &path)
{
    db::Connection connection;
    connection.OpenFile(path, db::Connection::OpenMode::ReadOnly);
    db::Query query(connection);
    query.SetSql(QStringLiteral("pragma integrity_check"));
    query.Open();
    EXPECT_EQ(query.AsString(u"integrity_check"), QStringLiteral("ok"));
    query.SetSql(QStringLiteral("select count(*) as n from t"));
    query.Open();
    return query.AsInteger(u"n");
}

TEST(OnlineBackup, CopiesTheCommittedStateOfALiveFile)
{
    dbtest::TestDatabase database(
        QStringLiteral("create table t(x text);"
                       "with recursive n(i) as (select 1 union all select i+1 from n where i<2000)"
                       " insert into t select hex(randomblob(64)) from n;"));
    db::Connection writer;
    writer.OpenFile(database.Path());
    // The transaction stays open during the backup, so its row must be absent from the copy: 2000
    // rows and not 2001.
    writer.StartTransaction();
    writer.ExecSql(QStringLiteral("insert into t values('not committed')"));

    const QString target = database.Folder() + QStringLiteral("/copy_data.bak");
    {
        QFile old(target); // an older copy is replaced
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old backup");
    }
    db::BackupDatabaseFile(database.Path(), target);
    writer.Rollback();

    EXPECT_EQ(Rows(target), 2000);
    EXPECT_EQ(QFile::permissions(target) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("-wal")));
    // QDir::Hidden is needed to list names that begin with a dot; without it a leftover working
    // file would go unnoticed.
    EXPECT_EQ(
        QDir(database.Folder()).entryList({QStringLiteral(".backup-*")}, QDir::Hidden | QDir::Files).size(),
        0);
}

TEST(OnlineBackup, MissingSourceLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("copy.bak"));
    EXPECT_THROW(db::BackupDatabaseFile(dir.filePath(QStringLiteral("missing.mdb")), target), db::Error);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.mdb"))));
}

} // namespace
