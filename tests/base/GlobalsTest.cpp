/*
 * Checks program-wide values and the names built from them: version text, database files, run ids,
 * connection definitions, start values and colours. The expected names spell out 10.1 as the
 * version text. Globals such as AppPath are shared by all tests in the program, so a test that
 * sets one affects whatever runs after it.
 */
#include "base/Globals.h"
#include "base/DatabaseFiles.h"
#include "base/RunIdentity.h"
#include "base/Version.h"
#include "platform/os/Clock.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(FormatVersion, RoundsHalfUpToTenthsWithAPoint)
{
    // 10.04 falls to 10.0 and 10.06 rises to 10.1; 9.96 carries into the whole part, and whole
    // numbers keep their ".0".
    const struct {
        double value;
        const char *text;
    } cases[] = {{10.1, "10.1"}, {10, "10.0"}, {10.04, "10.0"}, {10.06, "10.1"}, {9.96, "10.0"}, {0, "0.0"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatVersion(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(DatabaseFiles, NamesCarryTheVersionTextAndJoinAppPathWithSlash)
{
    const QString saved = AppPath;
    AppPath = QStringLiteral("/opt/vorla");
    EXPECT_EQ(DatabaseFileName(DatabaseFile::Data), "TP_datacfg10.1.mdb");
    EXPECT_EQ(DatabaseFileName(DatabaseFile::GridCfg), "TP_gridcfg10.1.mdb");
    EXPECT_EQ(DatabaseFileName(DatabaseFile::UpdateCfg), "TP_updatecfg10.1.mdb");
    EXPECT_EQ(DatabaseFilePath(DatabaseFile::Data), "/opt/vorla/TP_datacfg10.1.mdb");
    AppPath = saved;
}

TEST(RunIdentity, HasItsShapeAndDiffersWithinOneMillisecond)
{
    // With the clock fixed both ids share the part 20261030_090507042, so the 19 hex digits must
    // make the difference.
    os::ScopedFixedClock clock(QDateTime(QDate(2026, 10, 30), QTime(9, 5, 7, 42)));
    const QString first = MakeRunId();
    const QString second = MakeRunId();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^20261030_090507042_[0-9A-F]{19}$")).match(first).hasMatch())
        << first.toStdString();
    // 8 date digits, 9 time digits, 19 hex digits and 2 underscores make 38.
    EXPECT_EQ(first.size(), 38);
    EXPECT_NE(first, second);
}

TEST(RunIdentity, ConnectionDefinitionNamesJoinRunIdFixedPartAndVersion)
{
    SetConnectionDefNames(QStringLiteral("RUN"));
    EXPECT_EQ(DbPoolName, "RUN_Pool_Clt_DBName_10.1");
    EXPECT_EQ(GridCfgPoolName, "RUN_Pool_Clt_GridCfg_10.1");
    EXPECT_EQ(UpdateCfgPoolName, "RUN_Pool_Clt_UpdateCfg_10.1");
}

TEST(Globals, ResetPutsRunTimeValuesBackToTheirStartValues)
{
    // These values differ from the start values, so a variable the reset misses shows up below.
    PageSize = 50;
    PointQty = 3;
    DefaultUnitName = QStringLiteral("个");
    OperatorName = QStringLiteral("管理员");
    LoggedIn = true;
    LoginFirstShow = false;
    LastQueryRecordCount = 7;
    NoUpgraderWaiting = false;
    DatabasePassword = QStringLiteral("changed");

    ResetProgramGlobals();

    // Before the settings loader has run, lists page 30 rows and numbers use no separators and 0 places.
    EXPECT_EQ(PageSize, 30);
    EXPECT_EQ(PointQty, 0);
    EXPECT_EQ(CommaQty, 0);
    EXPECT_TRUE(SoftName.isEmpty());
    // Read by index here, though set by name above.
    EXPECT_TRUE(DefaultItemNames[DefaultUnitIndex].isEmpty());
    EXPECT_TRUE(OperatorName.isEmpty());
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(LoginFirstShow);
    EXPECT_EQ(LastQueryRecordCount, 0);
    EXPECT_TRUE(NoUpgraderWaiting);
    EXPECT_EQ(UpdateBuildNumber, 38);
    // The shipped database password: seven lower-case letters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{7}$")).match(DatabasePassword).hasMatch());
}

TEST(Globals, UiColorsConvertFromStoredBgrValues)
{
    // The stored order is blue, green, red: #c41d7f is kept as 7f1dc4.
    EXPECT_EQ(UiColor(1).name(), "#c41d7f");
    EXPECT_EQ(UiColor(6).name(), "#ae5700");
    EXPECT_EQ(UiColor(8).name(), "#e7e7e7");
    EXPECT_EQ(UiColor(10).name(), "#2e7d32");
    // 0 and 11 lie just outside the colour numbers and give an invalid colour.
    EXPECT_FALSE(UiColor(0).isValid());
    EXPECT_FALSE(UiColor(11).isValid());
}
