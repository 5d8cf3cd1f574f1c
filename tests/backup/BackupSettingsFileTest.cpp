/*
 * Tests the code beneath the dialog: saving and reading the settings file, working out the next
 * due time, and tidying and checking the fields. Fields go out through SaveBackupConfig, or
 * through TrySaveBackupConfig where a failure is to come back as text, and are read again by
 * TBackupConfig, by ReadBackupSettingsForm and as raw bytes. The file tests share a config path in
 * a folder of their own and start without a file; the tests of due times, numbers and checks need
 * none. The checks tidy the fields they are given, so a caller saves the same object afterwards.
 */
#include "backup/BackupSettingsFile.h"
#include "TestFiles.h"
#include "backup/BackupSettingsChecks.h"

#include "base/Globals.h"
#include "platform/os/IniFile.h"
#include "platform/os/ProtectedValue.h"
#include "startup/BackupConfig.h"

#include "BackupSettingsFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

const QDateTime Now(QDate(2026, 3, 10), QTime(10, 0, 0));

// Gives the tests a folder and a clock but starts no data module, since the functions under test
// take the file's path, and several of them the time, as arguments.
class BackupSettingsFileTest : public testing::Test, protected BackupSettingsFixture
{
  protected:
    BackupSettingsFileTest() : BackupSettingsFixture(Now) {}

    // Replaces the whole file with exactly these bytes, past IniFile, so that a test can set up
    // malformed content. The file is closed, and so flushed, when the function returns. A failed
    // assert leaves only this function; the test goes on and is marked as failed.
    void WriteConfig(const QByteArray &bytes) const
    {
        QFile file(ConfigPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

// The text with comment lines after it, up to `size` bytes.
QByteArray PaddedWithComments(QByteArray text, qint64 size)
{
    // Each turn adds one comment line of at most 1000 bytes: a semicolon, up to 998 x and a line
    // feed. The last line is cut to the rest, so a gap of 2500 bytes takes lines of 1000, 1000 and
    // 500.
    while (text.size() < size)
        text += ";" + QByteArray(std::min<qint64>(998, size - text.size() - 2), 'x') + "\n";
    return text;
}

// A filled-in form from which the failing cases below spoil one field at a time. Its numbers and
// the switches it sets differ from the defaults, so a key that was not saved shows up on reading,
// and its texts include Chinese characters and a space.
BackupSettingsFields Edited()
{
    BackupSettingsFields fields;
    fields.B_flag0 = false;
    fields.B_flag1 = true;
    fields.B_print0 = false;
    fields.B_intervaldays = QStringLiteral("3");
    fields.B_cfgdate = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0));
    fields.B_path = QStringLiteral("/srv/备份/");
    fields.B_retentiondays = QStringLiteral("0");
    fields.E_flag = true;
    fields.E_host = QStringLiteral("smtp.shop.example");
    fields.E_port = QStringLiteral("465");
    fields.E_username = QStringLiteral("backup@shop.example");
    fields.E_password = QStringLiteral("邮箱授权码 s3cret");
    fields.E_rcvname = QStringLiteral("boss@shop.example");
    fields.F_flag = true;
    fields.F_host = QStringLiteral("ftp.shop.example");
    fields.F_port = QStringLiteral("2121");
    fields.F_username = QStringLiteral("ftpuser");
    fields.F_password = QStringLiteral("ftp-pass");
    fields.F_folder = QStringLiteral("u_DataBackup/10.1/华联超市");
    fields.B_N_flag = true;
    fields.B_N_code = QStringLiteral("auth-code-123");
    fields.B_N_folder = QStringLiteral("网盘/备份");
    return fields;
}

TEST_F(BackupSettingsFileTest, ASavedFileReadsBackThroughTheLoaderWithTheSecretsProtected)
{
    {
        // Entries outside the dialog's fields, written before the save so that it has something to
        // lose.
        os::IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("Bak_Cfg"), QStringLiteral("B_lastdate0"),
                        QStringLiteral("2026-03-01 18:00:00"));
        ini.WriteString(QStringLiteral("Baidu_NetDisk_Cfg"), QStringLiteral("B_N_refresh_token"),
                        QStringLiteral("RT"));
        ini.WriteInteger(QStringLiteral("Baidu_NetDisk_Cfg"), QStringLiteral("B_N_expires_in"), 77);
    }
    // The empty text says that no due time is stored yet, so the new one is worked out from
    // today's date.
    SaveBackupConfig(ConfigPath(), Edited(), QString(), Now);

    // Reading goes through the loader, not the dialog's reader, so the test also shows that both
    // sides agree on key names and formats.
    TBackupConfig loaded;
    loaded.LoadFromFile(ConfigPath());
    EXPECT_EQ(loaded.B_flag0, 0);
    EXPECT_EQ(loaded.B_flag1, 1);
    EXPECT_EQ(loaded.B_flag2, 0);
    EXPECT_EQ(loaded.B_print0, 0);
    EXPECT_EQ(loaded.B_intervaldays, 3);
    EXPECT_EQ(loaded.B_cfgdate, QStringLiteral("2024-05-01 08:30:00"));
    EXPECT_EQ(loaded.B_cfgtime, QStringLiteral("08:30:00"));
    EXPECT_EQ(loaded.B_path, QStringLiteral("/srv/备份/"));
    EXPECT_EQ(loaded.B_retentiondays, 0);
    // 08:30 has passed at 10:00 with no due time stored: the save rolled it on by the interval.
    EXPECT_EQ(loaded.B_nextdate1, QStringLiteral("2026-03-13 08:30:00"));
    EXPECT_EQ(loaded.E_flag, 1);
    EXPECT_EQ(loaded.E_host, QStringLiteral("smtp.shop.example"));
    EXPECT_EQ(loaded.E_port, 465);
    EXPECT_EQ(loaded.E_username, QStringLiteral("backup@shop.example"));
    EXPECT_EQ(loaded.E_password, QStringLiteral("邮箱授权码 s3cret"));
    EXPECT_EQ(loaded.E_rcvname, QStringLiteral("boss@shop.example"));
    EXPECT_EQ(loaded.F_flag, 1);
    EXPECT_EQ(loaded.F_host, QStringLiteral("ftp.shop.example"));
    EXPECT_EQ(loaded.F_port, 2121);
    EXPECT_EQ(loaded.F_username, QStringLiteral("ftpuser"));
    EXPECT_EQ(loaded.F_password, QStringLiteral("ftp-pass"));
    EXPECT_EQ(loaded.F_folder, QStringLiteral("u_DataBackup/10.1/华联超市"));
    EXPECT_EQ(loaded.B_N_flag, 1);
    EXPECT_EQ(loaded.B_N_code, QStringLiteral("auth-code-123"));
    EXPECT_EQ(loaded.B_N_folder, QStringLiteral("网盘/备份"));
    // Keys the save does not own are left as they were.
    EXPECT_EQ(loaded.B_N_refresh_token, QStringLiteral("RT"));
    EXPECT_EQ(loaded.B_N_expires_in, 77);
    EXPECT_EQ(Stored("Bak_Cfg", "B_lastdate0"), QStringLiteral("2026-03-01 18:00:00"));

    // No secret is in the file in the clear.
    const QByteArray bytes = testsupport::ReadFileBytes(ConfigPath());
    for (const char *secret : {"s3cret", "ftp-pass", "auth-code-123"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
    for (const auto &[section, key] :
         {std::pair{"Email_Cfg", "E_password"}, std::pair{"Ftp_Cfg", "F_password"},
          std::pair{"Baidu_NetDisk_Cfg", "B_N_code"}})
        EXPECT_TRUE(os::ValueProtector::IsProtected(Stored(section, key))) << key;

    // And the dialog shows what was saved.
    const BackupSettingsForm shown = ReadBackupSettingsForm(ConfigPath(), Now);
    const BackupSettingsFields edited = Edited();
    EXPECT_EQ(shown.fields.E_password, edited.E_password);
    EXPECT_EQ(shown.fields.B_N_code, edited.B_N_code);
    EXPECT_EQ(shown.fields.B_cfgdate, edited.B_cfgdate);
    EXPECT_EQ(shown.fields.E_port, QStringLiteral("465"));
    EXPECT_EQ(shown.storedNextDate, QStringLiteral("2026-03-13 08:30:00"));
}

TEST_F(BackupSettingsFileTest, WithoutAFileTheDialogShowsTheDefaultsAndItsProposals)
{
    const BackupSettingsForm shown = ReadBackupSettingsForm(ConfigPath(), Now);
    const BackupSettingsFields &f = shown.fields;
    EXPECT_TRUE(f.B_flag0);
    EXPECT_TRUE(f.B_print0);
    EXPECT_FALSE(f.B_flag1 || f.B_flag2 || f.E_flag || f.F_flag || f.B_N_flag);
    EXPECT_EQ(f.B_intervaldays, QStringLiteral("1"));
    EXPECT_EQ(f.B_retentiondays, QStringLiteral("30"));
    EXPECT_EQ(f.B_cfgdate, Now);
    EXPECT_EQ(f.B_path, AppPath + QStringLiteral("/自动备份数据/"));
    EXPECT_EQ(f.E_host, DefaultMailServer);
    EXPECT_EQ(f.E_port, QStringLiteral("25"));
    EXPECT_EQ(f.F_port, QStringLiteral("21"));
    EXPECT_EQ(f.F_folder, QStringLiteral("u_DataBackup/10.1/华联超市"));
    EXPECT_EQ(f.B_N_folder, QStringLiteral("u_DataBackup/10.1/华联超市"));
    EXPECT_TRUE(shown.storedNextDate.isEmpty());
    EXPECT_FALSE(QFile::exists(ConfigPath())); // reading writes nothing
}

TEST_F(BackupSettingsFileTest, StoredValuesShowAsTheFileHoldsThemAndAPlainPasswordIsProtectedOnSave)
{
    WriteConfig("[Bak_Cfg]\nB_flag0=5\nB_cfgdate=yesterday\nB_intervaldays=0x10\n"
                "[Email_Cfg]\nE_host=\nE_password=plain-old\nE_port=abc\n"
                "[Ftp_Cfg]\nF_folder=remote\n");

    BackupSettingsForm shown = ReadBackupSettingsForm(ConfigPath(), Now);
    EXPECT_TRUE(shown.fields.B_flag0);                            // any value but 0 is ticked
    EXPECT_EQ(shown.fields.B_cfgdate, Now);                       // unreadable: the current time
    EXPECT_EQ(shown.fields.B_intervaldays, QStringLiteral("16")); // hexadecimal as the loader reads it
    EXPECT_EQ(shown.fields.E_host, QString());                    // present but empty stays empty
    // A value stored without protection is taken as it is, so a file with a plain password still
    // loads.
    EXPECT_EQ(shown.fields.E_password, QStringLiteral("plain-old"));
    // Text that is no number gives the field's default here, unlike a number out of range, which
    // is shown as stored.
    EXPECT_EQ(shown.fields.E_port, QStringLiteral("25"));
    EXPECT_EQ(shown.fields.F_folder, QStringLiteral("remote"));

    // The check may rewrite number fields in place, which is why shown is not const and why the
    // check runs before the save.
    ASSERT_FALSE(CheckBackupSettingsForSave(shown.fields).has_value());
    SaveBackupConfig(ConfigPath(), shown.fields, shown.storedNextDate, Now);
    EXPECT_EQ(Stored("Bak_Cfg", "B_flag0"), QStringLiteral("1"));
    EXPECT_TRUE(os::ValueProtector::IsProtected(Stored("Email_Cfg", "E_password")));
    EXPECT_FALSE(testsupport::ReadFileBytes(ConfigPath()).contains("plain-old"));
    EXPECT_EQ(ReadBackupSettingsForm(ConfigPath(), Now).fields.E_password, QStringLiteral("plain-old"));
}

TEST_F(BackupSettingsFileTest, ShowingTakesTheNumbersAndThePassedDueTimeAsStoredAndWritesNothing)
{
    // Unlike the data module's load, showing neither brings the numbers into range nor rolls the due time:
    // the save bases the new due time on the stored one.
    const QByteArray text("[Bak_Cfg]\nB_intervaldays=-4\nB_retentiondays=-2\nB_cfgdate=2026-03-01 08:30:00\n"
                          "B_nextdate1=2026-03-01 08:30:00\n");
    WriteConfig(text);

    const BackupSettingsForm shown = ReadBackupSettingsForm(ConfigPath(), Now);
    // -4 and -2 are out of range but are numbers, so they are shown; the check before a save is
    // what turns such values into 1 and 0.
    EXPECT_EQ(shown.fields.B_intervaldays, QStringLiteral("-4"));
    EXPECT_EQ(shown.fields.B_retentiondays, QStringLiteral("-2"));
    EXPECT_EQ(shown.fields.B_cfgdate, QDateTime(QDate(2026, 3, 1), QTime(8, 30, 0)));
    EXPECT_EQ(shown.storedNextDate, QStringLiteral("2026-03-01 08:30:00"));
    EXPECT_EQ(testsupport::ReadFileBytes(ConfigPath()), text);
}

TEST_F(BackupSettingsFileTest, AFileStartingWithANulByteShowsItsKeysAndIsNotRewrittenBySave)
{
    // UTF-8 text behind a NUL byte: the zero byte beside an ASCII one looks like UTF-16BE without a mark.
    const QByteArray text = QByteArray(1, 0) + "[Bak_Cfg]\nB_path=/srv/备份/\nB_retentiondays=14\n";
    // The sum is 1 for the NUL, 10 and 19 for the ASCII lines and 20 for the path line, whose two
    // Chinese characters take three bytes each: 50. The assert guards the premise of the test if
    // someone edits the text.
    ASSERT_EQ(text.size() % 2, 0) << "an even size decodes as UTF-16BE without a fault";
    WriteConfig(text);

    const BackupSettingsForm shown = ReadBackupSettingsForm(ConfigPath(), Now);
    EXPECT_EQ(shown.fields.B_path, QStringLiteral("/srv/备份/"));
    EXPECT_EQ(shown.fields.B_retentiondays, QStringLiteral("14"));
    // Saving is stricter than reading: a file in this state is refused, and the bytes stay as they
    // were, NUL included.
    const QString result = TrySaveBackupConfig(ConfigPath(), Edited(), shown.storedNextDate);
    EXPECT_TRUE(result.startsWith(QStringLiteral("设置失败！详细信息："))) << result.toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(ConfigPath()), text);
}

// A stored due time still ahead keeps its date and takes the picker's time of day; one that is
// reached or passed gives way to today plus the interval. With nothing stored, today at the
// picker's time is used if that is still ahead, otherwise the interval is added, so 9:00 seen at
// 10:00 with interval 1 gives the 11th.
TEST(BackupDueTimeOnSave, FollowsTheStoredDueTimeAndTheNewTimeOfDay)
{
    struct Case {
        const char *stored;
        QTime picker;
        int interval;
        QDateTime now;
        const char *written;
    };
    const QDateTime at10(QDate(2026, 3, 10), QTime(10, 0, 0));
    const Case cases[] = {
        {"2026-03-20 22:00:00", QTime(6, 15), 1, at10, "2026-03-20 06:15:00"}, // still ahead: date stays
        {"2026-03-09 22:00:00", QTime(6, 15), 3, at10, "2026-03-13 06:15:00"}, // passed: today + interval
        {"2026-03-10 10:00:00", QTime(6, 15), 2, at10, "2026-03-12 06:15:00"}, // due this instant: rolls
        {"", QTime(9, 0), 1, at10, "2026-03-11 09:00:00"},                     // today's time has passed
        {"", QTime(11, 0), 1, at10, "2026-03-10 11:00:00"},                    // today's time still ahead
        {"", QTime(10, 0), 1, at10, "2026-03-11 10:00:00"},                    // at the instant
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextBackupDueOnSave(QString::fromLatin1(c.stored), c.picker, c.interval, c.now),
                  QString::fromLatin1(c.written))
            << c.stored << " " << c.picker.toString().toStdString();
    // A stored text that is no date is an error, not an empty value. TrySaveBackupConfig turns the
    // same text into a failure message in the test below.
    EXPECT_THROW(NextBackupDueOnSave(QStringLiteral("soon"), QTime(6, 0), 1, at10), std::invalid_argument);
}

TEST_F(BackupSettingsFileTest, AFailedSaveLeavesTheFileAsItWasAndNamesItsCause)
{
    // An empty result means success. This save gives the bytes that a failing case starts from
    // unless it brings its own.
    ASSERT_TRUE(TrySaveBackupConfig(ConfigPath(), BackupSettingsFields(), QString()).isEmpty());
    const QByteArray before = testsupport::ReadFileBytes(ConfigPath());

    struct Case {
        const char *name;
        BackupSettingsFields fields;
        QString storedNextDate;
        QString cause;   // found in the message
        QByteArray file; // what the save finds; `before` when empty
    };
    // A file that reads well, two bytes under the size limit: the save's longer values would pass it, and
    // from then on every setting would read as its default.
    const QByteArray nearTheLimit = PaddedWithComments(before, os::IniFile::MaxFileBytes - 2);
    // 1024 times 1024 is 1048576, less 2. The size is pinned so that the start file is still
    // within the limit and only the save's additions pass it.
    ASSERT_EQ(nearTheLimit.size(), 1048574);
    std::vector<Case> cases{
        {"unreadable stored due time", Edited(), QStringLiteral("soon"), QStringLiteral("soon"), {}},
        {"a file the save would take past the size limit", Edited(), QString(),
         QStringLiteral("保存后将大于 1024 KB"), nearTheLimit}};
    // Adds a case that is good but for one field. The pointer to member picks the field, and the
    // last argument is the text the message has to contain.
    const auto edited = [&cases](const char *name, QString BackupSettingsFields::*field, const QString &value,
                                 const QString &cause) {
        Case c{name, Edited(), QString(), cause, {}};
        c.fields.*field = value;
        cases.push_back(c);
    };
    // The faulty fields come late in the order of the keys: nothing before them may be written.
    edited("NUL in a folder", &BackupSettingsFields::F_folder,
           QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("NUL"));
    edited("line break in a folder", &BackupSettingsFields::B_N_folder, QStringLiteral("a\r\nb"),
           QStringLiteral("line breaks"));
    edited("port that is no integer", &BackupSettingsFields::F_port, QStringLiteral("x"),
           QStringLiteral("F_port"));
    // 0xDC00 is the second half of a surrogate pair standing alone; it names no character and has
    // no valid UTF-8 form.
    edited("secret with an unpaired surrogate", &BackupSettingsFields::B_N_code, QString(QChar(0xDC00)),
           QStringLiteral("surrogate"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray start = c.file.isEmpty() ? before : c.file;
        WriteConfig(start);
        const QString result = TrySaveBackupConfig(ConfigPath(), c.fields, c.storedNextDate);
        EXPECT_TRUE(result.startsWith(QStringLiteral("设置失败！详细信息："))) << result.toStdString();
        EXPECT_TRUE(result.contains(c.cause)) << result.toStdString();
        // Equal bytes mean that the save left nothing behind, not even the keys ahead of the
        // faulty one.
        EXPECT_EQ(testsupport::ReadFileBytes(ConfigPath()), start);
        // The start file itself must read without a problem, otherwise the failure could be blamed
        // on it and not on the save.
        EXPECT_EQ(os::IniFile(ConfigPath()).Problem(), os::IniProblem::None);
    }
    WriteConfig(before);

    ASSERT_TRUE(QFile::setPermissions(ConfigPath(), QFileDevice::ReadOwner));
    const QString readOnly = TrySaveBackupConfig(ConfigPath(), Edited(), QString());
    EXPECT_TRUE(readOnly.startsWith(QStringLiteral("设置失败！详细信息："))) << readOnly.toStdString();
    EXPECT_TRUE(readOnly.contains(QStringLiteral("read-only"))) << readOnly.toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(ConfigPath()), before);
    // Writing is allowed again so that the last save can succeed; with the same fields it shows
    // that the permission alone was the obstacle.
    ASSERT_TRUE(QFile::setPermissions(ConfigPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    EXPECT_TRUE(TrySaveBackupConfig(ConfigPath(), Edited(), QString()).isEmpty());
    EXPECT_EQ(Stored("Ftp_Cfg", "F_folder"), QStringLiteral("u_DataBackup/10.1/华联超市"));
}

TEST(BackupNumberFields, OutOfRangeOrNoNumberBecomesTheReplacement)
{
    struct Case {
        BackupNumberField field;
        const char *text;
        const char *normal;
    };
    // Interval days must be at least 1 and retention days at least 0; ports 0 and 1 are replaced
    // by 25 for mail, and port 1 by 21 for FTP. Valid numbers are written anew, so 007 becomes 7
    // and the spaces around 587 go. 99999999999 does not fit a 32-bit integer and is replaced like
    // text.
    const Case cases[] = {
        {BackupNumberField::IntervalDays, "0", "1"},
        {BackupNumberField::IntervalDays, "-3", "1"},
        {BackupNumberField::IntervalDays, "", "1"},
        {BackupNumberField::IntervalDays, "abc", "1"},
        {BackupNumberField::IntervalDays, "1", "1"},
        {BackupNumberField::IntervalDays, "007", "7"},
        {BackupNumberField::RetentionDays, "-1", "0"},
        {BackupNumberField::RetentionDays, "x", "0"},
        {BackupNumberField::RetentionDays, "0", "0"},
        {BackupNumberField::RetentionDays, "45", "45"},
        {BackupNumberField::MailPort, "1", "25"},
        {BackupNumberField::MailPort, "0", "25"},
        {BackupNumberField::MailPort, "0465", "465"},
        {BackupNumberField::MailPort, "2525", "2525"},
        {BackupNumberField::MailPort, "99999999999", "25"},
        {BackupNumberField::MailPort, " 587 ", "587"},
        {BackupNumberField::FtpPort, "1", "21"},
        {BackupNumberField::FtpPort, "", "21"},
        {BackupNumberField::FtpPort, "2121", "2121"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NormalNumberText(c.field, QString::fromLatin1(c.text)), QString::fromLatin1(c.normal))
            << int(c.field) << " '" << c.text << "'";
}

TEST(BackupSettingsChecks, TheSaveStopsAtTheFirstRefusedFieldWithLaterNumbersUntouched)
{
    struct Case {
        const char *name;
        std::function<void(BackupSettingsFields &)> change;
        const char *key; // "" when the save may go on
        const char *message;
    };
    // The folder is needed only while a backup is ticked and may have 500 characters, not 501. A
    // field counts as missing when it is empty; the two spaces of the blank server are let
    // through.
    const Case cases[] = {
        {"nothing ticked, no folder",
         [](BackupSettingsFields &f) { f.B_flag0 = f.B_flag1 = false, f.B_path.clear(); }, "", ""},
        {"exit backup without a folder", [](BackupSettingsFields &f) { f.B_path.clear(); }, "B_path",
         "本地备份路径不能为空，请重新选择！"},
        {"hidden schedule box counts",
         [](BackupSettingsFields &f) { f.B_flag0 = false, f.B_flag2 = true, f.B_path.clear(); }, "B_path",
         "本地备份路径不能为空，请重新选择！"},
        {"folder of 500", [](BackupSettingsFields &f) { f.B_path = QString(500, QLatin1Char('a')); }, "", ""},
        {"folder of 501", [](BackupSettingsFields &f) { f.B_path = QString(501, QLatin1Char('a')); },
         "B_path", "本地备份路径太长，请重新选择！"},
        {"blank server passes",
         [](BackupSettingsFields &f) { f.E_flag = true, f.E_host = QStringLiteral("  "); }, "", ""},
        {"mail without server and receiver",
         [](BackupSettingsFields &f) { f.E_flag = true, f.E_host.clear(), f.E_rcvname.clear(); }, "E_host",
         "邮件服务器不能为空，请重新输入！"},
        {"mail without receiver", [](BackupSettingsFields &f) { f.E_flag = true, f.E_rcvname.clear(); },
         "E_rcvname", "收件邮箱不能为空，请重新输入！"},
        {"unticked mail is not checked", [](BackupSettingsFields &f) { f.E_host.clear(); }, "", ""},
        {"ftp without password", [](BackupSettingsFields &f) { f.F_flag = true, f.F_password.clear(); },
         "F_password", "密码不能为空，请重新输入！"},
        {"ftp without folder", [](BackupSettingsFields &f) { f.F_flag = true, f.F_folder.clear(); },
         "F_folder", "ftp存放目录不能为空，请重新输入！"},
        {"netdisk without code", [](BackupSettingsFields &f) { f.B_N_flag = true, f.B_N_code.clear(); },
         "B_N_code", "授权码不能为空，请重新输入！"},
        {"netdisk without folder", [](BackupSettingsFields &f) { f.B_N_flag = true, f.B_N_folder.clear(); },
         "B_N_folder", "百度网盘存放目录不能为空，请重新输入！"},
    };
    for (const Case &c : cases) {
        BackupSettingsFields fields = Edited();
        // The three transport switches are off to begin with, so a message can come only from the
        // switch a case turns on or from the folder.
        fields.E_flag = fields.F_flag = fields.B_N_flag = false;
        c.change(fields);
        const std::optional<BackupFieldProblem> problem = CheckBackupSettingsForSave(fields);
        // No problem is compared as an empty key and message, which is how the table marks a save
        // that may go on.
        EXPECT_EQ(problem ? problem->key : QString(), QString::fromLatin1(c.key)) << c.name;
        EXPECT_EQ(problem ? problem->message : QString(), QString::fromUtf8(c.message)) << c.name;
    }

    // A refused folder: the interval is tidied already, the numbers after the folder keep their text.
    BackupSettingsFields fields;
    fields.B_intervaldays = QStringLiteral("-3");
    fields.B_retentiondays = QStringLiteral("-1");
    fields.E_port = QStringLiteral("1");
    fields.F_port = QStringLiteral("1");
    // The default fields have no folder, so the check ends there. Its order is interval, folder,
    // then retention days and mail port, mail fields, FTP port: what lies before the refused field
    // is tidied, what lies after is not.
    ASSERT_TRUE(CheckBackupSettingsForSave(fields).has_value());
    EXPECT_EQ(fields.B_intervaldays, QStringLiteral("1"));
    EXPECT_EQ(fields.B_retentiondays, QStringLiteral("-1"));
    // A refused mail server: the FTP port after it is not tidied yet.
    fields.B_path = QStringLiteral("/b/");
    fields.E_flag = true;
    ASSERT_EQ(CheckBackupSettingsForSave(fields)->key, QStringLiteral("E_host"));
    EXPECT_EQ(fields.B_retentiondays, QStringLiteral("0"));
    EXPECT_EQ(fields.E_port, QStringLiteral("25"));
    EXPECT_EQ(fields.F_port, QStringLiteral("1"));
}

TEST(BackupSettingsChecks, ATransportTestTidiesItsPortThenChecksItsFieldsTickedOrNot)
{
    BackupSettingsFields fields;
    // Mail is not ticked in these default fields, and the test still checks them. The port is
    // tidied first, 0465 to 465, then the missing sender is reported.
    fields.E_port = QStringLiteral("0465");
    fields.E_host = QStringLiteral("smtp");
    std::optional<BackupFieldProblem> problem = CheckBackupChannelForTest(BackupChannel::Mail, fields);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->key, QStringLiteral("E_username"));
    EXPECT_EQ(problem->message, QStringLiteral("发件邮箱不能为空，请重新输入！"));
    EXPECT_EQ(fields.E_port, QStringLiteral("465"));

    fields.F_port = QStringLiteral("letters");
    EXPECT_EQ(CheckBackupChannelForTest(BackupChannel::Ftp, fields)->key, QStringLiteral("F_host"));
    EXPECT_EQ(fields.F_port, QStringLiteral("21"));

    // A blank code passes, as only an empty text is refused.
    fields.B_N_code = QStringLiteral(" ");
    fields.B_N_folder = QStringLiteral("f");
    EXPECT_FALSE(CheckBackupChannelForTest(BackupChannel::Netdisk, fields).has_value());
    EXPECT_EQ(BackupChannelQuestion(BackupChannel::Ftp), QStringLiteral("是否确定验证ftp服务器？"));
}

TEST(BackupSettingsChecks, AChosenFolderEndsWithItsSeparatorAndFitsTheSavedLength)
{
    EXPECT_EQ(TakeChosenBackupFolder(QStringLiteral("/srv/backup")).text, QStringLiteral("/srv/backup/"));
    // The root already ends with a separator and gets no second one.
    EXPECT_EQ(TakeChosenBackupFolder(QStringLiteral("/")).text, QStringLiteral("/"));
    EXPECT_EQ(TakeChosenBackupFolder(QString()).problem,
              QStringLiteral("本地备份路径不能为空，请重新选择！"));
    const QString longest = QLatin1Char('/') + QString(498, QLatin1Char('a')); // 499, 500 with the "/"
    EXPECT_EQ(TakeChosenBackupFolder(longest).text.size(), 500);
    // One more character makes 500, and the added separator 501, past the limit that the save
    // check has as well.
    EXPECT_EQ(TakeChosenBackupFolder(longest + QLatin1Char('a')).problem,
              QStringLiteral("本地备份路径太长，请重新选择！"));
}

} // namespace
