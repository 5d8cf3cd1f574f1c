#pragma once
// Values fixed in the program: version numbers, the product title, the wait and list texts and the SQL
// join fragments of the list forms. Never written; read from any thread.

#include <QString>

inline constexpr double ProgramVersion = 10.1; // shown through FormatVersion: "10.1"
inline constexpr int ProgramDbVersion = 7;     // database version this build expects
inline constexpr int BuildNumber = 2026103001; // version labels, after "(Build"
inline constexpr int VersionSNumber = 1;       // version labels, after "-S"
inline constexpr int ProductKind = 10;         // compared by the bill save engine
inline constexpr int ProgramUpdateBuild = 38;  // compared with the published build by the update check

extern const QString ProductTitle; // "Vorla条码标签打印软件"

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
