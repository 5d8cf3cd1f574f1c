#include "backup/ArchiveExtract.h"
#include "backup/BackupRun.h"
#include "backup/RestoreCheck.h"
#include "backup/RestoreFiles.h"
#include "backup/RestorePrintStyles.h"

#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "startup/BackupConfig.h"
#include "startup/DataModule.h"
#include "startup/InterruptedWork.h"

#include "BackupWithStyles.h"
#include "DatabaseRows.h"
#include "ErrorLogLines.h"
#include "OwnMountNamespace.h"
#include "TestArchives.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace
{

qint64 Count(const QString &sql)
{
    return testsupport::ScalarText(sql).toLongLong();
}

void WriteText(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What a restore writes beside the data file, in the program folder: its staged copy, the online copy's
// temporary files and the safety copy of the data file it replaces.
QStringList CopiesOfTheDataFile(const QString &programFolder)
{
    return QDir(programFolder)
        .entryList({QStringLiteral("restore.tmp*"), QStringLiteral(".backup-*"),
                    DatabaseFileName(DatabaseFile::Data) + QStringLiteral(".恢复前_*")},
                   QDir::Files | QDir::Hidden);
}

class RestoreTest : public testing::Test
{
  protected:
    RestoreTest() { OperatorName = QStringLiteral("op1"); }

    QString Backup() { return backuptest::BackUpWithPrintFolder(folder); }

    testsupport::TestProgramFolder folder;
};

// The data file and the styles come back; a restored style has the mode a style the program saves gets:
// the live one's where one stands (read-only here), else read and write for everyone less the umask.
TEST_F(RestoreTest, ABackupComesBackWithItsPrintStylesAndASafetyCopyOfTheReplacedFile)
{
    testsupport::ExecSql(QStringLiteral("insert into xt_log(logid,opcontent) values(1,'kept')"));
    WriteText(folder.filePath(QStringLiteral("Print/sub/a.lbt")), "backed up");
    WriteText(folder.filePath(QStringLiteral("Print/gone.lbt")), "gone since");
    const QString zipPath = Backup();
    testsupport::ExecSql(QStringLiteral("insert into xt_log(logid,opcontent) values(2,'after the backup')"));
    WriteText(folder.filePath(QStringLiteral("Print/sub/a.lbt")), "newer");
    ASSERT_TRUE(QFile::setPermissions(folder.filePath(QStringLiteral("Print/sub/a.lbt")),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("Print/gone.lbt"))));
    WriteText(folder.filePath(QStringLiteral("Print/other.lbt")), "untouched");

    QList<RestoreEntry> entries;
    ASSERT_EQ(CheckBackupFile(zipPath, &entries), QString());
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].typeCode, 0);
    EXPECT_EQ(entries[2].name, QStringLiteral("Print/sub/a.lbt"));
    EXPECT_EQ(entries[2].TypeText(), QStringLiteral("打印样式"));

    const mode_t saved = ::umask(022);
    EXPECT_EQ(RestoreBackupFiles(entries, folder.pool()), QString());
    ::umask(saved);

    EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=1")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=2")), 0);
    EXPECT_EQ(ReadText(folder.filePath(QStringLiteral("Print/sub/a.lbt"))), "backed up");
    EXPECT_EQ(testsupport::FileMode(folder.filePath(QStringLiteral("Print/sub/a.lbt"))), 0444u);
    EXPECT_EQ(ReadText(folder.filePath(QStringLiteral("Print/gone.lbt"))), "gone since");
    EXPECT_EQ(testsupport::FileMode(folder.filePath(QStringLiteral("Print/gone.lbt"))), 0644u);
    EXPECT_EQ(ReadText(folder.filePath(QStringLiteral("Print/other.lbt"))), "untouched");
    const QStringList safety =
        QDir(folder.path()).entryList({DatabaseFileName(DatabaseFile::Data) + QStringLiteral(".恢复前_*")});
    ASSERT_EQ(safety.size(), 1);
    db::Connection old;
    old.OpenFile(folder.filePath(safety[0]));
    db::Query row(old);
    row.SetSql(QStringLiteral("select count(*) as n from xt_log where logid=2"));
    row.Open();
    EXPECT_EQ(row.AsInteger(u"n"), 1);
}

// A print style goes back to where the backup took it from, a sub-folder's into that sub-folder (made
// again when it is gone), whichever of two styles of one file name the archive holds first, also under a
// name that fills the file system's limit, and leaves the user's own files in Print alone. Styles whose
// places differ in letter case only, which land on one file where the file system ignores case, a style
// whose place or sub-folder is now a folder or a link, and one in a folder named like the restore's own
// staging folder are refused before anything is written: every live style stays as it was, those before
// the refused one in the list too.
TEST_F(RestoreTest, AStyleGoesBackWhereItCameFromAndNeverOntoAnothersFile)
{
    // 83 Chinese characters and two letters: 255 bytes with ".lbt", as long as a file name can be.
    const QString longest = QString(83, QChar(0x5546)) + QStringLiteral("xy.lbt");
    ASSERT_EQ(QFile::encodeName(longest).size(), 255);
    struct Case {
        const char *what;
        QStringList styles;       // under Print, in the archive's order; each backed up holding its own place
        QString refusal;          // empty for a restore that succeeds
        QString linked = {};      // a place of Print made a link out of it since the backup
        QStringList folders = {}; // places of Print made folders since the backup
        QStringList usersFiles = {}; // the user's own files put in Print since the backup
    };
    const QList<Case> cases = {
        {"the sub-folder's style after the one of Print", {"a.lbt", "sub/deeper/a.lbt"}, {}},
        {"the sub-folder's style before the one of Print", {"sub/deeper/z.lbt", "z.lbt"}, {}},
        {"a name as long as the file system allows, among others",
         {QStringLiteral("a.lbt"), longest, QStringLiteral("标签.lbt")},
         {}},
        {"a folder named like a style's staged copy once was",
         {"a.lbt", "a.lbt.tmp/x.lbt"},
         {},
         {},
         {QStringLiteral("a.lbt.tmp")}},
        {"a user's file named like a style's staged copy once was",
         {"a.lbt"},
         {},
         {},
         {},
         {QStringLiteral("a.lbt.tmp")}},
        {"file names in other letter case",
         {"A.lbt", "a.lbt"},
         QStringLiteral("勾选的打印样式Print/A.lbt与Print/a.lbt会写入同一个文件，请只勾选其中一个")},
        {"folders in other letter case",
         {"Sub/a.lbt", "sub/a.lbt"},
         QStringLiteral("勾选的打印样式Print/Sub/a.lbt与Print/sub/a.lbt会写入同一个文件，请只勾选其中一个")},
        {"a folder named like a style",
         {"X.LBT/a.lbt", "x.lbt"},
         QStringLiteral("勾选的打印样式Print/X.LBT/a.lbt与Print/x.lbt会写入同一个文件，请只勾选其中一个")},
        {"a sub-folder that is now a link out of Print",
         {"sub/a.lbt"},
         QStringLiteral("无法恢复打印样式Print/sub/a.lbt：Print/sub不是普通文件夹"),
         QStringLiteral("sub")},
        {"a style whose place is now a folder, after others",
         {"a.lbt", "d.lbt", "z.lbt"},
         QStringLiteral("无法恢复打印样式Print/d.lbt：Print/d.lbt不是普通文件"),
         {},
         {QStringLiteral("d.lbt")}},
        {"a style whose place is now a link out of Print",
         {"a.lbt", "d.lbt"},
         QStringLiteral("无法恢复打印样式Print/d.lbt：Print/d.lbt不是普通文件"),
         QStringLiteral("d.lbt")},
        {"a folder named like the restore's staging folder",
         {".restore-Ab12Cd/a.lbt", "a.lbt"},
         QStringLiteral(
             "无法恢复打印样式Print/.restore-Ab12Cd/a.lbt：Print/.restore-Ab12Cd与本软件恢复时使用的"
             "暂存文件夹同名")},
    };
    QTemporaryDir outside;
    const QString print = folder.filePath(QStringLiteral("Print"));
    int logId = 900;
    for (const Case &c : cases) {
        ASSERT_TRUE(QDir(print).removeRecursively());
        for (const QString &style : c.styles)
            WriteText(print + QLatin1Char('/') + style, style.toUtf8());
        const QString zipPath = Backup();
        // Since the backup: a row, the styles of Print changed, the sub-folders gone, the places of the
        // case made folders or a link, the user's files put there.
        testsupport::ExecSql(
            QStringLiteral("insert into xt_log(logid,opcontent) values(%1,'new')").arg(++logId));
        ASSERT_TRUE(QDir(print).removeRecursively() && QDir().mkpath(print));
        const auto replaced = [&c](const QString &style) {
            return style.contains(QLatin1Char('/')) || style == c.linked || c.folders.contains(style);
        };
        for (const QString &style : c.styles) {
            if (!replaced(style))
                WriteText(print + QLatin1Char('/') + style, "live");
        }
        for (const QString &place : c.folders)
            ASSERT_TRUE(QDir().mkpath(print + QLatin1Char('/') + place));
        if (!c.linked.isEmpty()) {
            ASSERT_TRUE(QFile::link(outside.path(), print + QLatin1Char('/') + c.linked));
        }
        for (const QString &file : c.usersFiles)
            WriteText(print + QLatin1Char('/') + file, "mine");

        QList<RestoreEntry> entries;
        ASSERT_EQ(CheckBackupFile(zipPath, &entries), QString()) << c.what;
        QStringList listed;
        for (const RestoreEntry &entry : entries.mid(1))
            listed << entry.name.mid(QStringLiteral("Print/").size());
        ASSERT_EQ(listed, c.styles) << c.what;
        const QString result =
            c.refusal.isEmpty() ? QString() : QStringLiteral("恢复备份文件失败！详细信息：") + c.refusal;
        EXPECT_EQ(RestoreBackupFiles(entries, folder.pool()).toStdString(), result.toStdString()) << c.what;

        const bool restored = c.refusal.isEmpty();
        EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=%1").arg(logId)),
                  restored ? 0 : 1)
            << c.what;
        for (const QString &style : c.styles) {
            const QByteArray content = restored          ? style.toUtf8()
                                       : replaced(style) ? QByteArray("<missing>")
                                                         : QByteArray("live");
            EXPECT_EQ(ReadText(print + QLatin1Char('/') + style), content)
                << c.what << ": " << style.toStdString();
        }
        for (const QString &place : c.folders) {
            EXPECT_TRUE(QFileInfo(print + QLatin1Char('/') + place).isDir()) << c.what;
        }
        for (const QString &file : c.usersFiles)
            EXPECT_EQ(ReadText(print + QLatin1Char('/') + file), "mine") << c.what;
        EXPECT_TRUE(QDir(outside.path()).isEmpty()) << c.what;
        // Nothing of the run stays in Print: what is there is the styles', the case's and the user's.
        QStringList left;
        for (QDirIterator it(print, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            left << it.next().mid(print.size() + 1);
        for (const QString &name : left) {
            const bool known = std::any_of(c.styles.begin(), c.styles.end(), [&name](const QString &style) {
                return style == name || style.startsWith(name + QLatin1Char('/'));
            });
            EXPECT_TRUE(known || name == c.linked || c.folders.contains(name) || c.usersFiles.contains(name))
                << c.what << ": " << name.toStdString();
        }
    }
}

// A place that cannot exist where the style goes back is refused, naming the style, before anything is
// written: a step longer than the folder's names may be, or a whole path longer than the system takes.
TEST_F(RestoreTest, APlaceTheFileSystemCannotHoldIsRefusedNamingTheStyle)
{
    const QString longest = QString(83, QChar(0x5546)) + QStringLiteral("xy.lbt"); // 255 bytes
    const QString tooLong = QString(84, QChar(0x5546)) + QStringLiteral(".lbt");   // 256 bytes
    const QString tooLongFolder = QString(86, QChar(0x5546));                      // 258 bytes
    const QString deepFolders = (QString(80, QChar(0x5546)) + QLatin1Char('/')).repeated(17);
    const qsizetype deepBytes =
        QFile::encodeName(folder.filePath(QStringLiteral("Print/")) + deepFolders + QStringLiteral("a.lbt"))
            .size();
    ASSERT_GE(deepBytes, PATH_MAX);
    const std::pair<QString, QString> cases[] = {
        {longest, QString()},
        {QString(80, QChar(0x5546)) + QLatin1Char('/') + longest, QString()},
        {tooLong, QStringLiteral("无法恢复打印样式Print/%1：名称“%1”长256字节，超过文件系统允许的255字节")
                      .arg(tooLong)},
        {tooLongFolder + QStringLiteral("/a.lbt"),
         QStringLiteral("无法恢复打印样式Print/%1/a.lbt：名称“%1”长258字节，超过文件系统允许的255字节")
             .arg(tooLongFolder)},
        {deepFolders + QStringLiteral("a.lbt"),
         QStringLiteral("无法恢复打印样式Print/%1a.lbt：路径长%2字节，超过系统允许的%3字节")
             .arg(deepFolders)
             .arg(deepBytes)
             .arg(PATH_MAX - 1)},
    };
    for (const auto &[place, refusal] : cases) {
        const QList<RestoreEntry> ticked = {
            {QStringLiteral("Print/a.lbt"), 1, QStringLiteral("/nowhere")},
            {QStringLiteral("Print/") + place, 1, QStringLiteral("/nowhere")}};
        EXPECT_EQ(PrintStylePlacesRefusal(ticked).toStdString(), refusal.toStdString())
            << place.toStdString();
    }
}

// Every style is staged before the first one is put in place: a style that cannot be staged (its unpacked
// copy gone) changes no live style, the one before it in the list neither, nor the data file. Only the
// disk failing while the staged styles take their places, after the data file has taken its own, leaves a
// part restored; the message names it, the data file included, and the style that failed with the cause.
// Of many styles restored it names the first few and their count, and the error log has them all.
// Nothing staged stays behind.
TEST_F(RestoreTest, AFailureWhileStagingChangesNoStyleAndOneWhilePlacingNamesTheStylesRestored)
{
    const QString print = folder.filePath(QStringLiteral("Print"));
    const QStringList styles = {QStringLiteral("a.lbt"), QStringLiteral("b.lbt"), QStringLiteral("c.lbt")};
    for (const QString &style : styles)
        WriteText(print + QLatin1Char('/') + style, style.toUtf8());
    const QString zipPath = Backup();
    testsupport::ExecSql(QStringLiteral("insert into xt_log(logid,opcontent) values(8,'after the backup')"));
    for (const QString &style : styles)
        WriteText(print + QLatin1Char('/') + style, "live");
    const auto contents = [&] {
        QStringList texts;
        for (const QString &name :
             QDir(print).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            texts << name + QLatin1Char('=') + QString::fromUtf8(ReadText(print + QLatin1Char('/') + name));
        return texts.join(u' ');
    };

    QList<RestoreEntry> entries;
    ASSERT_EQ(CheckBackupFile(zipPath, &entries), QString());
    ASSERT_EQ(entries.size(), 4);
    ASSERT_TRUE(QFile::remove(entries[3].path));
    const QString staging = RestoreBackupFiles(entries, folder.pool());
    EXPECT_EQ(staging.toStdString(),
              QStringLiteral("恢复备份文件失败！详细信息：无法暂存打印样式Print/c.lbt："
                             "无法读取解压出的副本（文件或文件夹不存在）；现有文件均未改动")
                  .toStdString());
    EXPECT_EQ(contents(), QStringLiteral("a.lbt=live b.lbt=live c.lbt=live"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=8")), 1);

    // Before the nth style takes its place, its place becomes a folder: the disk refuses the rename.
    const auto restoreRefusedAt = [&](int nth, const QString &style) {
        int placed = 0;
        return RestoreBackupFiles(entries, folder.pool(), [&](RestoreStep step) {
            if (step == RestoreStep::PlaceStyle && ++placed == nth) {
                ASSERT_TRUE(QFile::remove(print + QLatin1Char('/') + style) &&
                            QDir().mkpath(print + QLatin1Char('/') + style + QStringLiteral("/kept")));
            }
        });
    };
    ASSERT_EQ(CheckBackupFile(zipPath, &entries), QString());
    const QString placing = restoreRefusedAt(2, QStringLiteral("b.lbt"));
    EXPECT_EQ(placing.toStdString(),
              QStringLiteral("恢复备份文件失败！详细信息：无法放回打印样式Print/b.lbt：目标是一个文件夹。"
                             "已恢复：数据文件、打印样式Print/a.lbt；其余文件未改动")
                  .toStdString());
    EXPECT_EQ(contents(), QStringLiteral("a.lbt=a.lbt b.lbt=<missing> c.lbt=live"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=8")), 0);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("restore.tmp*")}, QDir::Files), QStringList());

    // Thirty styles, the twenty-first of which fails: the message stays short, the error log has all.
    ASSERT_TRUE(QDir(print).removeRecursively());
    QStringList many;
    for (int n = 1; n <= 30; ++n)
        many << QStringLiteral("s%1.lbt").arg(n, 2, 10, QLatin1Char('0'));
    for (const QString &style : many)
        WriteText(print + QLatin1Char('/') + style, "backed up");
    const QString manyZip = Backup();
    ASSERT_EQ(CheckBackupFile(manyZip, &entries), QString());
    const QString many20 = restoreRefusedAt(21, QStringLiteral("s21.lbt"));
    EXPECT_EQ(many20.toStdString(),
              QStringLiteral("恢复备份文件失败！详细信息：无法放回打印样式Print/s21.lbt：目标是一个文件夹。"
                             "已恢复：数据文件和20个打印样式（Print/s01.lbt、Print/s02.lbt、Print/s03.lbt、"
                             "Print/s04.lbt、Print/s05.lbt 等，完整列表见错误日志）；其余文件未改动")
                  .toStdString());
    const QStringList log = testsupport::ErrorLogLines(folder.path());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.constLast().contains(QStringLiteral("[R_10000]"))) << log.constLast().toStdString();
    for (int n = 1; n <= 20; ++n)
        EXPECT_TRUE(log.constLast().contains(QStringLiteral("打印样式Print/%1").arg(many[n - 1]))) << n;
    EXPECT_FALSE(log.constLast().contains(QStringLiteral("Print/s22.lbt")));
}

// The fractions a run reported: each above the one before, within 0..1, ending at 1.
void ExpectCountsForwardToTheEnd(const std::vector<double> &reported, size_t atLeast)
{
    EXPECT_GE(reported.size(), atLeast);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end(), std::less_equal<double>()));
    ASSERT_FALSE(reported.empty());
    EXPECT_GE(reported.front(), 0.0);
    EXPECT_DOUBLE_EQ(reported.back(), 1.0);
}

size_t CountBetween(const std::vector<double> &reported, double above, double below)
{
    return size_t(std::count_if(reported.begin(), reported.end(),
                                [&](double done) { return done > above && done < below; }));
}

// A data file of some megabytes shows its backup, its check and its restore step by step: the page copies
// and the zip in the backup, the unpacking in the check, both page copies in the restore.
TEST_F(RestoreTest, ALargeFileCountsItsProgressForwardThroughBackupCheckAndRestore)
{
    testsupport::ExecSql(
        QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<4000) "
                       "insert into xt_log(logid,opcontent) select 100000+i, randomblob(2000) from n"));
    std::vector<double> backup;
    TBackupConfig settings;
    QStringList fileList;
    const QString zipPath = folder.filePath(QStringLiteral("large.zip"));
    ASSERT_EQ(RunBackup(zipPath, QDateTime(QDate(2026, 10, 30), QTime(8, 0)), settings, fileList, {},
                        [&backup](double done) { backup.push_back(done); }),
              BackupSucceededText);
    ExpectCountsForwardToTheEnd(backup, 20);
    EXPECT_GE(CountBetween(backup, 0, 0.25), 3u) << "the page copy";
    EXPECT_GE(CountBetween(backup, 0.25, 1), 10u) << "the zip";

    std::vector<double> check;
    QList<RestoreEntry> entries;
    ASSERT_EQ(CheckBackupFile(zipPath, &entries, [&check](double done) { check.push_back(done); }),
              QString());
    ExpectCountsForwardToTheEnd(check, 20);

    std::vector<double> restore;
    ASSERT_EQ(
        RestoreBackupFiles(entries, folder.pool(), {}, [&restore](double done) { restore.push_back(done); }),
        QString());
    ExpectCountsForwardToTheEnd(restore, 8);
    EXPECT_GE(CountBetween(restore, 0.35, 0.65), 3u) << "the staged copy";
    EXPECT_GE(CountBetween(restore, 0.65, 0.95), 3u) << "the safety copy";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid>100000")), 4000);
}

TEST_F(RestoreTest, TheChosenFileDecidesHowItIsRead)
{
    QList<RestoreEntry> entries;
    WriteText(folder.filePath(QStringLiteral("x.txt")), "x");
    EXPECT_EQ(CheckBackupFile(folder.filePath(QStringLiteral("x.txt")), &entries),
              QStringLiteral("无效的备份文件！"));
    QFile::copy(folder.databasePath(DatabaseFile::Data), folder.filePath(QStringLiteral("bare.BAK")));
    EXPECT_EQ(CheckBackupFile(folder.filePath(QStringLiteral("bare.BAK")), &entries), QString());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("bare.BAK"));
    EXPECT_EQ(entries[0].typeCode, 0);
}

// A copy of the live data file changed by `sql`, as a hostile archive would carry it.
QString ChangedCopy(const testsupport::TestProgramFolder &folder, const QString &name, const QString &sql)
{
    const QString path = folder.filePath(name);
    db::BackupDatabaseFile(folder.databasePath(DatabaseFile::Data), path);
    db::Connection copy;
    copy.OpenFile(path);
    copy.ExecSql(sql);
    return path;
}

// The objects that version 6 and 7 of the database added: a file of version 5 lacks them.
const QString BackToVersion5 = QStringLiteral(
    "drop trigger aa_goods_count_insert; drop trigger aa_goods_count_delete; drop trigger "
    "aa_goods_count_update;"
    "drop trigger aa_goods_change_insert; drop trigger aa_goods_change_delete;"
    "drop trigger aa_goods_change_update; drop table aa_goods_count; drop table aa_goods_change;"
    "drop index aa_goods_useflag; drop index aa_goods_useflag_type; drop index aa_goods_updateday;"
    "drop index aa_goodstype_levelcode_nocase;"
    "update xt_accountset set cfgvalues='5' where typeflag=1 and cfgkey='dbver';");

// Data files that are not this program's, damaged, or in which nobody could log in as an administrator
// once they are in place (an older one after the program's upgrade) are refused before anything is
// replaced, picked bare or in an archive, and what the check unpacked goes; a file with an administrator
// who can log in comes back.
TEST_F(RestoreTest, ARefusedDataFileReplacesNothingAndNeverReportsSuccess)
{
    testsupport::ExecSql(QStringLiteral("insert into xt_log(logid,opcontent) values(7,'live')"));
    const QString foreignDb = folder.filePath(QStringLiteral("foreign.bak"));
    {
        db::Connection other;
        other.OpenFile(foreignDb, db::Connection::OpenMode::ReadWriteCreate);
        other.ExecSql(QStringLiteral("create table t(x)"));
    }
    const QString garbage = folder.filePath(QStringLiteral("garbage.bak"));
    WriteText(garbage, QByteArray(8192, 'z'));
    const QString noAdministrator = QStringLiteral("备份中没有可以登录的管理员，恢复后将无人能够登录");
    struct Case {
        const char *what;
        QString path;
        QString reason;       // "" when the file comes back
        bool atCheck = false; // refused by the check already, by its header
    };
    const Case cases[] = {
        {"a foreign file", foreignDb, QStringLiteral("不是本软件的数据文件")},
        {"a newer file",
         ChangedCopy(
             folder, QStringLiteral("newer.bak"),
             QStringLiteral("update xt_accountset set cfgvalues='%1' where typeflag=1 and cfgkey='dbver'")
                 .arg(ProgramDbVersion + 1)),
         QStringLiteral("数据文件的版本与本软件不符")},
        {"no database at all", garbage, QStringLiteral("不是有效的数据文件"), true},
        {"no administrator",
         ChangedCopy(folder, QStringLiteral("none.bak"), QStringLiteral("update aa_staff set gly_flag=0")),
         noAdministrator},
        {"only a departed administrator",
         ChangedCopy(folder, QStringLiteral("departed.bak"), QStringLiteral("update aa_staff set useflag=1")),
         noAdministrator},
        {"an administrator who may not log in",
         ChangedCopy(folder, QStringLiteral("no-login.bak"),
                     QStringLiteral("update aa_staff set loginflag=0")),
         noAdministrator},
        {"an administrator whose flags are null",
         ChangedCopy(folder, QStringLiteral("null-flags.bak"),
                     QStringLiteral("update aa_staff set loginflag=null, useflag=null")),
         noAdministrator},
        {"an older file without an administrator",
         ChangedCopy(folder, QStringLiteral("older-none.bak"),
                     BackToVersion5 + QStringLiteral("update aa_staff set gly_flag=0")),
         noAdministrator},
        {"an administrator who can log in beside a departed one",
         ChangedCopy(folder, QStringLiteral("good.bak"),
                     QStringLiteral("update aa_staff set useflag=1; insert into aa_staff(staffid,tablecode,"
                                    "name,useflag,loginflag,gly_flag) values(2,'YG0002','店长',0,1,1)")),
         QString()},
    };
    const QString work = BackupWorkFolder();
    const QString data = folder.databasePath(DatabaseFile::Data);
    for (const Case &c : cases) {
        const QString archive = folder.filePath(QStringLiteral("picked.zip"));
        testsupport::WriteZip(
            archive, {{"10.1_a_data.bak", testsupport::ReadFileBytes(c.path)}, {"Print/s.lbt", "style"}});
        for (const QString &picked : {c.path, archive}) {
            QList<RestoreEntry> entries;
            const QString checked = CheckBackupFile(picked, &entries);
            if (c.atCheck) {
                EXPECT_EQ(
                    checked.toStdString(),
                    (QStringLiteral("验证备份文件失败！详细信息：") + c.reason + QStringLiteral("：") +
                     (picked == archive ? QStringLiteral("10.1_a_data.bak") : QFileInfo(picked).fileName()))
                        .toStdString())
                    << c.what;
                EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                    << c.what;
                continue;
            }
            ASSERT_EQ(checked, QString()) << c.what;
            const QByteArray before = testsupport::FileDigest(data);
            const QString result = RestoreBackupFiles(entries, folder.pool());
            EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << c.what;
            if (c.reason.isEmpty()) {
                EXPECT_EQ(result, QString()) << c.what;
                EXPECT_EQ(Count(QStringLiteral("select count(*) from aa_staff where staffid=2")), 1)
                    << c.what;
                continue;
            }
            EXPECT_EQ(result.toStdString(), (QStringLiteral("恢复备份文件失败！详细信息：") + c.reason +
                                             QStringLiteral("：") + entries[0].name)
                                                .toStdString())
                << c.what;
            EXPECT_EQ(testsupport::FileDigest(data), before) << c.what;
            EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Print/s.lbt")))) << c.what;
            EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=7")), 1) << c.what;
            EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("restore.tmp*")}, QDir::Files),
                      QStringList())
                << c.what;
        }
    }
}

// An archive that unpacks honestly to megabytes of what is a data file by its header alone: the restore
// refuses it and has removed everything the check unpacked by the time it returns, as it does after a
// failure.
TEST_F(RestoreTest, ARefusedOrFailedRestoreRemovesWhatTheCheckUnpackedAtOnce)
{
    const QString bomb = folder.filePath(QStringLiteral("bomb.zip"));
    testsupport::WriteZip(bomb, {{"10.1_a_data.bak", testsupport::SqliteHeaderThenZeros(2048, 2048)},
                                 {"Print/a.lbt", "style"}});
    const QString work = BackupWorkFolder();
    const auto workIsEmpty = [&work] {
        return QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    QList<RestoreEntry> entries;
    ASSERT_EQ(CheckBackupFile(bomb, &entries), QString());
    ASSERT_FALSE(workIsEmpty());
    EXPECT_TRUE(RestoreBackupFiles(entries, folder.pool()).startsWith(QStringLiteral("恢复备份文件失败！")));
    EXPECT_TRUE(workIsEmpty());

    const QString zipPath = Backup();
    ASSERT_EQ(CheckBackupFile(zipPath, &entries), QString());
    const QString result = RestoreBackupFiles(entries, folder.pool(), [](RestoreStep step) {
        if (step == RestoreStep::Replace)
            throw std::runtime_error("stopped");
    });
    EXPECT_EQ(result, QStringLiteral(
                          "恢复备份文件失败！详细信息：无法以备份替换数据文件：stopped。现有文件均未改动"));
    EXPECT_TRUE(workIsEmpty());
}

// A failure of any step before the moves (the checks, the staging, the safety copy, closing the pool,
// the data file's rename itself), and a connection a worker still holds, replace nothing: the data file
// and every style stay as they were, nothing the run wrote stays behind, and the pool still works.
TEST_F(RestoreTest, AFailureBeforeTheMovesReplacesNothingAndThePoolStillWorks)
{
    const QString print = folder.filePath(QStringLiteral("Print"));
    for (const QString &style : {QStringLiteral("a.lbt"), QStringLiteral("sub/b.lbt")})
        WriteText(print + QLatin1Char('/') + style, "backed up");
    testsupport::ExecSql(QStringLiteral("insert into xt_log(logid,opcontent) values(7,'live')"));
    const QString zipPath = Backup();
    testsupport::ExecSql(QStringLiteral("insert into xt_log(logid,opcontent) values(8,'live too')"));
    ASSERT_TRUE(QDir(print + QStringLiteral("/sub")).removeRecursively());
    WriteText(print + QStringLiteral("/a.lbt"), "live");
    struct Case {
        const char *what;
        std::optional<RestoreStep> stop; // the step a failure stops the run before; none: a held connection
        QString message;
    };
    const QString unchanged = QStringLiteral("；现有文件均未改动");
    const Case cases[] = {
        {"the checks", RestoreStep::CheckData, QStringLiteral("stopped") + unchanged},
        {"staging the styles", RestoreStep::StageStyles,
         QStringLiteral("无法暂存打印样式：stopped") + unchanged},
        {"the safety copy", RestoreStep::SafetyCopy,
         QStringLiteral("无法保存现有数据文件的安全副本：stopped") + unchanged},
        {"closing the pool", RestoreStep::ClosePool, QStringLiteral("stopped") + unchanged},
        {"the data file's rename", RestoreStep::Replace,
         QStringLiteral("无法以备份替换数据文件：stopped。现有文件均未改动")},
        {"a connection a worker holds", std::nullopt,
         QStringLiteral("数据文件仍在使用中（有后台任务正在读写数据），请等它结束后再试")},
    };
    QList<RestoreEntry> entries;
    for (const Case &c : cases) {
        ASSERT_EQ(CheckBackupFile(zipPath, &entries), QString()) << c.what; // each restore empties it
        QString result;
        if (c.stop) {
            result = RestoreBackupFiles(entries, folder.pool(), [&c](RestoreStep step) {
                if (step == *c.stop)
                    throw std::runtime_error("stopped");
            });
        } else {
            db::Connection held(DbPoolName);
            result = RestoreBackupFiles(entries, folder.pool());
        }
        EXPECT_EQ(result.toStdString(),
                  (QStringLiteral("恢复备份文件失败！详细信息：") + c.message).toStdString())
            << c.what;
        EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=8")), 1) << c.what;
        EXPECT_EQ(ReadText(print + QStringLiteral("/a.lbt")), "live") << c.what;
        EXPECT_FALSE(QFileInfo::exists(print + QStringLiteral("/sub"))) << c.what;
        EXPECT_EQ(QDir(print).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("a.lbt")})
            << c.what;
        EXPECT_EQ(CopiesOfTheDataFile(folder.path()), QStringList()) << c.what;
    }
}

// On file systems of the test's own: a disk that fills up at the safety copy of the data file or while the
// styles are staged, a sub-folder of Print on another file system or read-only, Print read-only, and a
// read-only program folder with the data file ticked. Each is refused or fails before anything is replaced,
// with its cause in Chinese and no internal path: the data file and every style stay as they were, and
// nothing the run wrote stays behind.
TEST(RestoreOnFileSystemsOfItsOwn, AFullDiskOrAFolderThatCannotTakeAFileReplacesNothing)
{
    QString skipReason;
    switch (testsupport::RunInOwnMountNamespace(&skipReason)) {
    case testsupport::MountNamespaceRun::Skipped:
        GTEST_SKIP() << skipReason.toStdString();
    case testsupport::MountNamespaceRun::Done:
        return;
    case testsupport::MountNamespaceRun::Inside:
        break;
    }
    OperatorName = QStringLiteral("op1");
    enum class Trouble {
        FullAtSafetyCopy,
        FullWhileStaging,
        SubFolderElsewhere,
        SubFolderReadOnly,
        PrintReadOnly,
        ProgramFolderReadOnly
    };
    struct Case {
        const char *what;
        Trouble trouble;
        QString message;
    };
    const QString unchanged = QStringLiteral("；现有文件均未改动");
    const Case cases[] = {
        {"the disk full at the safety copy", Trouble::FullAtSafetyCopy,
         QStringLiteral("无法保存现有数据文件的安全副本：磁盘空间已满") + unchanged},
        {"the disk full while the styles are staged", Trouble::FullWhileStaging,
         QStringLiteral("无法暂存打印样式Print/big.lbt：无法写入副本（磁盘空间已满）") + unchanged},
        {"a sub-folder on another file system", Trouble::SubFolderElsewhere,
         QStringLiteral(
             "无法恢复打印样式Print/sub/b.lbt：文件夹Print/sub在另一个文件系统上，暂存的副本无法移入")},
        {"a read-only sub-folder", Trouble::SubFolderReadOnly,
         QStringLiteral("无法恢复打印样式Print/sub/b.lbt：文件夹Print/sub不能写入（文件系统是只读的）")},
        {"Print read-only", Trouble::PrintReadOnly,
         QStringLiteral("无法恢复打印样式Print/a.lbt：文件夹Print不能写入（文件系统是只读的）")},
        {"the program folder read-only, the data file ticked alone", Trouble::ProgramFolderReadOnly,
         QStringLiteral("无法恢复数据文件：程序文件夹不能写入（文件系统是只读的）")},
    };
    const QByteArray savedTemp = qgetenv("TMPDIR");
    for (const Case &c : cases) {
        QTemporaryDir disk;
        testsupport::MountTmpfs(disk.path(), qint64(1) << 30);
        qputenv("TMPDIR", QFile::encodeName(disk.path()));
        {
            testsupport::TestProgramFolder folder;
            const QString print = folder.filePath(QStringLiteral("Print"));
            // A data file of some megabytes, so that the disk can be filled between its two copies.
            testsupport::ExecSql(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i+1 from n where i<1000) "
                "insert into xt_log(logid,opcontent) select 100000+i, randomblob(4000) from n"));
            WriteText(print + QStringLiteral("/a.lbt"), "backed up");
            WriteText(print + QStringLiteral("/big.lbt"), QByteArray(2 << 20, 'b'));
            WriteText(print + QStringLiteral("/sub/b.lbt"), "backed up");
            const QString zipPath = backuptest::BackUpWithPrintFolder(folder);
            testsupport::ExecSql(
                QStringLiteral("insert into xt_log(logid,opcontent) values(8,'after the backup')"));
            for (const QString &style : {QStringLiteral("a.lbt"), QStringLiteral("sub/b.lbt")})
                WriteText(print + QLatin1Char('/') + style, "live");
            QList<RestoreEntry> entries;
            ASSERT_EQ(CheckBackupFile(zipPath, &entries), QString()) << c.what;
            ASSERT_EQ(entries.size(), 4);
            const qint64 dataBytes = QFileInfo(entries[0].path).size();
            const QByteArray data = testsupport::FileDigest(folder.databasePath(DatabaseFile::Data));
            QString innerMount;
            switch (c.trouble) {
            case Trouble::FullAtSafetyCopy: // room for the staged data file and the styles, not the safety
                                            // copy
                testsupport::MountTmpfs(
                    disk.path(), testsupport::UsedBytes(disk.path()) + dataBytes + (3 << 20) + dataBytes / 2,
                    true);
                break;
            case Trouble::FullWhileStaging: // room for the staged data file, not the large style
                testsupport::MountTmpfs(disk.path(),
                                        testsupport::UsedBytes(disk.path()) + dataBytes + (512 << 10), true);
                break;
            case Trouble::SubFolderElsewhere:
                innerMount = print + QStringLiteral("/sub");
                testsupport::MountTmpfs(innerMount, 1 << 20);
                WriteText(innerMount + QStringLiteral("/b.lbt"), "live");
                break;
            case Trouble::SubFolderReadOnly:
                innerMount = print + QStringLiteral("/sub");
                testsupport::BindReadOnly(innerMount);
                break;
            case Trouble::PrintReadOnly:
                innerMount = print;
                testsupport::BindReadOnly(innerMount);
                break;
            case Trouble::ProgramFolderReadOnly:
                innerMount = folder.path();
                testsupport::BindReadOnly(innerMount);
                entries = entries.mid(0, 1);
                break;
            }
            EXPECT_EQ(RestoreBackupFiles(entries, folder.pool()).toStdString(),
                      (QStringLiteral("恢复备份文件失败！详细信息：") + c.message).toStdString())
                << c.what;
            EXPECT_EQ(testsupport::FileDigest(folder.databasePath(DatabaseFile::Data)), data) << c.what;
            EXPECT_EQ(Count(QStringLiteral("select count(*) from xt_log where logid=8")), 1) << c.what;
            EXPECT_EQ(ReadText(print + QStringLiteral("/a.lbt")), "live") << c.what;
            EXPECT_EQ(ReadText(print + QStringLiteral("/sub/b.lbt")), "live") << c.what;
            EXPECT_EQ(
                QDir(print).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                (QStringList{QStringLiteral("a.lbt"), QStringLiteral("big.lbt"), QStringLiteral("sub")}))
                << c.what;
            EXPECT_EQ(CopiesOfTheDataFile(folder.path()), QStringList()) << c.what;
            if (!innerMount.isEmpty())
                testsupport::Unmount(innerMount);
        }
        if (savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
        testsupport::Unmount(disk.path());
    }
}

TEST_F(RestoreTest, TheRestartFlagIsWritten)
{
    WriteRestartFlag();
    EXPECT_EQ(os::IniFile(folder.filePath(QStringLiteral("config.ini")))
                  .ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), 0),
              1);
}

// A data file whose schema is not the program's own for its version is refused, however little it adds
// or changes, and an older one only after the program's own upgrade of its copy: nothing is replaced and
// no copy stays behind.
TEST_F(RestoreTest, ADataFileWithAnotherSchemaIsRefusedAndNothingIsReplaced)
{
    testsupport::ExecSql(QStringLiteral("insert into aa_goods(goodsid,name) values(1,'product');"
                                        "insert into xt_log(logid,opcontent) values(7,'live')"));
    const std::pair<const char *, QString> hostile[] = {
        {"a trigger that empties the products",
         QStringLiteral("create trigger wipe after insert on xt_log begin delete from aa_goods; end")},
        {"a view", QStringLiteral("create view v as select * from aa_staff")},
        {"an index", QStringLiteral("create index extra on xt_log(opcontent)")},
        {"a table", QStringLiteral("create table extra(x)")},
        {"a column", QStringLiteral("alter table aa_staff add column extra text")},
        {"a changed trigger",
         QStringLiteral(
             "drop trigger aa_goods_change_trim; create trigger aa_goods_change_trim after insert on "
             "aa_goods_change begin delete from aa_goods; end")},
        {"a missing index", QStringLiteral("drop index xt_log_billid")},
        {"an older file with a trigger",
         BackToVersion5 +
             QStringLiteral("create trigger wipe after insert on xt_log begin delete from aa_goods; end")},
        {"an older file whose trigger the upgrade would have made",
         BackToVersion5 +
             QStringLiteral("create trigger aa_goods_change_insert after insert on aa_goods begin "
                            "delete from aa_staff; end")},
    };
    for (const auto &[what, sql] : hostile) {
        const QString path = ChangedCopy(folder, QStringLiteral("hostile.bak"), sql);
        const QString result = RestoreBackupFiles({{QStringLiteral("hostile.bak"), 0, path}}, folder.pool());
        EXPECT_TRUE(
            result.startsWith(QStringLiteral("恢复备份文件失败！详细信息：数据文件的结构与本软件不符")))
            << what << ": " << result.toStdString();
        testsupport::ExecSql(QStringLiteral("insert into xt_log(logid,opcontent) values(null,'a log row')"));
        EXPECT_EQ(Count(QStringLiteral("select count(*) from aa_goods")), 1) << what;
        EXPECT_EQ(
            Count(QStringLiteral("select count(*) from sqlite_master where name in ('wipe','extra','v')")),
            0);
        EXPECT_EQ(QDir(folder.path())
                      .entryList({QStringLiteral("restore.tmp*"), QStringLiteral(".backup-*")},
                                 QDir::Files | QDir::Hidden),
                  QStringList())
            << what;
    }
}

TEST_F(RestoreTest, AnOlderDataFileComesBackThroughTheProgramsUpgrade)
{
    testsupport::ExecSql(QStringLiteral("insert into aa_goods(goodsid,name) values(1,'old product')"));
    const QString older = ChangedCopy(folder, QStringLiteral("older.bak"), BackToVersion5);
    testsupport::ExecSql(QStringLiteral("delete from aa_goods"));

    EXPECT_EQ(RestoreBackupFiles({{QStringLiteral("older.bak"), 0, older}}, folder.pool()), QString());
    EXPECT_EQ(testsupport::ScalarText(
                  QStringLiteral("select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'")),
              QString::number(ProgramDbVersion));
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select goodscount from aa_goods_count")).join(u','),
              QStringLiteral("1"));
    EXPECT_EQ(CheckRestorableDataFile(folder.databasePath(DatabaseFile::Data)), QString());
}

// Under the usual umask 022 the restore's unpacked copies are the owner's alone, in a folder of the owner's.
TEST_F(RestoreTest, UnpackedCopiesAreTheOwnersAlone)
{
    WriteText(folder.filePath(QStringLiteral("Print/a.lbt")), "style");
    const QString zipPath = Backup();
    QFile::copy(folder.databasePath(DatabaseFile::Data), folder.filePath(QStringLiteral("bare.bak")));
    const mode_t saved = ::umask(022);
    for (const QString &chosen : {zipPath, folder.filePath(QStringLiteral("bare.bak"))}) {
        QList<RestoreEntry> entries;
        EXPECT_EQ(CheckBackupFile(chosen, &entries), QString());
        ASSERT_FALSE(entries.isEmpty());
        for (const RestoreEntry &entry : entries)
            EXPECT_EQ(testsupport::FileMode(entry.path), 0600u) << entry.name.toStdString();
        EXPECT_EQ(testsupport::FileMode(BackupWorkFolder()), 0700u);
    }
    ::umask(saved);
}

// What stands in the program folder besides its own files: the database files with their journals,
// config.ini, the kill test's archives and the restores' safety copies. T_Zip must hold nothing.
QStringList Leftovers(const QString &programFolder)
{
    static const QRegularExpression own(QStringLiteral(
        "^(TP_(datacfg|gridcfg|updatecfg)10\\.1\\.mdb(-wal|-shm)?|config\\.ini|kill-\\d+\\.zip|"
        "TP_datacfg10\\.1\\.mdb\\.恢复前_\\d{14})$"));
    QStringList left;
    for (const QString &name : QDir(programFolder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!own.match(name).hasMatch())
            left << name;
    for (const QString &name : QDir(programFolder + QStringLiteral("/T_Zip"))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        left << QStringLiteral("T_Zip/") + name;
    return left;
}

// The next start of the program: the clean-up once the instance lock is held, then the data module, which
// empties T_Zip.
void StartAgain(testsupport::TestProgramFolder &folder)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    RemoveInterruptedWorkLeftovers();
    folder.pool().ClearConnectionDefs(); // the data module defines the pool itself
    {
        TClt_DM1 module;
    }
    qunsetenv("XDG_CONFIG_HOME");
}

// The texts of one column of the data file's rows, sorted.
QStringList ColumnTexts(db::Connection &connection, const QString &sql)
{
    db::Query query(connection);
    query.SetSql(sql);
    query.Open();
    QStringList texts;
    for (int row = 0; row < query.Data().RecordCount(); ++row)
        texts << query.Data().Value(row, 0).toString();
    texts.sort();
    return texts;
}

// A process that writes and backs up (or restores) in a loop, each backup into an archive of its own, is
// killed at a random moment of a backup (or of a restore), 20 times each, and started again: the data
// file always passes the integrity check and holds every row the process reported as committed, nothing
// the kill cut short stays behind, and every archive has its log row and every row its archive. The
// moment is drawn within the length of the process's previous step, over a data file of a few megabytes,
// so nearly every kill lands inside the step.
class KillTest : public RestoreTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(KillTest, TheDataFileSurvivesAKillAtRandomMomentsOfTheStep)
{
    testsupport::ExecSql(
        QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<1500) "
                       "insert into xt_log(logid,opcontent) select 100000+i, randomblob(2000) from n"));
    const QString child = QStringLiteral(VORLA_BACKUP_RESTORE_CHILD);
    const bool backupMode = QByteArray(GetParam()) == "backup";
    folder.pool().Close();
    int nextId = 1000;
    QList<int> committed;
    int killedInside = 0;
    int killedWithArchive = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess process;
        process.start(child, {folder.path(), QString::number(nextId), QString::fromLatin1(GetParam())});
        ASSERT_TRUE(process.waitForStarted(5000));
        // The first step is timed; the kill comes at a random moment of the second.
        QElapsedTimer clock;
        qint64 stepLength = -1;
        int begins = 0;
        bool endedAfterKill = false;
        QByteArray pending;
        const auto readLines = [&](bool afterKill) {
            pending += afterKill ? process.readAllStandardOutput() : process.readAll();
            while (pending.contains('\n')) {
                const int at = int(pending.indexOf('\n'));
                const QByteArray line = pending.left(at).trimmed();
                pending.remove(0, at + 1);
                if (line == "begin") {
                    ++begins;
                    clock.start();
                } else if (line == "end") {
                    if (stepLength < 0)
                        stepLength = clock.elapsed();
                    endedAfterKill = afterKill && begins >= 2;
                } else if (!line.isEmpty()) {
                    committed << line.toInt();
                }
            }
        };
        while (begins < 2 && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            readLines(false);
        }
        ASSERT_EQ(begins, 2) << process.readAllStandardError().toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(quint32(std::max<qint64>(stepLength, 1) * 800)));
        process.kill(); // SIGKILL
        process.waitForFinished(5000);
        readLines(true);
        if (!endedAfterKill)
            ++killedInside;
        StartAgain(folder);
        EXPECT_EQ(Leftovers(folder.path()), QStringList()) << "round " << round;

        db::Connection check;
        check.OpenFile(folder.databasePath(DatabaseFile::Data));
        db::Query integrity(check);
        integrity.SetSql(QStringLiteral("pragma integrity_check"));
        integrity.Open();
        ASSERT_EQ(integrity.Data().Value(0, 0).toString(), QStringLiteral("ok")) << "round " << round;
        // A row committed just before the kill may not have been announced: it is there, or not.
        QStringList ids;
        for (int id : committed)
            ids << QString::number(id);
        db::Query rows(check);
        rows.SetSql(
            QStringLiteral("select count(*) as n from xt_log where logid in (%1)").arg(ids.join(u',')));
        rows.Open();
        EXPECT_EQ(rows.AsInteger(u"n"), committed.size()) << "round " << round;
        db::Query last(check);
        last.SetSql(QStringLiteral("select max(logid) as n from xt_log"));
        last.Open();
        nextId = int(last.AsInteger(u"n")) + 1;

        // The archives of this round, each with its row or, for the one the kill cut short, neither; a
        // restore takes the rows back to its backup's, so there only the files are counted.
        QStringList archives;
        for (const QString &name : QDir(folder.path()).entryList({QStringLiteral("kill-*.zip")}, QDir::Files))
            archives << folder.filePath(name);
        archives.sort();
        if (backupMode) {
            EXPECT_EQ(
                ColumnTexts(check, QStringLiteral("select bakfile from xt_baklog")).join(u'\n').toStdString(),
                archives.join(u'\n').toStdString())
                << "round " << round;
            for (const QString &archive : archives)
                EXPECT_TRUE(IsBackupArchiveFile(archive)) << archive.toStdString();
            if (archives.contains(folder.filePath(QStringLiteral("kill-%1.zip").arg(committed.last()))))
                ++killedWithArchive;
            check.ExecSql(QStringLiteral("delete from xt_baklog"));
        }
        for (const QString &archive : archives)
            QFile::remove(archive);
    }
    RecordProperty("kills_inside_the_step", killedInside);
    RecordProperty("kills_that_left_the_archive_with_its_row", killedWithArchive);
    EXPECT_GE(killedInside, 10) << "the kills should land inside the step";
    InitConnectionPool(folder.pool());
}

INSTANTIATE_TEST_SUITE_P(DuringBackupAndDuringRestore, KillTest, testing::Values("backup", "restore"));

// A backup killed where its files and its row part: its archive complete beside the target before the row
// is written, and after it, before the archive has taken its name. After the next start the archive stands
// with its row in the second case and neither in the first.
TEST_F(RestoreTest, ABackupKilledBetweenItsArchiveAndItsRowLeavesBothOrNeither)
{
    const QString child = QStringLiteral(VORLA_BACKUP_RESTORE_CHILD);
    folder.pool().Close();
    const std::pair<const char *, bool> cases[] = {{"pause-row", false}, {"pause-name", true}};
    int id = 1000;
    for (const auto &[mode, kept] : cases) {
        QProcess process;
        process.start(child, {folder.path(), QString::number(id), QString::fromLatin1(mode)});
        ASSERT_TRUE(process.waitForStarted(5000));
        QByteArray said;
        while (!said.contains("paused\n") && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            said += process.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("paused\n")) << mode << process.readAllStandardError().toStdString();
        const QString archive = folder.filePath(QStringLiteral("kill-%1.zip").arg(id++));
        EXPECT_FALSE(QFileInfo::exists(archive)) << mode << ": the archive waits beside its target";
        process.kill(); // SIGKILL
        process.waitForFinished(5000);

        StartAgain(folder);
        EXPECT_EQ(QFileInfo(archive).isFile(), kept) << mode;
        if (kept) {
            EXPECT_TRUE(IsBackupArchiveFile(archive)) << mode;
        }
        db::Connection check;
        check.OpenFile(folder.databasePath(DatabaseFile::Data));
        EXPECT_EQ(
            ColumnTexts(check, QStringLiteral("select bakfile from xt_baklog")).join(u'\n').toStdString(),
            kept ? archive.toStdString() : std::string())
            << mode;
        EXPECT_EQ(Leftovers(folder.path()), QStringList()) << mode;
        check.ExecSql(QStringLiteral("delete from xt_baklog"));
        QFile::remove(archive);
    }
    InitConnectionPool(folder.pool());
}

} // namespace
