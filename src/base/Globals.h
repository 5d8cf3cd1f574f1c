#pragma once

// The program-wide values, visible to every module and read and written directly by name. Values that
// change at run time are grouped into objects (settings, operator session, ...) so that a group can be
// put back to its start values at once (ResetProgramGlobals); every name is still reachable as a plain
// global through a reference into its group. No widget lives here: the busy state's layer and panel are
// published by uikit/BusyState.h.
//
// Threads: the values fixed at start-up are written before any worker exists. The loaded settings are
// put in force on the UI thread (startup/StartupSettings.h); the session is written by workers while the
// busy state keeps the UI from starting other work; the query counters are atomics because list forms
// read them right after a worker wrote them.

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>

// ---- Folder, version and identity -----------------------------------------------------------------

// Folder of the executable without a trailing separator; paths are built as AppPath + "/" + name.
// Tests point it at their own temporary program folder.
extern QString AppPath;

inline constexpr double ProgramVersion = 10.1; // shown through FormatVersion: "10.1"
inline constexpr int ProgramDbVersion = 5;     // database version this build expects
inline constexpr int BuildNumber = 2026103001; // version labels, after "(Build"
inline constexpr int VersionSNumber = 1;       // version labels, after "-S"
inline constexpr int ProductKind = 10;         // compared by the bill save engine
inline constexpr int ProgramUpdateBuild = 38;  // compared with the published build by the update check

extern const QString ProductTitle; // "Vorla条码标签打印软件"

// Values of the maker and of the data files that are settings rather than code.
struct ProgramSettingsValues {
    QString NoticeText = QStringLiteral("Vorla条码标签打印软件 版权所有");
    QString NoticeLongText = QStringLiteral("Vorla条码标签打印软件由 Vorla 开发并享有版权。\r\n"
                                            "本软件供购买或获得授权的用户在其业务中使用；未经许可，不得复制、"
                                            "修改、出租或转售本软件及其组成部分。");
    // Base address of the maker's web site, without a trailing "/". The update addresses are built
    // from it.
    QString UpdateSiteUrl = QStringLiteral("https://www.vorla.example");
    // The one password of the three database files, kept for the connection definitions and the
    // compaction tool. The SQLite files are not encrypted; they are protected by their file mode.
    QString DatabasePassword = QStringLiteral("vorladb");
};
extern ProgramSettingsValues ProgramSettings;
inline QString &NoticeText = ProgramSettings.NoticeText;
inline QString &NoticeLongText = ProgramSettings.NoticeLongText;
inline QString &UpdateSiteUrl = ProgramSettings.UpdateSiteUrl;
inline QString &DatabasePassword = ProgramSettings.DatabasePassword;

// ---- Connection-definition names (run id + "_" + fixed part + version text; see RunIdentity.h) ----

extern QString DbPoolName;        // main file TP_datacfg<version>.mdb
extern QString GridCfgPoolName;   // grid-layout file TP_gridcfg<version>.mdb
extern QString UpdateCfgPoolName; // update file TP_updatecfg<version>.mdb

// ---- Fixed texts ------------------------------------------------------------------------------------

extern const QString WaitLoadingText;  // "正在加载数据，请稍候......"
extern const QString WaitSavingText;   // "正在保存数据，请稍候......"
extern const QString WaitDeletingText; // "正在删除数据，请稍候......"
extern const QString WaitGridCfgText;  // "正在配置表格，请稍候......"
extern const QString WaitBackupText;   // "正在备份数据，请稍候......"
extern const QString NoDataText;       // "提示：当前没有可显示的数据！"

// ---- SQL join fragments -----------------------------------------------------------------------------

extern const QString CompanyJoinFrom;
extern const QString CompanyJoinFields;
extern const QString GoodsJoinFrom;
extern const QString GoodsJoinFields;

// ---- Colours ----------------------------------------------------------------------------------------

// Colour values as the data stores them (0x00BBGGRR), entries 1 to 10 at indexes 0 to 9.
inline constexpr std::array<int, 10> UiColors{8330692, 2171169, 2171169,  3092435, 2171169,
                                              22446,   5855577, 15198183, 3092435, 3308846};
// Entry 1..10 of UiColors as a colour; any other entry gives an invalid colour.
QColor UiColor(int entry);
// A 0x00BBGGRR colour value as a colour.
QColor ColorFromBgr(int bgr);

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

// ---- Operator session (written by the login after a good check) -----------------------------------

struct OperatorSessionValues {
    bool LoggedIn = false;
    QString OperatorName;          // aa_staff.name
    int StaffId = 0;               // aa_staff.staffid
    QString DepartmentName;        // aa_staff.department_name
    QString RightsLabel;           // "管理员权限" or "其他权限"
    QString RightsList;            // right codes in ascending order joined by "-"
    int IdleMinutes = 0;           // aa_staff.idlemin
    bool PrintPreviewFlag = false; // aa_staff.printpreview
    bool DefaultPrintFlag = false; // aa_staff.defaultprint
};
extern OperatorSessionValues OperatorSession;
inline bool &LoggedIn = OperatorSession.LoggedIn;
inline QString &OperatorName = OperatorSession.OperatorName;
inline int &StaffId = OperatorSession.StaffId;
inline QString &DepartmentName = OperatorSession.DepartmentName;
inline QString &RightsLabel = OperatorSession.RightsLabel;
inline QString &RightsList = OperatorSession.RightsList;
inline int &IdleMinutes = OperatorSession.IdleMinutes;
inline bool &PrintPreviewFlag = OperatorSession.PrintPreviewFlag;
inline bool &DefaultPrintFlag = OperatorSession.DefaultPrintFlag;

// ---- Query bookkeeping ------------------------------------------------------------------------------

// Written by every routine that runs a query into a memory table: the record count of the query just
// run, 1 when that count is above 0 (else 0), and its page count.
extern std::atomic<int> LastQueryRecordCount;
extern std::atomic<int> LastQueryHadRows;
extern std::atomic<int> LastQueryPageCount;

// ---- Dialog placement ---------------------------------------------------------------------------------

struct UiStateValues {
    bool LoginFirstShow = true;    // the first login dialog has no owner and is centred on the screen
    bool UserInfoFirstShow = true; // the same for the company-information dialog
    int MainClientWidth = 0;
    int MainClientHeight = 0;
};
extern UiStateValues UiState;
inline bool &LoginFirstShow = UiState.LoginFirstShow;
inline bool &UserInfoFirstShow = UiState.UserInfoFirstShow;
inline int &MainClientWidth = UiState.MainClientWidth;
inline int &MainClientHeight = UiState.MainClientHeight;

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

// ---- Values other subsystems keep between their own steps -------------------------------------------

struct WorkScratchValues {
    QString LabelFieldList;         // select list with Chinese aliases, built by the main window
    QString PrintScratchCode;       // product code of the row the print engine handles
    double ImportScratchNumber = 0; // numeric cell value the Excel import converts
};
extern WorkScratchValues WorkScratch;
inline QString &LabelFieldList = WorkScratch.LabelFieldList;
inline QString &PrintScratchCode = WorkScratch.PrintScratchCode;
inline double &ImportScratchNumber = WorkScratch.ImportScratchNumber;

// Puts every value that changes at run time back to its start value: settings, loaded settings,
// session, query counters, dialog state, update values and work scratch. AppPath and
// the connection-definition names stay as they are.
void ResetProgramGlobals();
