#pragma once
// The rows the system settings dialog edits and their save. No widgets.
//  - Function settings: the xt_accountset rows with typeflag 0 (accountsetid, typeflag, cfgkey, name,
//    cfgvalues, remark); only cfgvalues is edited. A row whose remark is exactly "1---是   0---否" is a
//    yes/no switch and holds "0" or "1".
//  - Numbering rules: the xt_billconfig rows (billconfigid, billtype, billmark, codetype, separator,
//    startno, tablename, dateseparator, notype, departmentlimit, example); every change forms the
//    example again, the number a rule would give today.
// Both tables keep a change log from their load on; the save sends only the changes, both tables in one
// transaction through the bill save engine.

#include <QDate>
#include <QString>

namespace db
{
class MemTable;
}

inline const QString SwitchRemark = QStringLiteral("1---是   0---否");

// Loads on a worker (failures are logged and leave the table closed): the function settings in
// remark and key order, the numbering rules in key order.
void LoadAccountSet(db::MemTable &target);
void LoadBillConfig(db::MemTable &target);

// The value a function-settings row keeps when posted: a switch holds "0" or "1" (anything else becomes
// "1"); other rows keep what was typed.
QString PostedSettingValue(const QString &remark, const QString &value);

// Numbering pattern and start number as posted: a pattern outside "年", "年月", "月年", "年月日", "月日年",
// "自定义" becomes "自定义"; a start number outside "01" ... "00000001" becomes "0001".
QString PostedCodeType(const QString &codeType);
QString PostedStartNo(const QString &startNo);

// Brings the current row of the function settings or of the numbering rules into its posted form (the
// switch value; pattern, start number and example, from `today` and the two-digit-year setting). Runs
// after every post of a row; changes and posts the row again only when something differs.
void NormaliseAccountSetRow(db::MemTable &accountSet);
void NormaliseBillConfigRow(db::MemTable &billConfig, const QDate &today, bool twoYear);

// The first function setting whose value the settings loader could not read as it stands (a number
// setting that is not a whole number, a page size below 1), as the operator's message; empty when every
// value is usable.
QString CheckAccountSetValues(const db::MemTable &accountSet);

// Saves the changes of both tables in one transaction with one operation-log row ("【修改】系统设置、
// 编号设置", log flag 100) when anything changed. Returns "" on success, else the text to show: a value
// CheckAccountSetValues refuses, the engine's message, or "保存失败！". On the caller's thread.
QString SaveSysCfg(const db::MemTable &accountSet, const db::MemTable &billConfig);
