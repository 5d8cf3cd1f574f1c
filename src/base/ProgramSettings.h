#pragma once
// The program's settings: the maker's values, the settings the start-up settings loader fills from the
// database, and the online update values.
//
// Written on the UI thread: at start-up, by the settings loader putting the loaded settings in force
// (startup/StartupSettings.h) and by the settings dialog; the online update values also by the update
// check's worker while the busy state keeps the UI from starting other work. Read from any thread.

#include "base/ProgramConstants.h"

#include <QString>

#include <array>

// Values of the maker and of the data files that are settings rather than code.
struct ProgramSettingsValues {
    QString NoticeText = QStringLiteral("Vorla条码标签打印软件 版权所有");
    QString NoticeLongText = QStringLiteral("Vorla条码标签打印软件由 Vorla 开发并享有版权。\r\n"
                                            "本软件供购买或获得授权的用户在其业务中使用；未经许可，不得复制、"
                                            "修改、出租或转售本软件及其组成部分。");
    // Base address of the maker's web site, without a trailing "/". The update addresses are built
    // from it.
    QString UpdateSiteUrl = QStringLiteral("https://www.vorla.example");
    // The mail server the backup settings propose while the settings file names none.
    QString DefaultMailServer = QStringLiteral("smtp.qq.com");
    // The one password of the three database files, kept for the connection definitions and the
    // compaction tool. The SQLite files are not encrypted; they are protected by their file mode.
    QString DatabasePassword = QStringLiteral("vorladb");
};
extern ProgramSettingsValues ProgramSettings;
inline QString &NoticeText = ProgramSettings.NoticeText;
inline QString &NoticeLongText = ProgramSettings.NoticeLongText;
inline QString &UpdateSiteUrl = ProgramSettings.UpdateSiteUrl;
inline QString &DefaultMailServer = ProgramSettings.DefaultMailServer;
inline QString &DatabasePassword = ProgramSettings.DatabasePassword;

// ---- Settings filled by the start-up settings loader (xt_accountset, xt_userinfo, dictionaries) ----

// Order of DefaultItemNames: the ten attribute dictionaries.
enum DefaultItemIndex {
    DefaultTextureIndex,    // aa_texture
    DefaultPareaIndex,      // aa_parea
    DefaultUnitIndex,       // aa_unit
    DefaultBrandIndex,      // aa_brand
    DefaultColorIndex,      // aa_color
    DefaultGradeIndex,      // aa_grade
    DefaultSizeIndex,       // aa_size
    DefaultIngredientIndex, // aa_ingredient
    DefaultStandardIndex,   // aa_standard
    DefaultStoreIndex,      // aa_store
    DefaultItemCount
};

struct SystemSettingsValues {
    int PageSize = 30;                // "pagesize"
    QString SoftName;                 // "softname"
    bool Lower2Upper = false;         // "lower2upper"
    int CommaQty = 0;                 // "comma_qty" (1 = thousands separators)
    int PointQty = 0;                 // "point_qty" (decimal places)
    int CommaWeight = 0;              // "comma_weight"
    int PointWeight = 0;              // "point_weight"
    int CommaPrice = 0;               // "comma_price"
    int PointPrice = 0;               // "point_price"
    int CommaOther = 0;               // nothing fills it
    int PointOther = 0;               // nothing fills it
    bool AutoSaveBillBoxData = false; // "autosave_billboxdata"
    bool TwoYear = false;             // "twoyear"
    // The company record (xt_userinfo).
    QString CompanyName;
    QString CompanyLinkman;
    QString CompanyPhone;
    QString CompanyFax;
    QString CompanyAddress;
    QString CompanyZip;
    // The default item of each attribute dictionary, indexed by DefaultItemIndex.
    std::array<QString, DefaultItemCount> DefaultItemNames;
};
extern SystemSettingsValues SystemSettings;
inline int &PageSize = SystemSettings.PageSize;
inline QString &SoftName = SystemSettings.SoftName;
inline bool &Lower2Upper = SystemSettings.Lower2Upper;
inline int &CommaQty = SystemSettings.CommaQty;
inline int &PointQty = SystemSettings.PointQty;
inline int &CommaWeight = SystemSettings.CommaWeight;
inline int &PointWeight = SystemSettings.PointWeight;
inline int &CommaPrice = SystemSettings.CommaPrice;
inline int &PointPrice = SystemSettings.PointPrice;
inline int &CommaOther = SystemSettings.CommaOther;
inline int &PointOther = SystemSettings.PointOther;
inline bool &AutoSaveBillBoxData = SystemSettings.AutoSaveBillBoxData;
inline bool &TwoYear = SystemSettings.TwoYear;
inline QString &CompanyName = SystemSettings.CompanyName;
inline QString &CompanyLinkman = SystemSettings.CompanyLinkman;
inline QString &CompanyPhone = SystemSettings.CompanyPhone;
inline QString &CompanyFax = SystemSettings.CompanyFax;
inline QString &CompanyAddress = SystemSettings.CompanyAddress;
inline QString &CompanyZip = SystemSettings.CompanyZip;
inline std::array<QString, DefaultItemCount> &DefaultItemNames = SystemSettings.DefaultItemNames;
inline QString &DefaultTextureName = SystemSettings.DefaultItemNames[DefaultTextureIndex];
inline QString &DefaultPareaName = SystemSettings.DefaultItemNames[DefaultPareaIndex];
inline QString &DefaultUnitName = SystemSettings.DefaultItemNames[DefaultUnitIndex];
inline QString &DefaultBrandName = SystemSettings.DefaultItemNames[DefaultBrandIndex];
inline QString &DefaultColorName = SystemSettings.DefaultItemNames[DefaultColorIndex];
inline QString &DefaultGradeName = SystemSettings.DefaultItemNames[DefaultGradeIndex];
inline QString &DefaultSizeName = SystemSettings.DefaultItemNames[DefaultSizeIndex];
inline QString &DefaultIngredientName = SystemSettings.DefaultItemNames[DefaultIngredientIndex];
inline QString &DefaultStandardName = SystemSettings.DefaultItemNames[DefaultStandardIndex];
inline QString &DefaultStoreName = SystemSettings.DefaultItemNames[DefaultStoreIndex];

// ---- Online update ----------------------------------------------------------------------------------

struct OnlineUpdateValues {
    int UpdateBuildNumber = ProgramUpdateBuild;
    QString UpdateIniUrl;          // set by the data module from UpdateSiteUrl
    QString UpdateExeUrl;          // set by the data module from UpdateSiteUrl
    QString UpgraderPath;          // AppPath + "/VlqUpgrader.exe", set by the data module
    bool NoUpgraderWaiting = true; // false once an upgrader was downloaded in this run
    int UpdateCheckMode = 0;       // set to 1 by the main window
    QString UpdateVersionText;     // "version" of the manifest last read
    QString UpdateTitle;           // "title" of the manifest last read
    QString UpdateContent;         // "content" of the manifest last read
    qint64 UpgraderSize = 0;       // "size" of the manifest last compared; 0 when it names none
};
extern OnlineUpdateValues OnlineUpdate;
inline int &UpdateBuildNumber = OnlineUpdate.UpdateBuildNumber;
inline QString &UpdateIniUrl = OnlineUpdate.UpdateIniUrl;
inline QString &UpdateExeUrl = OnlineUpdate.UpdateExeUrl;
inline QString &UpgraderPath = OnlineUpdate.UpgraderPath;
inline bool &NoUpgraderWaiting = OnlineUpdate.NoUpgraderWaiting;
inline int &UpdateCheckMode = OnlineUpdate.UpdateCheckMode;
inline QString &UpdateVersionText = OnlineUpdate.UpdateVersionText;
inline QString &UpdateTitle = OnlineUpdate.UpdateTitle;
inline QString &UpdateContent = OnlineUpdate.UpdateContent;
inline qint64 &UpgraderSize = OnlineUpdate.UpgraderSize;
