/*
 * Follows the personal settings from typed text to storage and session without opening a dialog. A
 * save is checked in the places it can reach: the operator's row in aa_staff, the createrightmenu
 * key in config.ini and the menu entry files below the fixture's data folder. The row comes first:
 * when it cannot be stored the other two stay untouched, while a failure at the menu files leaves
 * the stored row in place and is told through the message.
 */
#include "SettingsFixture.h"

#include "platform/os/IniFile.h"
#include "settings/PersonalSettings.h"
#include "startup/ContextMenu.h"

namespace
{

TEST(PersonalSettings, TheMinutesBoxKeepsOnlyWholeNumbersOfAtLeastZero)
{
    // 99999 is kept but 99999999999, which is beyond 32 bits, becomes 0. The result is text and
    // not a number, so 007 keeps its zeros.
    const std::pair<const char *, const char *> cases[] = {
        {"abc", "0"},         {"-5", "0"},        {"", "0"},      {"1.5", "0"},
        {"99999999999", "0"}, {"99999", "99999"}, {"007", "007"}, {"0", "0"}};
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(NormalIdleMinutesText(QString::fromUtf8(typed)), QString::fromUtf8(kept)) << typed;
}

TEST(PersonalSettings, TheOperatorsOwnRowIsFoundByStaffIdAndTheMenuFollowsTheBox)
{
    SettingsFixture fixture;
    OperatorName = QStringLiteral("改过名字的管理员"); // the row is not found by name
    const os::IniFile config(AppPath + QStringLiteral("/config.ini"));
    EXPECT_TRUE(CurrentPersonalSettings().contextMenu); // a missing key reads as wanted

    // The values are, in order, idle minutes, print preview, default print and context menu, so
    // this one must give 7|True|False in the row and 1 in config.ini.
    PersonalSettings wanted{7, true, false, true};
    PersonalSettingsSaveResult saved = SavePersonalSettings(wanted, fixture.menuFiles);
    EXPECT_TRUE(saved.rowSaved);
    EXPECT_EQ(saved.message, QString());
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select idlemin,printpreview,defaultprint from aa_staff "
                                                   "where staffid=1")),
              QStringList{QStringLiteral("7|True|False")});
    // The fallback of -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(config.ReadInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), -1), 1);
    for (const os::ContextMenuPlace place : os::ContextMenuPlaces)
        EXPECT_TRUE(fixture.menuFiles.Exists(place, ContextMenuKeyName()));

    // Turns all four values over, so that the entry files written by the first save have to be
    // removed again.
    wanted = {0, false, true, false};
    saved = SavePersonalSettings(wanted, fixture.menuFiles);
    EXPECT_TRUE(saved.rowSaved);
    EXPECT_EQ(config.ReadInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), -1), 0);
    for (const os::ContextMenuPlace place : os::ContextMenuPlaces)
        EXPECT_FALSE(fixture.menuFiles.Exists(place, ContextMenuKeyName()));

    ApplyPersonalSettingsToSession(wanted);
    EXPECT_EQ(IdleMinutes, 0);
    EXPECT_FALSE(PrintPreviewFlag);
    EXPECT_TRUE(DefaultPrintFlag);
}

TEST(PersonalSettings, AFailedRowUpdateChangesNothingElse)
{
    SettingsFixture fixture;
    // No staff row has this id, so the update finds nothing to change.
    StaffId = 99;
    const PersonalSettingsSaveResult saved = SavePersonalSettings({5, true, true, true}, fixture.menuFiles);
    EXPECT_FALSE(saved.rowSaved);
    EXPECT_EQ(saved.message, QStringLiteral("保存失败！该资料不存在！"));
    EXPECT_FALSE(os::IniFile(AppPath + QStringLiteral("/config.ini"))
                     .ValueExists(QStringLiteral("Other"), QStringLiteral("createrightmenu")));
    for (const os::ContextMenuPlace place : os::ContextMenuPlaces)
        EXPECT_FALSE(fixture.menuFiles.Exists(place, ContextMenuKeyName()));
    // Staff 1 still has its 0, so the 5 did not land in another operator's row.
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select idlemin from aa_staff where staffid=1")),
              QStringLiteral("0"));
}

TEST(PersonalSettings, AMenuThatCannotBeWrittenIsReportedWithTheRowKept)
{
    SettingsFixture fixture;
    // A file where the entry's folder must go.
    QFile blocker(fixture.dataHome.filePath(QStringLiteral("kio")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const PersonalSettingsSaveResult saved = SavePersonalSettings({3, false, false, true}, fixture.menuFiles);
    EXPECT_TRUE(saved.rowSaved);
    // Just the fixed start is compared, because the details after it depend on the system.
    EXPECT_TRUE(saved.message.startsWith(QStringLiteral("右键菜单设置失败！详细信息：")))
        << saved.message.toStdString();
    EXPECT_EQ(testsupport::ScalarText(QStringLiteral("select idlemin from aa_staff where staffid=1")),
              QStringLiteral("3"));
}

} // namespace
