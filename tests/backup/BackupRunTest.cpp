#include "backup/BackupRun.h"
#include "backup/ArchiveExtract.h"
#include "backup/RetentionPurge.h"

#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "startup/BackupConfig.h"

#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{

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

    // The archive's entries, unpacked into a folder of the test's own.
    QStringList Unpack(const QString &zipPath)
    {
        QStringList entries;
        EXPECT_EQ(ExtractBackupArchive(zipPath, unpacked.path(), &entries), QString());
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

TEST_F(BackupRunTest, AFailedZipFailsTheRunWithoutARowAndLogsIt)
{
    for (const QString &target : {folder.filePath(QStringLiteral("no/such/folder/x.zip")),
                                  folder.filePath(QStringLiteral("T_Zip/inside.zip"))}) {
        QDir().mkpath(BackupWorkFolder());
        EXPECT_EQ(RunBackup(target, Stamp, settings, fileList), BackupFailedText) << target.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog")), 0);
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[S_10000] [0_-1_-1]"))) << log[0].toStdString();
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
// days before today, whatever the time of day.
TEST_F(BackupRunTest, RetentionPurgesOldRowsAndOnlyArchiveFiles)
{
    struct Case {
        const char *date;
        const char *file;
        bool goes;
    };
    const Case cases[] = {
        {"2026-09-30 23:59:59", "10.1_a_手动备份_20260930235959.zip", false}, // 30 days
        {"2026-09-29 00:00:00", "10.1_a_退出备份_20260929000000.ZIP", true},  // 31 days
        {"2026-01-01 08:00:00", "notes.txt", true},                           // row goes, file stays
        {"2026-10-30 00:00:00", "10.1_a_手动备份_20261030000000.zip", false}, // today
    };
    int id = 1;
    for (const Case &c : cases) {
        const QString path = folder.filePath(QString::fromUtf8(c.file));
        testsupport::TouchFile(path);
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
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog")), 5);

    PurgeOldBackups(30);
    for (const Case &c : cases) {
        const bool archiveGone = c.goes && QString::fromUtf8(c.file) != QLatin1String("notes.txt");
        EXPECT_EQ(QFileInfo::exists(folder.filePath(QString::fromUtf8(c.file))), !archiveGone) << c.file;
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog where bakdate='%1'")
                             .arg(QString::fromUtf8(c.date))),
                  c.goes ? 0 : 1)
            << c.date;
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from xt_baklog where baklogid=99")), 1);
}

// An archive with the given entries: name -> content; a content of "->target" makes a symbolic link.
void WriteZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, content] : entries) {
        const bool link = content.startsWith("->");
        const QByteArray body = link ? content.mid(2) : content;
        // libzip frees a buffer it owns with free().
        void *copy = std::malloc(size_t(std::max<qsizetype>(body.size(), 1)));
        std::memcpy(copy, body.constData(), size_t(body.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(body.size()), 1);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        if (link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (0120777u) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(BackupRunTest, UnsafeOrForeignArchivesAreRefusedBeforeAnythingIsWritten)
{
    const QList<QList<std::pair<QByteArray, QByteArray>>> unsafe = {
        {{"ok.bak", "x"}, {"../escaped.bak", "x"}},
        {{"ok.bak", "x"}, {"Print/../../escaped.bak", "x"}},
        {{"ok.bak", "x"}, {"/tmp/escaped.bak", "x"}},
        {{"ok.bak", "x"}, {"link.lbt", "->/etc/passwd"}},
    };
    for (const auto &entries : unsafe) {
        const QString zipPath = folder.filePath(QStringLiteral("bad.zip"));
        WriteZip(zipPath, entries);
        QStringList names;
        EXPECT_TRUE(ExtractBackupArchive(zipPath, unpacked.path(), &names)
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
    EXPECT_EQ(ExtractBackupArchive(foreign, unpacked.path(), &names),
              QStringLiteral("备份文件不是有效的zip压缩文件！"));
    // A file that cannot be read is no verdict on its content: the check failed, with the reason.
    const QString failed =
        ExtractBackupArchive(folder.filePath(QStringLiteral("gone.zip")), unpacked.path(), &names);
    EXPECT_TRUE(failed.startsWith(QStringLiteral("验证备份文件失败！详细信息：")) &&
                failed.size() > QStringLiteral("验证备份文件失败！详细信息：").size())
        << failed.toStdString();
}

} // namespace
