/*
 * Checks how backup settings are read from an ini file and how the next due time moves on once it
 * has passed. ScheduleTest feeds AdvanceBackupSchedule one table row at a time and compares the
 * time of day, the next due time and the write-back flag. BackupConfigTest calls LoadFromFile on
 * files in a temporary folder and covers defaults, clamping, protected values and what reaches the
 * file. Its loads run under a ScopedFixedClock, because the due time depends on the present moment
 * while the expected dates are literals.
 */
#include "startup/BackupConfig.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"
#include "startup/BackupSchedule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <tuple>

namespace
{

// The text must match this format exactly. Qt reports a mismatch by returning an invalid QDateTime
// rather than raising an error, so a typing slip in a test shows up as an odd schedule result.
QDateTime At(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One row of the schedule table: the fields up to now are inputs, the expected ones are compared
// with the result. The strings are turned into QString as Latin-1, so keep them to plain ASCII.
struct ScheduleCase {
    // Becomes part of the googletest name, so it has to be unique within the table and may hold
    // just letters, digits and underscores.
    const char *name;
    const char *cfgDate;
    // Time of day held before the call. It has to come back unchanged when cfgDate is empty or
    // can't be read.
    const char *cfgTimeBefore;
    const char *nextDate;
    int intervalDays;
    const char *now;
    const char *expectedTime;
    const char *expectedNext;
    // True in the rows where a due time had passed and was moved on. Filling an empty due time
    // with a moment later today leaves it false.
    bool expectedWrite;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScheduleCase. Failures then show the row's name instead of a dump of its bytes.
void PrintTo(const ScheduleCase &c, std::ostream *out)
{
    *out << c.name;
}

class ScheduleTest : public testing::TestWithParam<ScheduleCase>
{
};

TEST_P(ScheduleTest, RollsDueTimeForward)
{
    const ScheduleCase &c = GetParam();
    const BackupScheduleResult result =
        AdvanceBackupSchedule(QString::fromLatin1(c.cfgDate), QString::fromLatin1(c.cfgTimeBefore),
                              QString::fromLatin1(c.nextDate), c.intervalDays, At(c.now));
    // The three results are compared for every row, so a row where nothing may change has to
    // repeat its inputs as expected values, as no_backup_time does.
    EXPECT_EQ(result.cfgTime, QString::fromLatin1(c.expectedTime));
    EXPECT_EQ(result.nextDate, QString::fromLatin1(c.expectedNext));
    EXPECT_EQ(result.writeBack, c.expectedWrite);
}

// In counts_from_today the due time of 31 October has passed by 2 November 10:00. The interval of
// 3 days is added to today, which gives 5 November 08:30; added to the old due date it would give
// 3 November. A due time has passed only when it lies before now, so equal_is_not_passed keeps its
// date. In year_end now is one second past the due time, and one day from 1 January gives 2
// January 2027.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleTest,
    testing::Values(ScheduleCase{"empty_due_passed_today", "2026-10-30 08:30:00", "", "", 1,
                                 "2026-11-02 10:00:00", "08:30:00", "2026-11-03 08:30:00", true},
                    ScheduleCase{"empty_due_later_today", "2026-10-30 08:30:00", "", "", 1,
                                 "2026-11-02 07:00:00", "08:30:00", "2026-11-02 08:30:00", false},
                    ScheduleCase{"counts_from_today", "2026-10-30 08:30:00", "", "2026-10-31 08:30:00", 3,
                                 "2026-11-02 10:00:00", "08:30:00", "2026-11-05 08:30:00", true},
                    ScheduleCase{"equal_is_not_passed", "2026-10-30 08:30:00", "", "2026-11-02 10:00:00", 1,
                                 "2026-11-02 10:00:00", "08:30:00", "2026-11-02 10:00:00", false},
                    ScheduleCase{"no_backup_time", "", "07:00:00", "2026-10-01 08:30:00", 1,
                                 "2026-11-02 10:00:00", "07:00:00", "2026-10-01 08:30:00", false},
                    ScheduleCase{"unreadable_backup_time", "abc", "07:00:00", "2026-10-01 08:30:00", 1,
                                 "2026-11-02 10:00:00", "07:00:00", "2026-10-01 08:30:00", false},
                    ScheduleCase{"unreadable_due_time", "2026-10-30 08:30:00", "", "soon", 1,
                                 "2026-11-02 10:00:00", "08:30:00", "soon", false},
                    ScheduleCase{"year_end", "2026-01-01 23:59:59", "", "2026-12-31 23:59:59", 1,
                                 "2027-01-01 00:00:00", "23:59:59", "2027-01-02 23:59:59", true}),
    [](const testing::TestParamInfo<ScheduleCase> &info) { return std::string(info.param.name); });

class BackupConfigTest : public testing::Test
{
  protected:
    // Moves the per-user configuration folder into the temporary one, so that whatever is looked
    // up through this variable stays apart from the settings of the person running the tests.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8()); }
    // The variable belongs to the whole process and would otherwise point later tests at a folder
    // that has been deleted.
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // Replaces the whole file, so values added through IniFile must come after this call. A failed
    // ASSERT_TRUE leaves this helper but not the calling test, which runs on with the failure
    // recorded.
    void WriteConfig(const QByteArray &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Has to be declared before path: members are initialised in declaration order, and path is
    // built from this folder.
    QTemporaryDir dir;
    // Just a name at this point. No file exists until a test writes one, which the missing-file
    // test depends on.
    QString path = dir.filePath(QStringLiteral("config.ini"));
};

TEST_F(BackupConfigTest, MissingFileGivesDefaultsAndCreatesNothing)
{
    const os::ScopedFixedClock clock(At("2026-11-02 10:00:00"));
    TBackupConfig config;
    config.LoadFromFile(path);
    EXPECT_EQ(config.B_flag0, 1);
    EXPECT_EQ(config.B_flag1, 0);
    EXPECT_EQ(config.B_flag2, 0);
    EXPECT_EQ(config.B_print0, 1);
    EXPECT_EQ(config.B_intervaldays, 1);
    EXPECT_EQ(config.B_retentiondays, 30);
    EXPECT_EQ(config.E_port, 25);
    EXPECT_EQ(config.F_port, 21);
    EXPECT_EQ(config.B_N_expires_in, 0);
    // With no backup time there is nothing to derive a due time from, so B_nextdate1 stays empty
    // even though the clock is set.
    EXPECT_TRUE(config.B_cfgdate.isEmpty() && config.B_nextdate1.isEmpty() && config.E_host.isEmpty() &&
                config.F_password.isEmpty() && config.B_N_access_token.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(BackupConfigTest, ShippedFileHoldsEverySectionWithTheDefaults)
{
    // Works on a copy so that a load which writes back can't alter the source tree.
    // VORLA_SOURCE_DIR must be set in the test environment, or the copy fails and the test stops
    // here.
    ASSERT_TRUE(
        QFile::copy(qEnvironmentVariable("VORLA_SOURCE_DIR") + QStringLiteral("/data/config.ini"), path));
    const os::IniFile ini(path);
    // The fallback of -1 differs from both expected values, so a key missing from the file fails
    // instead of passing as a default.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("DariZazo"), -1), 0);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), -1), 1);
    // Tests for presence and not for content, since a key with an empty value still has to be
    // listed in the file.
    for (const char *key : {"B_N_flag", "B_N_code", "B_N_access_token", "B_N_date_token"})
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("Baidu_NetDisk_Cfg"), QLatin1String(key))) << key;

    const os::ScopedFixedClock clock(At("2026-11-02 10:00:00"));
    TBackupConfig shipped;
    shipped.LoadFromFile(path);
    TBackupConfig defaults;
    defaults.LoadFromFile(dir.filePath(QStringLiteral("missing.ini")));
    // Comparing two loads keeps the shipped file and the built-in defaults in step without
    // repeating the numbers. Both lists must name the same fields in the same order; a new numeric
    // setting has to be added to both.
    EXPECT_EQ(std::tie(shipped.B_flag0, shipped.B_flag1, shipped.B_flag2, shipped.B_print0,
                       shipped.B_intervaldays, shipped.B_retentiondays, shipped.E_flag, shipped.E_port,
                       shipped.F_flag, shipped.F_port, shipped.B_N_flag, shipped.B_N_expires_in),
              std::tie(defaults.B_flag0, defaults.B_flag1, defaults.B_flag2, defaults.B_print0,
                       defaults.B_intervaldays, defaults.B_retentiondays, defaults.E_flag, defaults.E_port,
                       defaults.F_flag, defaults.F_port, defaults.B_N_flag, defaults.B_N_expires_in));
}

TEST_F(BackupConfigTest, LoadsEveryKeyClampsAndRollsTheDueTimeIntoTheFile)
{
    // Created before the file has any content and read again after LoadFromFile has written to it,
    // so the later check depends on this object seeing the file's present state.
    os::IniFile ini(path);
    // The values differ from the defaults wherever a default could hide a key that was not read.
    // Two are out of range on purpose, and the mail port is hexadecimal: 0x1D1 is 256 + 208 + 1 =
    // 465.
    WriteConfig("[Bak_Cfg]\nB_flag0=0\nB_flag1=1\nB_flag2=1\nB_print0=0\nB_intervaldays=-4\n"
                "B_cfgdate=2026-10-30 08:30:00\nB_path=/backups/自动\nB_retentiondays=-2\nB_nextdate1=\n"
                "[Email_Cfg]\nE_flag=1\nE_host=smtp.example.org\nE_port=0x1D1\nE_username=a@example.org\n"
                "E_password=plain old\nE_rcvname=b@example.org\n"
                "[Ftp_Cfg]\nF_flag=1\nF_host=ftp.example.org\nF_port=2121\nF_username=u\nF_folder=u_"
                "DataBackup/10.1/x\n"
                "[Baidu_NetDisk_Cfg]\nB_N_flag=1\nB_N_username=n\nB_N_folder=f\nB_N_expires_in=2592000\n"
                "B_N_date_token=2026-10-01 09:00:00\n");
    // Protected values go in through the helper and not through the text above, and only after
    // WriteConfig, which would wipe them.
    os::WriteProtectedString(ini, QStringLiteral("Ftp_Cfg"), QStringLiteral("F_password"),
                             QStringLiteral("ftp pw"));
    os::WriteProtectedString(ini, QStringLiteral("Baidu_NetDisk_Cfg"), QStringLiteral("B_N_code"),
                             QStringLiteral("code"));
    os::WriteProtectedString(ini, QStringLiteral("Baidu_NetDisk_Cfg"), QStringLiteral("B_N_access_token"),
                             QStringLiteral("access"));
    os::WriteProtectedString(ini, QStringLiteral("Baidu_NetDisk_Cfg"), QStringLiteral("B_N_refresh_token"),
                             QStringLiteral("refresh"));

    const os::ScopedFixedClock clock(At("2026-11-02 10:00:00"));
    TBackupConfig config;
    config.LoadFromFile(path);

    EXPECT_EQ(config.B_flag0, 0);
    EXPECT_EQ(config.B_flag1, 1);
    EXPECT_EQ(config.B_flag2, 1);
    EXPECT_EQ(config.B_print0, 0);
    // Raised from -4 to the minimum of 1. Unclamped, adding the interval to 2 November would give
    // 29 October, a due time already past.
    EXPECT_EQ(config.B_intervaldays, 1);
    // Negative retention is raised to 0, not to the default of 30.
    EXPECT_EQ(config.B_retentiondays, 0);
    EXPECT_EQ(config.B_path, QStringLiteral("/backups/自动"));
    EXPECT_EQ(config.B_cfgtime, QStringLiteral("08:30:00"));
    // The empty due time first becomes today at 08:30. That has passed at 10:00, so the clamped
    // interval of one day moves it to 3 November.
    EXPECT_EQ(config.B_nextdate1, QStringLiteral("2026-11-03 08:30:00"));
    // Reads the file itself, because the member alone would not show that the rolled time was
    // written back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_nextdate1"), QString()),
              QStringLiteral("2026-11-03 08:30:00"));
    EXPECT_EQ(config.E_flag, 1);
    EXPECT_EQ(config.E_host, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(config.E_port, 465);
    EXPECT_EQ(config.E_username, QStringLiteral("a@example.org"));
    // Written above as plain text, unlike the other protected values, and it must still load as it
    // stands.
    EXPECT_EQ(config.E_password, QStringLiteral("plain old"));
    EXPECT_EQ(config.E_rcvname, QStringLiteral("b@example.org"));
    EXPECT_EQ(config.F_flag, 1);
    EXPECT_EQ(config.F_host, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(config.F_port, 2121);
    EXPECT_EQ(config.F_username, QStringLiteral("u"));
    EXPECT_EQ(config.F_password, QStringLiteral("ftp pw"));
    EXPECT_EQ(config.F_folder, QStringLiteral("u_DataBackup/10.1/x"));
    EXPECT_EQ(config.B_N_flag, 1);
    EXPECT_EQ(config.B_N_username, QStringLiteral("n"));
    EXPECT_EQ(config.B_N_code, QStringLiteral("code"));
    EXPECT_EQ(config.B_N_folder, QStringLiteral("f"));
    EXPECT_EQ(config.B_N_access_token, QStringLiteral("access"));
    EXPECT_EQ(config.B_N_refresh_token, QStringLiteral("refresh"));
    EXPECT_EQ(config.B_N_expires_in, 2592000);
    EXPECT_EQ(config.B_N_date_token, QStringLiteral("2026-10-01 09:00:00"));
}

TEST_F(BackupConfigTest, DueTimeLaterTodayStaysInMemoryOnly)
{
    // At 07:00 the derived 08:30 is still ahead, so there is nothing to roll.
    WriteConfig("[Bak_Cfg]\nB_cfgdate=2026-10-30 08:30:00\n");
    const os::ScopedFixedClock clock(At("2026-11-02 07:00:00"));
    TBackupConfig config;
    config.LoadFromFile(path);
    EXPECT_EQ(config.B_nextdate1, QStringLiteral("2026-11-02 08:30:00"));
    // Nothing is lost by leaving the key out: the next load can derive the same time from
    // B_cfgdate.
    EXPECT_FALSE(os::IniFile(path).ValueExists(QStringLiteral("Bak_Cfg"), QStringLiteral("B_nextdate1")));
}

TEST_F(BackupConfigTest, UnreadableBackupTimeStillLoadsTheTransports)
{
    // The bad date sits in the first section, so a load that gave up there would leave the three
    // later sections unread.
    WriteConfig("[Bak_Cfg]\nB_cfgdate=abc\nB_nextdate1=2026-10-01 08:30:00\n[Email_Cfg]\nE_host=h\n"
                "[Ftp_Cfg]\nF_host=f\n[Baidu_NetDisk_Cfg]\nB_N_folder=n\n");
    const os::ScopedFixedClock clock(At("2026-11-02 10:00:00"));
    TBackupConfig config;
    config.B_cfgtime = QStringLiteral("07:15:00"); // from an earlier load
    config.LoadFromFile(path);
    EXPECT_EQ(config.B_cfgtime, QStringLiteral("07:15:00"));
    // This date passed a month ago, yet it stays: without a readable backup time the schedule is
    // not advanced.
    EXPECT_EQ(config.B_nextdate1, QStringLiteral("2026-10-01 08:30:00"));
    EXPECT_EQ(config.E_host, QStringLiteral("h"));
    EXPECT_EQ(config.F_host, QStringLiteral("f"));
    EXPECT_EQ(config.B_N_folder, QStringLiteral("n"));
}

TEST_F(BackupConfigTest, ReadOnlyFileRollsTheMemberOnlyAndRaisesNothing)
{
    const QByteArray text("[Bak_Cfg]\nB_cfgdate=2026-10-30 08:30:00\nB_nextdate1=2026-10-01 08:30:00\n");
    WriteConfig(text);
    // Takes away write permission so that the write-back can't go through. Permission bits don't
    // bind root, so the step has effect only for an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    const os::ScopedFixedClock clock(At("2026-11-02 10:00:00"));
    TBackupConfig config;
    EXPECT_NO_THROW(config.LoadFromFile(path));
    EXPECT_EQ(config.B_nextdate1, QStringLiteral("2026-11-03 08:30:00"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the bytes, so a partial write or a reordered file would fail as well.
    EXPECT_EQ(file.readAll(), text);
}

} // namespace
