#pragma once
// The data maintenance routine behind the tools "刷新主键值", "刷新首拼码" and "修复数据" and the
// initialise-data dialog. It walks every table of the main database in one transaction on its own
// connection from DbPoolName: a run takes effect completely or not at all.
//
//  mode 0  key counters: xt_tablekey is rebuilt with one row per table "xx_..." holding its largest key
//  mode 1  pinyin initials: namecode of every row of the base-data tables "aa_..." with name and namecode
//  mode 2  repair: every table is copied out, emptied and refilled; then the database is compacted
//  mode 3  base data: the "aa_" tables are emptied (aa_staff keeps its rows without their department,
//          aa_picfile stays)
//  mode 4  business data: the work tables and xt_log, aa_picfile, aa_goodschangestock, sm_sms and
//          sm_smstmp are emptied, and the running totals of customers, houses, products and charge
//          accounts set to zero
//
// Results: modes 0 and 1 "刷新成功！" / "刷新失败！", mode 2 "修复成功！" / "修复失败！" (the compaction's
// own result does not change it), modes 3 and 4 empty on success, else "初始化基础失败！详情：" or
// "初始化业务失败！详情：" + the error + "\r\n！". Nothing is written to the error log.

#include <QString>

#include <functional>

namespace db
{
class ConnectionManager;
}

enum class MaintenanceMode : unsigned {
    RefreshKeys = 0,
    RefreshPinyin = 1,
    RepairTables = 2,
    InitBaseData = 3,
    InitBusinessData = 4
};

// Runs on a worker thread. `pool` is the manager the compaction of mode 2 closes and rebuilds.
QString MaintainData(unsigned mode, db::ConnectionManager &pool);
