/*
 * Checks the rules behind the system settings with in-memory tables and no dialog. LoadAccountSet
 * and LoadBillConfig fill the two tables, a test edits rows and may normalise them, and SaveSysCfg
 * writes both together, returning an empty text on success or the message to show. Normalising
 * works on the current row, so the table has to stand on the edited row first. A refused save must
 * leave both database tables as they were.
 */
#include "SettingsFixture.h"

#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "records/BillCode.h"
#include "settings/SystemSettings.h"

namespace
{

// Edits and posts in one go, as later steps read posted values. The table is left standing on this
// row.
void SetCell(db::MemTable &rows, int row, QStringView field, const QVariant &value)
{
    rows.MoveTo(row);
    rows.Edit();
    rows.FieldByName(field).SetValue(value);
    rows.Post();
}

// The first five values go into the rule; the last two are the date form and the example expected
// after normalising.
struct ExampleCase {
    const char *codeType;
    const char *separator;
    bool dateSeparator;
    const char *startNo;
    bool twoYear;
    const char *postedCodeType;
    const char *example;
};

TEST(NumberingRules, TheExampleIsTheNumberTheRuleGivesToday)
{
    SettingsFixture fixture; // 2026-03-07
    // All cases use the mark CP and the date 2026-03-07. The date separator splits the date
    // itself: 月日年 with - gives 03-07-2026 when it is on, and 年月日 gives 20260307 when it is off. An
    // empty separator joins everything, as in CP2026030001. The start number 5 becomes 0001, while
    // 01 and 00000001 keep their lengths. A two-digit year turns 2026 into 26.
    const ExampleCase cases[] = {
        {"年月日", "-", false, "0001", false, "年月日", "CP-20260307-0001"},
        {"年月日", "-", true, "0001", false, "年月日", "CP-2026-03-07-0001"},
        {"月日年", "-", true, "0001", false, "月日年", "CP-03-07-2026-0001"},
        {"年", "-", true, "0001", false, "年", "CP-2026-0001"},
        {"月年", ".", true, "01", false, "月年", "CP.03.2026.01"},
        {"自定义", "-", true, "0001", false, "自定义", "CP-0001"},
        {"年月", "", true, "0001", false, "年月", "CP2026030001"},
        {"年-月", "-", false, "0001", false, "自定义", "CP-0001"},
        {"年月", "-", false, "5", false, "年月", "CP-202603-0001"},
        {"年月日", "-", true, "00000001", true, "年月日", "CP-26-03-07-00000001"},
    };
    for (const ExampleCase &c : cases) {
        SCOPED_TRACE(c.example);
        // Loaded anew for each case, so nothing carries over; the edits are never saved.
        db::MemTable rules;
        LoadBillConfig(rules);
        ASSERT_EQ(rules.RecordCount(), 3);
        SetCell(rules, 0, u"codetype", QString::fromUtf8(c.codeType));
        SetCell(rules, 0, u"separator", QString::fromUtf8(c.separator));
        SetCell(rules, 0, u"dateseparator", c.dateSeparator);
        SetCell(rules, 0, u"startno", QString::fromUtf8(c.startNo));
        SetCell(rules, 0, u"notype", true); // neither switch shows in the example
        SetCell(rules, 0, u"departmentlimit", true);
        rules.MoveTo(0);
        NormaliseBillConfigRow(rules, os::CurrentDate(), c.twoYear);
        EXPECT_EQ(rules.FieldByName(u"codetype").AsString(), QString::fromUtf8(c.postedCodeType));
        EXPECT_EQ(rules.FieldByName(u"example").AsString(), QString::fromUtf8(c.example));
        // Normalising must post its own changes and not leave the row in edit mode.
        EXPECT_EQ(rules.State(), db::TableState::Browse);
    }
}

TEST(NumberingRules, ASavedRuleNumbersTheNextRecordAsItsExampleShowed)
{
    SettingsFixture fixture;
    // The example is given the year form as an argument. MakeBillCode is not, and its number must
    // still start the date with 26.
    TwoYear = true;
    db::MemTable settings;
    LoadAccountSet(settings);
    db::MemTable rules;
    LoadBillConfig(rules);
    SetCell(rules, 0, u"codetype", QStringLiteral("年月日"));
    SetCell(rules, 0, u"separator", QStringLiteral("-"));
    SetCell(rules, 0, u"dateseparator", true);
    SetCell(rules, 0, u"startno", QStringLiteral("0001"));
    rules.MoveTo(0);
    NormaliseBillConfigRow(rules, os::CurrentDate(), TwoYear);
    ASSERT_EQ(SaveSysCfg(settings, rules), QString());

    db::Connection connection(DbPoolName);
    db::Query query(connection);
    EXPECT_EQ(MakeBillCode(1, query), QStringLiteral("CP-26-03-07-0001"));
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select example from xt_billconfig where billconfigid=1")),
        QStringLiteral("CP-26-03-07-0001"));
}

TEST(FunctionSettings, ASwitchHoldsZeroOrOne)
{
    // Only an exact 0 means off. Anything else counts as on, even an empty text or a 1 with a
    // blank before it.
    const std::pair<const char *, const char *> values[] = {{"0", "0"},   {"1", "1"}, {"2", "1"},
                                                            {"yes", "1"}, {"", "1"},  {" 1", "1"}};
    for (const auto &[typed, posted] : values)
        EXPECT_EQ(PostedSettingValue(SwitchRemark, QString::fromUtf8(typed)), QString::fromUtf8(posted))
            << typed;
    // A remark one blank short is no switch; other rows keep what was typed.
    EXPECT_EQ(PostedSettingValue(QStringLiteral("1---是  0---否"), QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(PostedSettingValue(QStringLiteral("字号，默认9"), QStringLiteral("abc")),
              QStringLiteral("abc"));
}

TEST(FunctionSettings, OnlyTheChangedRowIsSavedWithOneLogRow)
{
    SettingsFixture fixture;
    db::MemTable settings;
    db::MemTable rules;
    LoadAccountSet(settings);
    LoadBillConfig(rules);
    ASSERT_EQ(settings.RecordCount(), 13); // the database version row is not among them

    // Nothing changed: success without a log row.
    EXPECT_EQ(SaveSysCfg(settings, rules), QString());
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log")), 0);

    // Locate makes the twoyear row the current one, and the edit and the normalising below act on
    // that row.
    ASSERT_TRUE(settings.Locate(QStringLiteral("cfgkey"), {QStringLiteral("twoyear")}));
    settings.Edit();
    settings.FieldByName(u"cfgvalues").SetValue(QStringLiteral("7"));
    settings.Post();
    NormaliseAccountSetRow(settings);
    EXPECT_EQ(settings.FieldByName(u"cfgvalues").AsString(), QStringLiteral("1"));
    EXPECT_EQ(SaveSysCfg(settings, rules), QString());
    // Looks at all switch rows, so it also shows that no other switch was set to 1 by the save.
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select cfgkey from xt_accountset where cfgvalues='1' and "
                                                   "remark='1---是   0---否'")),
              QStringList{QStringLiteral("twoyear")});
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select op_name,opcontent,logflag,billid from xt_log")),
              QStringList{QStringLiteral("管理员|【修改】系统设置、编号设置|100|0")});
}

TEST(FunctionSettings, ValuesTheLoaderCannotReadAreRefusedBeforeAnythingIsWritten)
{
    SettingsFixture fixture;
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"pagesize", "0", "保存失败！【每页显示记录数】的值必须是大于0的整数！"},
        {"pagesize", "", "保存失败！【每页显示记录数】的值必须是大于0的整数！"},
        {"point_qty", "2.5", "保存失败！【数量小数位数】的值必须是整数！"},
        {"desk_grid_data_fontsize", "大", "保存失败！【表格数据字体大小】的值必须是整数！"},
        {"softname", "任何文字", ""},
        {"pagesize", "50", ""},
    };
    for (const auto &[key, value, message] : cases) {
        SCOPED_TRACE(value);
        db::MemTable settings;
        db::MemTable rules;
        LoadAccountSet(settings);
        LoadBillConfig(rules);
        // A valid change in the second table marks the outcome: ZZ may be stored only when the
        // settings are accepted too.
        SetCell(rules, 1, u"billmark", QStringLiteral("ZZ"));
        ASSERT_TRUE(settings.Locate(QStringLiteral("cfgkey"), {QString::fromUtf8(key)}));
        settings.Edit();
        settings.FieldByName(u"cfgvalues").SetValue(QString::fromUtf8(value));
        settings.Post();
        EXPECT_EQ(SaveSysCfg(settings, rules), QString::fromUtf8(message));
        // An empty message means saved, and the flag then serves as the expected row count: 1 when
        // saved, 0 when refused.
        const bool saved = QString::fromUtf8(message).isEmpty();
        EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_billconfig"), QStringLiteral("billmark='ZZ'")),
                  saved);
        // Puts the stored mark back, so that ZZ is a real change again in the next case.
        SettingsFixture::Exec(QStringLiteral("update xt_billconfig set billmark='KH' where billconfigid=2"));
    }
}

// Changes one row in each table and lets the database refuse the numbering rule. The page size
// sent in the same save must then go back to 30.
TEST(FunctionSettings, ARefusedStatementRollsBothTablesBackAndTheSameChangesCanBeSentAgain)
{
    SettingsFixture fixture;
    db::MemTable settings;
    db::MemTable rules;
    LoadAccountSet(settings);
    LoadBillConfig(rules);
    SetCell(rules, 2, u"billmark", QStringLiteral("EMP"));
    ASSERT_TRUE(settings.Locate(QStringLiteral("cfgkey"), {QStringLiteral("pagesize")}));
    settings.Edit();
    settings.FieldByName(u"cfgvalues").SetValue(QStringLiteral("40"));
    settings.Post();

    // The trigger makes any update of xt_billconfig fail, which stands for an error that the
    // checks before writing cannot foresee.
    SettingsFixture::Exec(QStringLiteral("create trigger refuse before update on xt_billconfig "
                                         "begin select raise(abort, 'read-only'); end"));
    EXPECT_EQ(SaveSysCfg(settings, rules), QStringLiteral("保存失败！"));
    EXPECT_EQ(testsupport::ScalarText(
                  QStringLiteral("select cfgvalues from xt_accountset where cfgkey='pagesize'")),
              QStringLiteral("30"));
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("xt_log")), 0);

    SettingsFixture::Exec(QStringLiteral("drop trigger refuse"));
    // No cell is edited again: the tables must still know their changes after the failed save, or
    // this call would succeed without storing anything.
    EXPECT_EQ(SaveSysCfg(settings, rules), QString());
    EXPECT_EQ(testsupport::ScalarText(
                  QStringLiteral("select cfgvalues from xt_accountset where cfgkey='pagesize'")),
              QStringLiteral("40"));
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select billmark from xt_billconfig where billconfigid=3")),
        QStringLiteral("EMP"));
}

} // namespace
