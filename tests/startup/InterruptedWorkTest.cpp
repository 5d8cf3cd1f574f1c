#include "startup/InterruptedWork.h"

#include "base/BackupStaging.h"
#include "base/Globals.h"
#include "base/StyleStaging.h"

#include "DatabaseRows.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Only the program's own temporary names go, each as the regular file it is; look-alikes, a user's own
// "*.lbt.tmp", links of such a name and what links lead to stay, and so does a file a marker names unless
// it has a copy's name. Of Print's folders named like a restore's staging folder, only those holding the
// restore's marker and numbered copies and nothing else go, and with them the sub-folders the marker
// lists that stayed empty (reached without following a link); a user's folder of such a name stays whole.
TEST(InterruptedWork, OnlyTheProgramsOwnLeftoversAreRemovedAndNoLinkIsFollowed)
{
    testsupport::TestProgramFolder folder;
    QTemporaryDir outside;
    const QString precious = outside.filePath(QStringLiteral("precious.db"));
    testsupport::TouchFile(precious);
    testsupport::TouchFile(outside.filePath(QStringLiteral("inner/.keep")));
    const QStringList removed = {
        QStringLiteral(".backup-a1B2c3"),
        QStringLiteral(".backup-a1B2c3-journal"),
        QStringLiteral("restore.tmp"),
        QStringLiteral("restore.tmp-wal"),
        QStringLiteral("temp.mdb"),
        QStringLiteral("temp.mdb-journal"),
        QStringLiteral("bak"),
        QStringLiteral("Print/.restore-Ab12Cd/1"),
        QStringLiteral("Print/.restore-Ab12Cd/27"),
        QStringLiteral("Print/.restore-Ab12Cd/") + StyleStagingMarkerName,
        QStringLiteral("Print/.restore-Ab12Cd"),
        QStringLiteral("Print/made/deeper"),
        QStringLiteral("Print/made"),
    };
    const QStringList kept = {
        QStringLiteral("backup-a1B2c3"),
        QStringLiteral(".backup-a1B2c3d"),
        QStringLiteral("restore.tmp.old"),
        QStringLiteral("my.bak"),
        QStringLiteral("Print/商品标签.lbt"),
        QStringLiteral("Print/商品标签.lbt.tmp"),
        QStringLiteral("Print/.restore-Ab12C"),
        QStringLiteral("Print/sub/.restore-Ab12Cd/0"),
        QStringLiteral("Print/filled/a.lbt"), // a style the killed restore had put in a folder it made
        QStringLiteral("Print/.restore-ab12cd/商品标签.lbt"), // a user's folder
        QStringLiteral("Print/.restore-Xy12Zw/1"),            // the marker beside a file of the user's
        QStringLiteral("Print/.restore-Xy12Zw/notes.txt"),
        QStringLiteral("Print/.restore-Xy12Zw/") + StyleStagingMarkerName,
        QStringLiteral("Print/.restore-Qq12Qq/1"), // a file of the marker's name that is no marker
        QStringLiteral("Print/.restore-Qq12Qq/") + StyleStagingMarkerName,
    };
    for (const QString &name : removed + kept) {
        if (name.contains(StyleStagingMarkerName))
            WriteBytes(folder.filePath(name),
                       name.contains(QStringLiteral("Qq12Qq"))
                           ? QByteArray("made\n")
                           : StyleStagingMarkerText({QStringLiteral("made"), QStringLiteral("made/deeper"),
                                                     QStringLiteral("filled"), QStringLiteral("linked/inner"),
                                                     QStringLiteral("../outside")}));
        else if (!QFileInfo(folder.filePath(name)).isDir() &&
                 name != QStringLiteral("Print/.restore-Ab12Cd") &&
                 !name.startsWith(QStringLiteral("Print/made")))
            testsupport::TouchFile(folder.filePath(name));
    }
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Print/made/deeper"))));
    ASSERT_TRUE(QFile::link(precious, folder.filePath(QStringLiteral(".backup-LiNk00"))));
    ASSERT_TRUE(QFile::link(outside.path(), folder.filePath(QStringLiteral("Print/.restore-LiNk00"))));
    ASSERT_TRUE(QFile::link(outside.path(), folder.filePath(QStringLiteral("Print/linked"))));
    ASSERT_TRUE(QFile::remove(outside.filePath(QStringLiteral("inner/.keep")))); // empty, behind a link

    // Markers of two interrupted copies to another folder: one of a copy's name, one naming something else.
    const QString copy =
        PlacingCopyPath(outside.filePath(QStringLiteral("店里.zip")), QStringLiteral("Ab12Cd"));
    testsupport::TouchFile(copy);
    for (const auto &[run, named] :
         {std::pair{QStringLiteral("run-aaaaaa"), copy}, std::pair{QStringLiteral("run-bbbbbb"), precious}}) {
        const QString marker =
            folder.filePath(QStringLiteral("T_Zip/") + run + QLatin1Char('/') + PlacingMarkerName);
        QDir().mkpath(QFileInfo(marker).absolutePath());
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(named.toUtf8());
    }

    RemoveInterruptedWorkLeftovers();

    for (const QString &name : removed)
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral(".backup-LiNk00"))).isSymLink());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Print/.restore-LiNk00"))).isSymLink());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Print/linked"))).isSymLink());
    EXPECT_TRUE(QFileInfo(outside.filePath(QStringLiteral("inner"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral(".店里.zip.part-Ab12Cd"));
}

// A backup killed once its archive stood complete beside the target under a temporary name: the next start
// gives it the target's name when its log row was written, and removes it when not, leaving what stood at
// the target before (a row of an earlier backup into the same file is not its row).
TEST(InterruptedWork, AStagedArchiveBecomesTheArchiveOnlyWhenItsRowWasWritten)
{
    testsupport::TestProgramFolder folder;
    struct Case {
        const char *target;
        const char *rowDate; // the row in xt_baklog for the target, or none
        bool targetBefore;   // an older file stood at the target
        bool finished;
    };
    const Case cases[] = {
        {"written.zip", "2026-10-30 09:30:05", false, true},
        {"written-over.zip", "2026-10-30 09:30:05", true, true},
        {"not-written.zip", nullptr, false, false},
        {"earlier-row.zip", "2026-10-29 18:00:00", true, false},
    };
    int run = 0;
    for (const Case &c : cases) {
        const QString target = folder.filePath(QStringLiteral("out/") + QString::fromUtf8(c.target));
        const QString copy = PlacingCopyPath(target, QStringLiteral("Ab12C%1").arg(run));
        QDir().mkpath(folder.filePath(QStringLiteral("out")));
        WriteBytes(copy, "new");
        if (c.targetBefore)
            WriteBytes(target, "old");
        if (c.rowDate)
            testsupport::ExecSql(
                QStringLiteral("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) "
                               "values(%1,'手动备份','%2','%3','op')")
                    .arg(run + 1)
                    .arg(QString::fromUtf8(c.rowDate), target));
        const QString marker = folder.filePath(QStringLiteral("T_Zip/run-%1/").arg(run) + PlacingMarkerName);
        QDir().mkpath(QFileInfo(marker).absolutePath());
        WriteBytes(marker, PlacingMarkerText({copy, target, QStringLiteral("手动备份"),
                                              QStringLiteral("2026-10-30 09:30:05")}));
        ++run;
    }

    RemoveInterruptedWorkLeftovers();

    for (const Case &c : cases) {
        const QString target = folder.filePath(QStringLiteral("out/") + QString::fromUtf8(c.target));
        EXPECT_EQ(testsupport::ReadFileBytes(target), c.finished       ? QByteArray("new")
                                                      : c.targetBefore ? QByteArray("old")
                                                                       : QByteArray())
            << c.target;
    }
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

} // namespace
