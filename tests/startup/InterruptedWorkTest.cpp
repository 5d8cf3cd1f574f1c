#include "startup/InterruptedWork.h"

#include "base/Globals.h"

#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Only the program's own temporary names go, each as the regular file it is; look-alikes, links of such a
// name and what links lead to stay, and so does a file a marker names unless it has a copy's name.
TEST(InterruptedWork, OnlyTheProgramsOwnLeftoversAreRemovedAndNoLinkIsFollowed)
{
    testsupport::TestProgramFolder folder;
    QTemporaryDir outside;
    const QString precious = outside.filePath(QStringLiteral("precious.db"));
    testsupport::TouchFile(precious);
    const QStringList removed = {
        QStringLiteral(".backup-a1B2c3"),
        QStringLiteral(".backup-a1B2c3-journal"),
        QStringLiteral("restore.tmp"),
        QStringLiteral("restore.tmp-wal"),
        QStringLiteral("temp.mdb"),
        QStringLiteral("temp.mdb-journal"),
        QStringLiteral("bak"),
        QStringLiteral("Print/商品标签.lbt.tmp"),
    };
    const QStringList kept = {
        QStringLiteral("backup-a1B2c3"),      QStringLiteral(".backup-a1B2c3d"),
        QStringLiteral("restore.tmp.old"),    QStringLiteral("my.bak"),
        QStringLiteral("Print/商品标签.lbt"),
    };
    for (const QString &name : removed + kept)
        testsupport::TouchFile(folder.filePath(name));
    ASSERT_TRUE(QFile::link(precious, folder.filePath(QStringLiteral(".backup-LiNk00"))));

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
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral(".店里.zip.part-Ab12Cd"));
}

} // namespace
