/*
 * Converts stored text rows into typed fields through one table that pairs each key with a member
 * pointer and a fallback, and moves whole StartupSettings values to and from the program globals.
 * A run takes the values in force from CurrentStartupSettings, lets the loaders overwrite what
 * their queries deliver, and hands the result to PublishStartupSettings. Because it starts from
 * current values, a missing row or failed query leaves a setting unchanged. The loaders touch no
 * globals, which lets them work off the UI thread.
 */
#include "startup/StartupSettings.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"
#include "platform/db/MemTable.h"
#include "records/RecordQuery.h"
#include "startup/DataModule.h"

#include <variant>

namespace
{

using IntegerSetting = int StartupSettings::*;
using FlagSetting = bool StartupSettings::*;
using TextSetting = QString StartupSettings::*;

// The alternative held in target selects the conversion in Apply, so a new key of these three
// kinds needs only a row in settingKeys.
struct SettingKey {
    QLatin1StringView key;
    std::variant<IntegerSetting, FlagSetting, TextSetting> target;
    int fallback; // integers and flags: the value a bad entry reads as
};

// A fallback replaces a bad entry, not a missing row. The 0 for "softname" is unused, because text
// is stored without conversion.
const SettingKey settingKeys[] = {
    {QLatin1StringView("pagesize"), &StartupSettings::PageSize, 30},
    {QLatin1StringView("softname"), &StartupSettings::SoftName, 0},
    {QLatin1StringView("lower2upper"), &StartupSettings::Lower2Upper, 0},
    {QLatin1StringView("point_qty"), &StartupSettings::PointQty, 2},
    {QLatin1StringView("point_weight"), &StartupSettings::PointWeight, 2},
    {QLatin1StringView("point_price"), &StartupSettings::PointPrice, 2},
    {QLatin1StringView("comma_qty"), &StartupSettings::CommaQty, 1},
    {QLatin1StringView("comma_weight"), &StartupSettings::CommaWeight, 1},
    {QLatin1StringView("comma_price"), &StartupSettings::CommaPrice, 1},
    {QLatin1StringView("autosave_billboxdata"), &StartupSettings::AutoSaveBillBoxData, 0},
    {QLatin1StringView("twoyear"), &StartupSettings::TwoYear, 0},
    {QLatin1StringView("desk_grid_title_fontsize"), &StartupSettings::GridTitleFontSize, 9},
    {QLatin1StringView("desk_grid_data_fontsize"), &StartupSettings::GridDataFontSize, 9},
};

// Whether the stored text reads as the setting's integer; a page size below 1 would leave the paged
// lists without rows.
bool IntegerUsable(const SettingKey &setting, const QString &text)
{
    // Empty text, "2.5" and numbers outside the int range all leave ok false. The lower bound
    // concerns "pagesize" alone: "0" is refused there but accepted for "point_qty".
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && (setting.key != QLatin1StringView("pagesize") || value >= 1);
}

// The stored text as an integer, or the fallback (logged) when it is none.
int IntegerValue(const SettingKey &setting, const QString &text)
{
    if (IntegerUsable(setting, text))
        return text.toInt();
    WriteErrorLog(QStringLiteral("系统设置 %1 的值“%2”无效，已按 %3 处理")
                      .arg(setting.key)
                      .arg(text)
                      .arg(setting.fallback),
                  logcode::Query);
    return setting.fallback;
}

// Flags pass through the integer check first: for "twoyear", "2" gives true, while "yes" is logged
// and takes fallback 0, giving false.
void Apply(const SettingKey &setting, const QString &text, StartupSettings &settings)
{
    if (const auto *integer = std::get_if<IntegerSetting>(&setting.target))
        settings.*(*integer) = IntegerValue(setting, text);
    else if (const auto *flag = std::get_if<FlagSetting>(&setting.target))
        settings.*(*flag) = IntegerValue(setting, text) != 0;
    else
        settings.*std::get<TextSetting>(setting.target) = text;
}

struct DictionaryTable {
    DefaultItemIndex index;
    const char *table;
};

// Each row carries its own slot index, so the order of rows here is free.
const DictionaryTable dictionaries[] = {
    {DefaultTextureIndex, "aa_texture a"},   {DefaultPareaIndex, "aa_parea a"},
    {DefaultUnitIndex, "aa_unit a"},         {DefaultBrandIndex, "aa_brand a"},
    {DefaultColorIndex, "aa_color a"},       {DefaultGradeIndex, "aa_grade a"},
    {DefaultSizeIndex, "aa_size a"},         {DefaultIngredientIndex, "aa_ingredient a"},
    {DefaultStandardIndex, "aa_standard a"}, {DefaultStoreIndex, "aa_store a"},
};

} // namespace

// Shares IntegerUsable with the loader so that both judge a value alike, but writes nothing to the
// error log.
bool StartupSettingValueUsable(const QString &key, const QString &text)
{
    for (const SettingKey &setting : settingKeys)
        if (key == setting.key)
            return std::holds_alternative<TextSetting>(setting.target) || IntegerUsable(setting, text);
    return true;
}

StartupSettings CurrentStartupSettings()
{
    StartupSettings settings;
    // The cast assigns only the base part; the two font sizes live in the data module and are read
    // separately. Without a data module they stay at 9.
    static_cast<SystemSettingsValues &>(settings) = SystemSettings;
    if (Clt_DM1) {
        settings.GridTitleFontSize = Clt_DM1->GridTitleFontSize;
        settings.GridDataFontSize = Clt_DM1->GridDataFontSize;
    }
    return settings;
}

void PublishStartupSettings(const StartupSettings &settings, bool withDefaultItemNames)
{
    // Assigning SystemSettings replaces the default item names too. A reload carries names copied
    // when it started, and ReloadDefaultItemNames may have changed them since, so the names in
    // force are saved here and put back.
    const std::array<QString, DefaultItemCount> defaultNames = DefaultItemNames;
    SystemSettings = settings;
    if (!withDefaultItemNames)
        DefaultItemNames = defaultNames;
    if (Clt_DM1) {
        Clt_DM1->GridTitleFontSize = settings.GridTitleFontSize;
        Clt_DM1->GridDataFontSize = settings.GridDataFontSize;
    }
}

void LoadSystemSettings(StartupSettings &settings)
{
    db::MemTable rows;
    // Later rows overwrite earlier ones. If id 7 holds "pagesize" 50 and id 3 holds 20, the result
    // is 20; if id 3 holds "abc", the result is the fallback 30, not 50.
    QueryToMemTable(rows, QStringLiteral("xt_accountset a"), QStringLiteral("cfgkey,cfgvalues"),
                    QStringLiteral("accountsetid desc"), QString(), QStringLiteral("typeflag=0"));
    for (; !rows.Eof(); rows.Next()) {
        const QString key = rows.FieldByName(u"cfgkey").AsString();
        // Keys are unique in the table, so the first match ends the search; a row whose key
        // matches nothing is ignored.
        for (const SettingKey &setting : settingKeys) {
            if (key == setting.key) {
                Apply(setting, rows.FieldByName(u"cfgvalues").AsString(), settings);
                break;
            }
        }
    }

    db::MemTable company;
    QueryToMemTable(company, QStringLiteral("xt_userinfo a"), QStringLiteral("*"),
                    QStringLiteral("userinfoid asc"), QString(), QString());
    // An inactive table means the query failed, so the company texts stay. An active table without
    // rows goes on and empties them.
    if (!company.Active())
        return;
    settings.CompanyName = company.FieldByName(u"username").AsString();
    settings.CompanyLinkman = company.FieldByName(u"linkman").AsString();
    settings.CompanyPhone = company.FieldByName(u"phone").AsString();
    settings.CompanyFax = company.FieldByName(u"fax").AsString();
    settings.CompanyAddress = company.FieldByName(u"adr").AsString();
    settings.CompanyZip = company.FieldByName(u"zip").AsString();
}

void LoadDefaultNames(std::array<QString, DefaultItemCount> &names)
{
    db::MemTable item;
    for (const DictionaryTable &dictionary : dictionaries) {
        // The filter leaves only rows with defaultflag 1, so the first sort column always ties and
        // the name decides.
        QueryToMemTable(item, QString::fromLatin1(dictionary.table), QStringLiteral("top 1 name"),
                        QStringLiteral("defaultflag asc,name asc"), QString(),
                        QStringLiteral("defaultflag=1 and useflag=0"));
        // The same table object serves every dictionary; without this check a failed query would
        // not keep the old name.
        if (item.Active())
            names[size_t(dictionary.index)] = item.FieldByName(u"name").AsString();
    }
}
