#include "backup/BackupRun.h"
#include "backup/ArchiveExtract.h"
#include "backup/RestoreCheck.h"
#include "backup/RestoreFiles.h"
#include "backup/RetentionPurge.h"

#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/WriteTargetGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"
#include "platform/report/TemplateLimits.h"
#include "startup/BackupConfig.h"

#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "FileSizeLimit.h"
#include "TestArchives.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "WorkCounters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using testsupport::WriteZip;

qint64 Scalar(const QString &sql, const QString &definitionOrPath = DbPoolName, bool isPath = false)
{
    db::Connection connection;
    if (isPath)
        connection.OpenFile(definitionOrPath);
    else
        connection.Connect(definitionOrPath);
    db::Query query(connection);
    query.SetSql(sql);
    query.Open();
    return query.Data().RecordCount() > 0 ? query.Data().Value(0, 0).toLongLong() : -1;
}

const QDateTime Stamp(QDate(2026, 10, 30), QTime(9, 30, 5));

class BackupRunTest : public testing::Test
{
  protected:
    BackupRunTest() : folder(Stamp) { OperatorName = QStringLiteral("op/1:王"); }

    // The archive's entries, unpacked into a folder of the test's own, emptied first as the check empties
    // its work folder.
    QStringList Unpack(const QString &zipPath)
    {
        EXPECT_TRUE(QDir(unpacked.path()).removeRecursively() && QDir().mkpath(unpacked.path()));
        QStringList entries;
        EXPECT_EQ(ExtractBackupArchive(zipPath, unpacked.path(), &entries, MaxUnpackedBytes), QString());
        return entries;
    }

    testsupport::TestProgramFolder folder;
    QTemporaryDir unpacked;
    TBackupConfig settings;
    QStringList fileList;
};

TEST_F(BackupRunTest, ManualArchiveHoldsTheDataCopyAndTemplatesAndIsLogged)
{
    testsupport::TouchFile(folder.filePath(QStringLiteral("Print/a.lbt")));
    testsupport::TouchFile(folder.filePath(QStringLiteral("Print/sub/b.lbt")));
    testsupport::TouchFile(folder.filePath(QStringLiteral("T_Zip/left-over.txt"))); // never archived
    settings.B_print0 = 1;
    const QString zipPath = folder.filePath(QStringLiteral("out/my backup.zip"));
    QDir().mkpath(folder.filePath(QStringLiteral("out")));

    EXPECT_EQ(RunBackup(zipPath, Stamp, settings, fileList), BackupSucceededText);

    const QString dataEntry = QStringLiteral("10.1_op_1_王_手动备份_20261030093005_data.bak");
    EXPECT_EQ(Unpack(zipPath),
              (QStringList{dataEntry, QStringLiteral("Print/a.lbt"), QStringLiteral("Print/sub/b.lbt")}));
    EXPECT_GT(
        Scalar(QStringLiteral("select count(*) from sqlite_master"), unpacked.filePath(dataEntry), true), 10);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog where accountname='手动备份' and "
                                    "bakdate='2026-10-30 09:30:05' and operator='op/1:王' and bakfile='") +
                     zipPath + QStringLiteral("'")),
              1);
    // The run's own folder is gone; what stood in the work folder before stays out of the archive.
    EXPECT_EQ(QDir(BackupWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("left-over.txt")});
}

TEST_F(BackupRunTest, WithoutPrintTheArchiveHoldsOnlyTheDataCopy)
{
    testsupport::TouchFile(folder.filePath(QStringLiteral("Print/a.lbt")));
    for (int print : {0, 2}) {
        settings.B_print0 = print;
        const QString zipPath = folder.filePath(QStringLiteral("b%1.zip").arg(print));
        ASSERT_EQ(RunBackup(zipPath, Stamp, settings, fileList), BackupSucceededText);
        EXPECT_EQ(Unpack(zipPath).size(), 1) << print;
    }
}

// A target that cannot be written fails the run, logged, with neither an archive nor a row: a folder
// missing on the way fails the archive, a folder standing at the target its last rename, after the row.
TEST_F(BackupRunTest, AFailedArchiveFailsTheRunWithoutARowAndLogsIt)
{
    testsupport::TouchFile(folder.filePath(QStringLiteral("out/a-folder/inside.txt")));
    const QStringList targets = {folder.filePath(QStringLiteral("no/such/folder/x.zip")),
                                 folder.filePath(QStringLiteral("out/a-folder"))};
    for (int i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(RunBackup(targets[i], Stamp, settings, fileList), BackupFailedText);
        EXPECT_FALSE(QFileInfo(targets[i]).isFile());
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog")), 0);
        const QStringList log = testsupport::ErrorLogLines(folder.path());
        ASSERT_EQ(log.size(), i + 1);
        EXPECT_TRUE(log[i].contains(QStringLiteral("[S_10000] [0_-1_-1]"))) << log[i].toStdString();
    }
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("out")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a-folder")});
}

// Every target that leads onto a file of the program or into its work folders, however it is spelled, is
// refused before anything is written: the program's files stay byte for byte, no row is logged, and the
// exit backup pointed at a work folder writes nothing there either.
TEST_F(BackupRunTest, TargetsOnTheProgramsOwnFilesAreRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir outside;
    const QString data = folder.databasePath(DatabaseFile::Data);
    testsupport::TouchFile(folder.filePath(QStringLiteral("Print/a.lbt")));
    QDir().mkpath(folder.filePath(QStringLiteral("Tmp")));
    QFile::link(data, outside.filePath(QStringLiteral("link-to-data.zip")));
    QFile::link(folder.filePath(QStringLiteral("Print/not-yet.zip")),
                outside.filePath(QStringLiteral("dangling.zip")));
    ASSERT_EQ(::link(QFile::encodeName(data).constData(),
                     QFile::encodeName(outside.filePath(QStringLiteral("hard-link.zip"))).constData()),
              0);
    QFile::link(folder.filePath(QStringLiteral("Tmp")), outside.filePath(QStringLiteral("tmp-folder")));
    QFile::link(folder.path(), outside.filePath(QStringLiteral("program")));
    const QStringList targets = {
        data,
        folder.filePath(QStringLiteral("./Print/../TP_datacfg10.1.mdb")),
        folder.databasePath(DatabaseFile::GridCfg),
        folder.databasePath(DatabaseFile::UpdateCfg),
        data + QStringLiteral("-wal"),
        folder.filePath(QStringLiteral("config.ini")),
        os::DefaultProtectionKeyPath(),
        outside.filePath(QStringLiteral("link-to-data.zip")),
        outside.filePath(QStringLiteral("dangling.zip")),
        outside.filePath(QStringLiteral("hard-link.zip")),
        outside.filePath(QStringLiteral("program/TP_datacfg10.1.mdb")),
        outside.filePath(QStringLiteral("tmp-folder/new.zip")),
        folder.filePath(QStringLiteral("Print/a.lbt")),
        folder.filePath(QStringLiteral("Print/new.zip")),
        folder.filePath(QStringLiteral("Print_bak/new.zip")),
        folder.filePath(QStringLiteral("T_Zip/new.zip")),
        folder.filePath(QStringLiteral("ErrorLog/new.zip")),
    };
    const QStringList guarded = {
        data, folder.databasePath(DatabaseFile::GridCfg), folder.databasePath(DatabaseFile::UpdateCfg),
        folder.filePath(QStringLiteral("config.ini")), folder.filePath(QStringLiteral("Print/a.lbt"))};
    QList<QByteArray> before;
    for (const QString &file : guarded)
        before << testsupport::FileDigest(file);

    for (const QString &target : targets) {
        const QString result = RunBackup(target, Stamp, settings, fileList);
        EXPECT_EQ(result, RefusedWriteTargetText(target)) << target.toStdString();
        EXPECT_FALSE(result.isEmpty()) << target.toStdString();
    }
    for (int i = 0; i < guarded.size(); ++i)
        EXPECT_EQ(testsupport::FileDigest(guarded[i]), before[i]) << guarded[i].toStdString();
    for (const char *created : {"Print/new.zip", "Print/not-yet.zip", "Print_bak/new.zip", "T_Zip/new.zip",
                                "ErrorLog/new.zip", "Tmp/new.zip"})
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QLatin1String(created)))) << created;
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog")), 0);

    settings.B_path = folder.filePath(QStringLiteral("Print"));
    EXPECT_EQ(RunExitBackup(Stamp, settings, fileList), QString());
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Print"))).entryList(QDir::Files),
              QStringList{QStringLiteral("a.lbt")});
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog")), 0);
    EXPECT_EQ(testsupport::ErrorLogLines(folder.path()).size(), 1);

    // Any other place is written as before, an existing file there replaced.
    const QString elsewhere = outside.filePath(QStringLiteral("elsewhere.zip"));
    testsupport::TouchFile(elsewhere);
    EXPECT_EQ(RunBackup(elsewhere, Stamp, settings, fileList), BackupSucceededText);
    EXPECT_TRUE(IsBackupArchiveFile(elsewhere));
}

// Under the usual umask 022 every archive (on this file system or, copied, on another), the folders they
// are built in and the default exit folder are the owner's alone.
TEST_F(BackupRunTest, ArchivesAndTheFoldersTheyAreMadeInAreTheOwnersAlone)
{
    const mode_t saved = ::umask(022);
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/backup-XXXXXX"));
    ASSERT_TRUE(otherFileSystem.isValid());
    const QString here = folder.filePath(QStringLiteral("here.zip"));
    const QString there = otherFileSystem.filePath(QStringLiteral("there.zip"));
    EXPECT_EQ(RunBackup(here, Stamp, settings, fileList), BackupSucceededText);
    EXPECT_EQ(RunBackup(there, Stamp, settings, fileList), BackupSucceededText);
    EXPECT_EQ(RunExitBackup(Stamp, settings, fileList), QString());
    ::umask(saved);

    const QString exitFolder = folder.filePath(QStringLiteral("自动备份数据"));
    const QStringList exitArchives = QDir(exitFolder).entryList(QDir::Files);
    ASSERT_EQ(exitArchives.size(), 1);
    for (const QString &archive : {here, there, exitFolder + QLatin1Char('/') + exitArchives[0]}) {
        EXPECT_EQ(testsupport::FileMode(archive), 0600u) << archive.toStdString();
        EXPECT_TRUE(IsBackupArchiveFile(archive)) << archive.toStdString();
    }
    EXPECT_EQ(testsupport::FileMode(exitFolder), 0700u);
    EXPECT_EQ(testsupport::FileMode(BackupWorkFolder()), 0700u);
    // Nothing of the copy to the other file system stays beside it.
    EXPECT_EQ(QDir(otherFileSystem.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("there.zip")});
}

TEST_F(BackupRunTest, ABackupWhileAnotherThreadWritesHoldsEveryCommittedRow)
{
    testsupport::ExecSql(QStringLiteral("create table zz_load (id integer primary key, payload text)"));
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    std::thread writer([&] {
        db::Connection connection(DbPoolName);
        for (int i = 1; !stop; ++i) {
            connection.ExecSql(QStringLiteral("insert into zz_load values(%1, hex(randomblob(200)))").arg(i));
            committed = i;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    while (committed < 200)
        std::this_thread::yield();
    const int before = committed;
    const QString zipPath = folder.filePath(QStringLiteral("busy.zip"));
    const QString result = RunBackup(zipPath, Stamp, settings, fileList);
    stop = true;
    writer.join();
    ASSERT_EQ(result, BackupSucceededText);

    const QString copy = unpacked.filePath(Unpack(zipPath).value(0));
    db::Connection check;
    check.OpenFile(copy);
    db::Query integrity(check);
    integrity.SetSql(QStringLiteral("pragma integrity_check"));
    integrity.Open();
    EXPECT_EQ(integrity.Data().Value(0, 0).toString(), QStringLiteral("ok"));
    const qint64 rows = Scalar(QStringLiteral("select count(*) from zz_load"), copy, true);
    EXPECT_GE(rows, before);
    EXPECT_EQ(Scalar(QStringLiteral("select max(id) from zz_load"), copy, true), rows); // no gaps
}

TEST_F(BackupRunTest, ExitBackupGoesToTheConfiguredOrTheDefaultFolderAndStampsTheLastDate)
{
    settings.B_path = folder.filePath(QStringLiteral("gone/"));
    EXPECT_EQ(RunExitBackup(Stamp, settings, fileList), QString());
    const QString defaultArchive =
        folder.filePath(QStringLiteral("自动备份数据/10.1_op_1_王_退出备份_20261030093005.zip"));
    EXPECT_TRUE(QFileInfo(defaultArchive).isFile());

    QDir().mkpath(folder.filePath(QStringLiteral("chosen")));
    settings.B_path = folder.filePath(QStringLiteral("chosen")); // without its separator, as typed by hand
    EXPECT_EQ(RunExitBackup(Stamp.addSecs(1), settings, fileList), QString());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("chosen/10.1_op_1_王_退出备份_20261030093006.zip")))
                    .isFile());

    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog where accountname='退出备份'")), 2);
    const os::IniFile ini(folder.filePath(QStringLiteral("config.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_lastdate0"), QString()),
              QStringLiteral("2026-10-30 09:30:05"));
}

// Retention with the clock at 2026-10-30 09:30:05: a row goes when its day lies more than the retention
// days before today, whatever the time of day, and only together with its archive, whatever the
// archive's name; a row whose file is no archive of the program keeps both.
TEST_F(BackupRunTest, RetentionPurgesOldRowsOnlyTogetherWithTheirArchives)
{
    struct Case {
        const char *date;
        const char *file;
        const char *made; // "zip" an archive, "text" some other file, "link" a link to an archive, "" none
        bool goes;
    };
    const Case cases[] = {
        {"2026-09-30 23:59:59", "10.1_a_手动备份_20260930235959.zip", "zip", false}, // 30 days
        {"2026-09-29 00:00:00", "10.1_a_退出备份_20260929000000.ZIP", "zip", true},  // 31 days
        {"2026-09-01 08:00:00", "店里的备份.zip", "zip", true},                      // the operator's name
        {"2026-09-01 09:00:00", "notes.txt", "text", false},                         // no archive: both stay
        {"2026-09-01 10:00:00", "via-link.zip", "link", false},                      // a link is not followed
        {"2026-09-01 11:00:00", "gone.zip", "", true},                               // file already gone
        {"2026-10-30 00:00:00", "10.1_a_手动备份_20261030000000.zip", "zip", false}, // today
    };
    const QString linkedArchive = folder.filePath(QStringLiteral("linked.zip"));
    WriteZip(linkedArchive, {{"x_data.bak", "data"}});
    int id = 1;
    for (const Case &c : cases) {
        const QString path = folder.filePath(QString::fromUtf8(c.file));
        const QByteArray made(c.made);
        if (made == "zip")
            WriteZip(path, {{"10.1_a_手动备份_20260901080000_data.bak", "data"}, {"Print/a.lbt", "style"}});
        else if (made == "text")
            testsupport::TouchFile(path);
        else if (made == "link")
            QFile::link(linkedArchive, path);
        testsupport::ExecSql(
            QStringLiteral("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) "
                           "values(%1,'手动备份','%2','%3','a')")
                .arg(id++)
                .arg(QString::fromUtf8(c.date), path));
    }
    testsupport::ExecSql(
        QStringLiteral("insert into xt_baklog(baklogid,bakdate,bakfile) values(99,NULL,'')"));

    PurgeOldBackups(0);
    PurgeOldBackups(-5);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog")), 8);

    PurgeOldBackups(30);
    for (const Case &c : cases) {
        const bool fileThere = QFileInfo(folder.filePath(QString::fromUtf8(c.file))).isSymLink() ||
                               QFileInfo::exists(folder.filePath(QString::fromUtf8(c.file)));
        const bool rowThere = Scalar(QStringLiteral("select count(*) from xt_baklog where bakdate='%1'")
                                         .arg(QString::fromUtf8(c.date))) == 1;
        EXPECT_EQ(rowThere, !c.goes) << c.file;
        if (*c.made) {
            EXPECT_EQ(fileThere, rowThere) << c.file << ": a row and its archive go together";
        }
    }
    EXPECT_TRUE(QFileInfo::exists(linkedArchive));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog where baklogid=99")), 1);
}

// A Print folder as a shop's file manager leaves it: the archive holds the data copy and every file under
// Print, hidden ones and those of sub-folders included, and follows no link out of it. That archive, and
// one another tool wrote with a folder entry, restore (the data file and the print styles; the other files
// passed over, not unpacked) and, once old enough, go with their rows in the purge.
TEST_F(BackupRunTest, APrintFolderWithOtherFilesBacksUpRestoresAndPurges)
{
    for (const char *name : {"Print/a.lbt", "Print/sub/B.LBT", "Print/.directory", "Print/Thumbs.db",
                             "Print/a.lbt.bak", "Print/logo.png", "Print/sub/.hidden"})
        testsupport::TouchFile(folder.filePath(QString::fromUtf8(name)));
    QTemporaryDir outside;
    testsupport::TouchFile(outside.filePath(QStringLiteral("secret.lbt")));
    testsupport::TouchFile(outside.filePath(QStringLiteral("elsewhere/inside.lbt")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.lbt")),
                            folder.filePath(QStringLiteral("Print/link.lbt"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("elsewhere")),
                            folder.filePath(QStringLiteral("Print/linked-folder"))));
    settings.B_print0 = 1;
    const QString made = folder.filePath(QStringLiteral("made.zip"));
    ASSERT_EQ(RunBackup(made, Stamp, settings, fileList), BackupSucceededText);
    const QString dataEntry = QStringLiteral("10.1_op_1_王_手动备份_20261030093005_data.bak");
    EXPECT_EQ(testsupport::ZipEntryNames(made),
              (QStringList{dataEntry, QStringLiteral("Print/.directory"), QStringLiteral("Print/Thumbs.db"),
                           QStringLiteral("Print/a.lbt"), QStringLiteral("Print/a.lbt.bak"),
                           QStringLiteral("Print/logo.png"), QStringLiteral("Print/sub/.hidden"),
                           QStringLiteral("Print/sub/B.LBT")}));
    ASSERT_EQ(Unpack(made),
              (QStringList{dataEntry, QStringLiteral("Print/a.lbt"), QStringLiteral("Print/sub/B.LBT")}));

    const QString byAnotherTool = folder.filePath(QStringLiteral("by-another-tool.zip"));
    WriteZip(byAnotherTool,
             {{dataEntry.toUtf8(), testsupport::ReadFileBytes(unpacked.filePath(dataEntry))},
              {"Print/", ""},
              {"Print/.directory", "[Dolphin]"},
              {"Print/Thumbs.db", "x"},
              {"Print/a.lbt.bak", "x"},
              {"Print/logo.png", QByteArray(3 << 20, 'p')}, // beyond the limit below: not unpacked
              {"Print/sub/a.lbt", "style"}});
    QTemporaryDir small;
    QStringList names;
    EXPECT_EQ(ExtractBackupArchive(byAnotherTool, small.path(), &names, 2 << 20), QString());
    EXPECT_EQ(names, (QStringList{dataEntry, QStringLiteral("Print/sub/a.lbt")}));

    for (const QString &archive : {made, byAnotherTool}) {
        QList<RestoreEntry> entries;
        ASSERT_EQ(CheckBackupFile(archive, &entries), QString()) << archive.toStdString();
        ASSERT_EQ(entries.size(), archive == made ? 3 : 2);
        QStringList unpackedFiles;
        for (QDirIterator walk(BackupWorkFolder(), QDir::Files | QDir::Hidden | QDir::System,
                               QDirIterator::Subdirectories);
             walk.hasNext();)
            unpackedFiles << QDir(BackupWorkFolder()).relativeFilePath(walk.next());
        unpackedFiles.sort();
        EXPECT_EQ(unpackedFiles.join(u' ').toStdString(),
                  (archive == made ? dataEntry + QStringLiteral(" Print/a.lbt Print/sub/B.LBT")
                                   : dataEntry + QStringLiteral(" Print/sub/a.lbt"))
                      .toStdString());
        EXPECT_EQ(entries[0].typeCode, 0);
        EXPECT_EQ(entries[1].typeCode, 1);
        EXPECT_EQ(RestoreBackupFiles(entries, folder.pool()), QString()) << archive.toStdString();
    }
    EXPECT_EQ(testsupport::ReadFileBytes(folder.filePath(QStringLiteral("Print/sub/a.lbt"))), "style");

    int id = 1;
    for (const QString &archive : {made, byAnotherTool})
        testsupport::ExecSql(
            QStringLiteral("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) "
                           "values(%1,'手动备份','2026-09-01 08:00:00','%2','op')")
                .arg(id++)
                .arg(archive));
    PurgeOldBackups(30);
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_FALSE(QFileInfo::exists(byAnotherTool));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog")), 0);
}

TEST_F(BackupRunTest, UnsafeOrForeignArchivesAreRefusedBeforeAnythingIsWritten)
{
    const QList<QList<std::pair<QByteArray, QByteArray>>> unsafe = {
        {{"ok.bak", "x"}, {"../escaped.bak", "x"}},
        {{"ok.bak", "x"}, {"Print/../../escaped.bak", "x"}},
        {{"ok.bak", "x"}, {"/tmp/escaped.bak", "x"}},
        {{"ok.bak", "x"}, {"link.lbt", "->/etc/passwd"}},
        {{"ok.bak", "x"}, {"Print/logo.png", "->/etc/passwd"}}, // under Print, passed over, yet a link
        // Another name of one place, whose file the later entry would replace.
        {{"Print/a.lbt", "x"}, {"Print/./a.lbt", "y"}},
        {{"Print/sub/a.lbt", "x"}, {"Print//sub/a.lbt", "y"}},
    };
    for (const auto &entries : unsafe) {
        const QString zipPath = folder.filePath(QStringLiteral("bad.zip"));
        WriteZip(zipPath, entries);
        QStringList names;
        EXPECT_TRUE(ExtractBackupArchive(zipPath, unpacked.path(), &names, MaxUnpackedBytes)
                        .startsWith(QStringLiteral("验证备份文件失败！详细信息：")))
            << entries[1].first.toStdString();
        EXPECT_TRUE(QDir(unpacked.path()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("escaped.bak"))));
    }
    const QString foreign = folder.filePath(QStringLiteral("foreign.zip"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no zip at all");
    file.close();
    QStringList names;
    EXPECT_EQ(ExtractBackupArchive(foreign, unpacked.path(), &names, MaxUnpackedBytes),
              QStringLiteral("备份文件不是有效的zip压缩文件！"));
    // A file that cannot be read is no verdict on its content: the check failed, with the reason.
    const QString failed = ExtractBackupArchive(folder.filePath(QStringLiteral("gone.zip")), unpacked.path(),
                                                &names, MaxUnpackedBytes);
    EXPECT_TRUE(failed.startsWith(QStringLiteral("验证备份文件失败！详细信息：")) &&
                failed.size() > QStringLiteral("验证备份文件失败！详细信息：").size())
        << failed.toStdString();
}

// An entry whose end the system refuses to write (the file's buffer held it) fails the unpacking.
TEST_F(BackupRunTest, AnEntryTheSystemRefusesToWriteFailsTheUnpacking)
{
    const QString zipPath = folder.filePath(QStringLiteral("short.zip"));
    WriteZip(zipPath, {{"Print/a.lbt", QByteArray(10000, 'x')}});
    QStringList names;
    QString result;
    {
        const testsupport::FileSizeLimit limit(4096);
        result = ExtractBackupArchive(zipPath, unpacked.path(), &names, MaxUnpackedBytes);
    }
    EXPECT_EQ(result.toStdString(),
              QStringLiteral("验证备份文件失败！详细信息：无法解压Print/a.lbt：文件超过了系统允许的大小")
                  .toStdString());
}

// The archive with one entry whose sizes in both headers are set to `declared`, while its data inflates
// to another size: a header that lies.
void DeclareTheSize(const QString &zipPath, quint32 declared)
{
    QFile file(zipPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const auto write32 = [&bytes](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    ASSERT_TRUE(bytes.startsWith(QByteArray("PK\x03\x04", 4)));
    write32(22, declared); // local header: uncompressed size
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    write32(central + 24, declared); // central directory: uncompressed size
    file.seek(0);
    file.write(bytes);
}

// Archives whose entries the program never writes, that hold more than one data file, a data file that is
// none by its header, a style larger than a template may be, folders too deep or too many, or that unpack
// to more than the limit, whatever their headers claim, are refused by the check before or while
// unpacking, and leave nothing in the work folder. Those refused before unpacking write next to nothing.
TEST_F(BackupRunTest, UnexpectedOrOversizedArchivesAreRefusedAndLeaveNothing)
{
    struct Case {
        const char *what;
        QList<std::pair<QByteArray, QByteArray>> entries;
        const char *refusal;      // what the message must hold
        qint64 declaredSize = -1; // the size the archive's one entry declares, where it lies
    };
    const QByteArray zeros(4 << 20, '\0');
    QList<std::pair<QByteArray, QByteArray>> manyFolders;
    for (int folder = 0; folder <= MaxUnpackedFolders; ++folder)
        manyFolders.append({"Print/" + QByteArray::number(folder) + "/a.lbt", "s"});
    const QList<Case> cases = {
        {"an unexpected file at the top",
         {{"10.1_a_data.bak", "x"}, {"run.sh", "#!/bin/sh"}, {"Print/a.lbt", "s"}},
         "本软件不会写入的条目，已拒绝：run.sh"},
        {"several, each named",
         {{"10.1_a_data.bak", "x"}, {"config.ini", "x"}, {"Print/a.exe", "x"}, {"Tmp/x.lbt", "x"}},
         "本软件不会写入的条目，已拒绝：config.ini、Tmp/x.lbt"},
        {"a style outside Print", {{"a.lbt", "x"}}, "本软件不会写入的条目，已拒绝：a.lbt"},
        {"two data files, of which the restore could only guess one",
         {{"10.1_a_data.bak", "x"}, {"Print/a.lbt", "s"}, {"10.1_b_data.BAK", "y"}},
         "备份文件含有多个数据文件，已拒绝：10.1_a_data.bak、10.1_b_data.BAK"},
        {"more than the limit declared",
         {{"10.1_a_data.bak", testsupport::SqliteHeaderThenZeros(1024, 1024)}},
         "超过了可用空间或上限"},
        {"a data file of zeros",
         {{"10.1_a_data.bak", QByteArray(8 << 20, '\0')}},
         "不是有效的数据文件：10.1_a_data.bak"},
        {"a data file whose header counts a page more than it holds",
         {{"10.1_a_data.bak", testsupport::SqliteHeaderThenZeros(2048, 2049)}, {"Print/a.lbt", "s"}},
         "不是有效的数据文件：10.1_a_data.bak"},
        {"a data file that is no SQLite file",
         {{"10.1_a_data.bak", QByteArray(8192, 'z')}},
         "不是有效的数据文件：10.1_a_data.bak"},
        {"a style larger than a template may be",
         {{"Print/big.lbt", "s"}},
         "打印样式解压后超过了样式文件的上限（64.0 MB），已拒绝：Print/big.lbt",
         report::MaxTemplateBytes + 1},
        {"a style deeper than the folders may be",
         {{"Print/" + QByteArray("d/").repeated(MaxEntryFolderDepth) + "a.lbt", "s"}},
         "条目所在的文件夹超过32层，已拒绝：Print/d/d/"},
        {"more folders than an archive may make", manyFolders, "备份文件含有的文件夹超过10000个，已拒绝"},
        {"more than 250 times its size, past 256 MB",
         {{"10.1_a_data.bak", testsupport::SqliteHeaderThenZeros(2, 300 * 256)}},
         "是其本身大小的",
         qint64(300) << 20},
    };
    const QString work = BackupWorkFolder();
    for (const Case &c : cases) {
        const QString zipPath = folder.filePath(QStringLiteral("hostile.zip"));
        WriteZip(zipPath, c.entries);
        if (c.declaredSize >= 0)
            DeclareTheSize(zipPath, quint32(c.declaredSize));
        QList<RestoreEntry> entries;
        QStringList names;
        const qint64 writtenBefore = testsupport::BytesWrittenByProcess();
        const QString result = QByteArray(c.what) == "more than the limit declared"
                                   ? ExtractBackupArchive(zipPath, unpacked.path(), &names, 1 << 20)
                                   : CheckBackupFile(zipPath, &entries);
        EXPECT_LT(testsupport::BytesWrittenByProcess() - writtenBefore, 64 * 1024) << c.what;
        EXPECT_TRUE(result.startsWith(QStringLiteral("验证备份文件失败！详细信息：")) &&
                    result.contains(QString::fromUtf8(c.refusal)))
            << c.what << ": " << result.toStdString();
        EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << c.what;
        EXPECT_TRUE(QDir(unpacked.path()).isEmpty()) << c.what;
    }

    // A header that understates the size is no way past: the unpacking stops at the declared size; one
    // that overstates it is refused too, once the data ends.
    for (const quint32 declared : {1000u, (5u << 20)}) {
        const QString lying = folder.filePath(QStringLiteral("lying.zip"));
        WriteZip(lying, {{"Print/a.lbt", zeros}});
        DeclareTheSize(lying, declared);
        QList<RestoreEntry> entries;
        const QString result = CheckBackupFile(lying, &entries);
        EXPECT_EQ(result.toStdString(),
                  QStringLiteral("验证备份文件失败！详细信息：条目的内容%1声明的大小，已拒绝：Print/a.lbt")
                      .arg(declared < zeros.size() ? QStringLiteral("超过了") : QStringLiteral("少于"))
                      .toStdString());
        EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // The limit follows the free space of the work folder, and never passes the maximum.
    EXPECT_GT(UnpackByteLimit(work), 0);
    EXPECT_LE(UnpackByteLimit(work), MaxUnpackedBytes);
}

} // namespace
