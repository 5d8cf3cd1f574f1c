/*
 * Runs the maintenance commands of MaintainData and the compaction of CompactDatabase against a
 * data file in a test program folder. The fixtures seed rows through the pool named DbPoolName, a
 * test passes the folder's pool to the operation, and the helpers then read back through the same
 * pool name, so the checks after the operation also need a pool that works again. The compaction
 * tests add disturbances: an exception injected at a chosen step, a connection held open during
 * the swap, and a child process killed while it writes and compacts.
 */
#include "mainwin/Compaction.h"
#include "mainwin/DataMaintenance.h"

#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Query.h"
#include "startup/InterruptedWork.h"

#include <gtest/gtest.h>

#include "ErrorLogLines.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <stdexcept>

namespace
{

// Returns -1 when the query yields no row, so a missing counter row in xt_tablekey cannot pass for
// a counter of 0.
qint64 Scalar(const QString &sql)
{
    db::Connection connection(DbPoolName);
    db::Query query(connection);
    query.SetSql(sql);
    query.Open();
    return query.Data().RecordCount() > 0 ? query.Data().Value(0, 0).toLongLong() : -1;
}

// No row and an empty value both come back as an empty string, so compare only with non-empty text
// where that difference matters.
QString Text(const QString &sql)
{
    db::Connection connection(DbPoolName);
    db::Query query(connection);
    query.SetSql(sql);
    query.Open();
    return query.Data().RecordCount() > 0 ? query.Data().Value(0, 0).toString() : QString();
}

void Exec(const QString &sql)
{
    db::Connection connection(DbPoolName);
    connection.ExecSql(sql);
}

class MaintenanceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Every seeded value differs from what a command should produce: the counter of aa_unit is
        // 99 while its largest key is 7, one namecode is wrong and one NULL, aa_color is empty,
        // and 'gone' is a counter without a table.
        Exec(QStringLiteral("delete from aa_unit; insert into aa_unit(unitid,name,namecode) "
                            "values(7,'千克','X'),(3,'件',NULL);"
                            "delete from aa_color;"
                            "insert into xt_log(logid,opcontent) values(41,'a');"
                            "delete from xt_tablekey; insert into xt_tablekey(tablename,maxkey) "
                            "values('aa_unit',99),('gone',5)"));
    }
    // googletest builds a new fixture object for each test and constructs this member before SetUp
    // runs, so Exec already finds the pool there and no test sees the rows of another.
    testsupport::TestProgramFolder folder;
};

TEST_F(MaintenanceTest, RefreshKeysSetsEveryCounterToItsLargestKey)
{
    EXPECT_EQ(MaintainData(0, folder.pool()), QStringLiteral("刷新成功！"));
    // The counter goes down from 99 to 7: a refresh sets it to the largest key even when the
    // stored value is higher.
    EXPECT_EQ(Scalar(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_unit'")), 7);
    // An empty table still gets a counter row, with 0; a missing row would read as -1 here.
    EXPECT_EQ(Scalar(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_color'")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select maxkey from xt_tablekey where tablename='xt_log'")), 41);
    // The stale row 'gone' is removed, and the counter table itself gets no counter.
    EXPECT_EQ(
        Scalar(QStringLiteral(
            "select count(*) from xt_tablekey where tablename in ('gone','xt_tablekey','aa_stafflvcfg')")),
        0);
}

TEST_F(MaintenanceTest, RefreshKeysTakesEachKeyFromTheSchema)
{
    // Neither table follows the pattern of aa_unit with its key unitid: zz_odd has no primary key,
    // and the key of zz_named is called code. Deriving the key column from the table name would
    // fail on both.
    Exec(QStringLiteral("create table zz_odd (name text);"
                        "create table zz_named (code integer primary key, name text);"
                        "insert into zz_named(code,name) values(12,'a'),(30,'b');"));
    EXPECT_EQ(MaintainData(0, folder.pool()), QStringLiteral("刷新成功！"));
    EXPECT_EQ(Scalar(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_unit'")), 7);
    EXPECT_EQ(Scalar(QStringLiteral("select maxkey from xt_tablekey where tablename='zz_named'")), 30);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_tablekey where tablename='zz_odd'")), 0);
    // A table without a key is passed over quietly; it must not leave a line in the error log.
    EXPECT_TRUE(testsupport::ErrorLogLines(folder.path()).isEmpty());
}

TEST_F(MaintenanceTest, RefreshPinyinOverwritesTheInitialsOfBaseData)
{
    // This table has no name column, so the command must look at the columns before it updates a
    // table, or the whole refresh would fail here.
    Exec(QStringLiteral("create table aa_nonames (nonamesid integer primary key, title text)"));
    EXPECT_EQ(MaintainData(1, folder.pool()), QStringLiteral("刷新成功！"));
    // The existing 'X' is overwritten and the NULL of unit 3 is filled: 千克 is read qian ke, which
    // gives QK, and 件 is read jian, which gives J.
    EXPECT_EQ(Text(QStringLiteral("select namecode from aa_unit where unitid=7")), QStringLiteral("QK"));
    EXPECT_EQ(Text(QStringLiteral("select namecode from aa_unit where unitid=3")), QStringLiteral("J"));
}

TEST_F(MaintenanceTest, RepairKeepsEveryRowAndLeavesNoCopies)
{
    // A table name with characters outside ASCII has to survive the repair as well.
    Exec(QStringLiteral("create table \"xt_粘贴错误1\" (x integer)"));
    const qint64 rowsBefore = Scalar(QStringLiteral("select count(*) from aa_staff"));
    EXPECT_EQ(MaintainData(2, folder.pool()), QStringLiteral("修复成功！"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from aa_unit")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from aa_staff")), rowsBefore);
    // Repair copies the counters as they are: 99 stays, where command 0 would have set 7.
    EXPECT_EQ(Scalar(QStringLiteral("select maxkey from xt_tablekey where tablename='aa_unit'")), 99);
    // In LIKE an underscore matches any character; the escape makes it literal, so only names that
    // start with tmp_ count.
    EXPECT_EQ(
        Scalar(QStringLiteral("select count(*) from sqlite_master where name like 'tmp\\_%' escape '\\'")),
        0);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("temp.mdb"))));
}

TEST_F(MaintenanceTest, InitialisingKeepsStaffAndSystemRows)
{
    // Fills a department name and a ls_goodsflag1 row first, so that the later checks for cleared
    // data cannot pass on values that were empty from the start.
    Exec(QStringLiteral("update aa_staff set department_name='仓库'; insert into "
                        "ls_goodsflag1(goodsflag1id,goodsid,goodscnt) values(1,1,1)"));
    const qint64 staff = Scalar(QStringLiteral("select count(*) from aa_staff"));
    const qint64 settings = Scalar(QStringLiteral("select count(*) from xt_accountset"));
    // Commands 3 and 4 report success with an empty string, unlike commands 0 to 2, which return a
    // message.
    EXPECT_EQ(MaintainData(3, folder.pool()), QString());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from aa_unit")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from aa_staff")), staff);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from aa_staff where department_name<>''")), 0);
    EXPECT_EQ(MaintainData(4, folder.pool()), QString());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_log")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from ls_goodsflag1")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_accountset")), settings);
}

// Fixture with a data file that has room to shrink: 400 log rows of 200 characters go in and 300
// are deleted again, which leaves ids 1 to 100. The count of 100 in the tests below comes from
// here. The files temp.mdb and bak already exist when a test starts, so each compaction also has
// to cope with the remains of an earlier one.
class CompactionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QString rows;
        for (int id = 1; id <= 400; ++id)
            rows += QStringLiteral("(%1,'%2'),").arg(id).arg(QString(200, QLatin1Char('x')));
        // Drops the comma after the last tuple, which would be a syntax error in the insert.
        rows.chop(1);
        Exec(QStringLiteral("insert into xt_log(logid,opcontent) values ") + rows);
        Exec(QStringLiteral("delete from xt_log where logid > 100"));
        // Leftovers of an earlier run.
        testsupport::TouchFile(folder.filePath(QStringLiteral("temp.mdb")));
        testsupport::TouchFile(folder.filePath(QStringLiteral("bak")));
    }
    qint64 FileSize() const { return QFileInfo(folder.databasePath(DatabaseFile::Data)).size(); }
    testsupport::TestProgramFolder folder;
};

TEST_F(CompactionTest, KeepsEveryRowAndLeavesNothingBehind)
{
    const qint64 staff = Scalar(QStringLiteral("select count(*) from aa_staff"));
    EXPECT_EQ(CompactDatabase(folder.pool()), QStringLiteral("压缩成功！"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_log")), 100); // through the rebuilt pool
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from aa_staff")), staff);
    EXPECT_EQ(Text(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    for (const char *name : {"temp.mdb", "bak", "temp.mdb-wal"})
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QLatin1String(name)))) << name;
    // The swapped-in file must not be readable by other users; a newly created file could
    // otherwise bring wider permissions than the one it replaces.
    EXPECT_EQ(QFileInfo(folder.databasePath(DatabaseFile::Data)).permissions() & QFileDevice::ReadOther,
              QFileDevice::Permissions());
}

class CompactionFault : public CompactionTest, public ::testing::WithParamInterface<CompactionStep>
{
};

TEST_P(CompactionFault, AFailureAtAnyStepLeavesTheDataFileWhole)
{
    const CompactionStep failAt = GetParam();
    // The callback is told of each step and throws at the chosen one. CompactDatabase must catch
    // this, return its failure message, write the exception text to the error log and remove
    // temp.mdb.
    const QString result = CompactDatabase(folder.pool(), [failAt](CompactionStep step) {
        if (step == failAt)
            throw std::runtime_error("injected");
    });
    EXPECT_EQ(result, QStringLiteral("压缩失败！"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("temp.mdb"))));
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("injected")));
    // After this failure there is no pool to read through, so the test rebuilds it. For the other
    // steps CompactDatabase has to leave a usable pool itself, since the queries below run
    // straight away.
    if (failAt == CompactionStep::RebuildPool)
        InitConnectionPool(folder.pool()); // a failed rebuild is reported; the file itself is whole
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_log")), 100);
    EXPECT_EQ(Text(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
}

// A new step is tested only once it is added to this list.
INSTANTIATE_TEST_SUITE_P(MainWindow, CompactionFault,
                         ::testing::Values(CompactionStep::ClosePool, CompactionStep::Checkpoint,
                                           CompactionStep::Vacuum, CompactionStep::Verify,
                                           CompactionStep::Replace, CompactionStep::RebuildPool));

TEST_F(CompactionTest, AConnectionStillInUseStopsTheSwap)
{
    // Naming the pool in the constructor connects at once, so this connection keeps the data file
    // in use during the whole call.
    db::Connection held(DbPoolName);
    EXPECT_EQ(CompactDatabase(folder.pool()), QStringLiteral("压缩失败！"));
    held.Disconnect();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_log")), 100);
}

// A writer that compacts after every few rows is killed at random moments: the data file always passes the
// integrity check and holds every row it reported as committed.
TEST_F(CompactionTest, SurvivesAKillAtRandomMoments)
{
    const QString child = QStringLiteral(VORLA_COMPACTION_CHILD);
    // This process must hold no connection of its own while the child swaps the file; the checks
    // below open it directly instead.
    folder.pool().Close();
    int nextId = 1000;
    for (int round = 0; round < 6; ++round) {
        QProcess process;
        process.start(child, {folder.path(), QString::number(nextId)});
        ASSERT_TRUE(process.waitForStarted(5000));
        // Between 2 and 13 reported rows, so that the kill comes after a varying number of the
        // child's inserts and compactions.
        const int linesBeforeKill = 2 + int(QRandomGenerator::global()->bounded(12));
        QList<int> committed;
        while (committed.size() < linesBeforeKill && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            while (process.canReadLine())
                committed << process.readLine().trimmed().toInt();
        }
        // A further delay below 20 ms moves the kill to an arbitrary point within a write or a
        // compaction.
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        process.kill(); // SIGKILL
        process.waitForFinished(5000);
        // Lines that reached the pipe after the last read also report committed rows, so they are
        // collected too and must be found in the file.
        committed += [&] {
            QList<int> rest;
            for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
                if (!line.trimmed().isEmpty())
                    rest << line.trimmed().toInt();
            return rest;
        }();
        ASSERT_FALSE(committed.isEmpty()) << process.readAllStandardError().toStdString();

        // Declared inside the loop, so it is closed at the end of the round, before the next child
        // starts to replace the file.
        db::Connection check;
        check.OpenFile(folder.databasePath(DatabaseFile::Data));
        db::Query integrity(check);
        integrity.SetSql(QStringLiteral("pragma integrity_check"));
        integrity.Open();
        EXPECT_EQ(integrity.Data().Value(0, 0).toString(), QStringLiteral("ok")) << "round " << round;
        for (int id : committed) {
            db::Query row(check);
            row.SetSql(QStringLiteral("select count(*) as n from xt_log where logid=%1").arg(id));
            row.Open();
            EXPECT_EQ(row.AsInteger(u"n"), 1) << "row " << id << " lost in round " << round;
        }
        // The child may have committed rows it had no time to report. The gap of 100 avoids their
        // ids: after a last report of 1012 the next round starts at 1112.
        nextId = committed.last() + 100;
    }
    // The next start removes what the kills cut short.
    const QStringList staged{QStringLiteral("temp.mdb"), QStringLiteral("temp.mdb-journal"),
                             QStringLiteral("temp.mdb-wal"), QStringLiteral("temp.mdb-shm"),
                             QStringLiteral("bak")};
    // Only recorded, not checked: whether files are left depends on where the kills fell.
    RecordProperty("leftovers_of_the_kills", int(QDir(folder.path()).entryList(staged, QDir::Files).size()));
    RemoveInterruptedWorkLeftovers();
    // Hidden and system files are listed too, so that no leftover escapes the check through its
    // attributes.
    EXPECT_EQ(QDir(folder.path()).entryList(staged, QDir::Files | QDir::Hidden | QDir::System),
              QStringList());
    // The pool has been closed since the start of the test; the compaction and Scalar both need it
    // again.
    InitConnectionPool(folder.pool());
    EXPECT_EQ(CompactDatabase(folder.pool()),
              QStringLiteral("压缩成功！")); // leftovers of the kills are cleared
    EXPECT_GE(Scalar(QStringLiteral("select count(*) from xt_log")), 100);
}

} // namespace
