#pragma once
// The saves of the edit dialogs and the batch changes of the lists (on their workers). SQL fragments
// are the caller's: every text value in them must already be quoted with QuoteSqlText, and the change
// stamps (updatetime, updateop) are the caller's too. Results are texts for the operator, empty on
// success; nothing is shown here.

#include "base/Outcome.h"

#include <QString>

namespace db
{
class MemTable;
}

// Inserts one row under a new key of the table, in one transaction: refused with duplicateLabel +
// "重复！" when duplicateCondition (not empty) matches a row; with autoNumber above 0 the next record
// number of the numbering rule billConfigId is appended to insertValues (insertFields then ends with the
// code column); for "aa_goods" also the operation-log row "【新增】产品资料" and the product's dictionary
// items. On success the new row is read from fromText with fieldList into memTable; after a refusal or a
// failure memTable is left as it was. Failure: "保存失败！", written to the error log under logcode::Insert.
Outcome AddRecordAutoCode(db::MemTable &memTable, const QString &tableName, const QString &insertFields,
                          const QString &insertValues, const QString &duplicateCondition,
                          const QString &duplicateLabel, const QString &keyField, int autoNumber,
                          int billConfigId, const QString &fromText, const QString &fieldList);

// Changes the rows updateCondition selects ("update <table> set <setClause> where <updateCondition>"),
// in one transaction, after two counts of countField inside it:
//   existCondition matches no row, or the change touches no row: "保存失败！该样式不存在！" for
//   pr_printcfg, otherwise "保存失败！该资料不存在！";
//   duplicateCondition (not empty) matches a row: duplicateText, the refusal the caller words
//   ("保存失败！编号重复！", "保存失败！样式名称重复！" ...; empty: "保存失败！该资料已存在！").
// An empty updateCondition is refused as a failure: a whole table is never changed by accident. For
// "aa_goods" each changed product gets the log row "【修改】产品资料" and its dictionary items. Nothing is
// read back. Failure: "保存失败！", written to the error log under logcode::Update.
Outcome UpdateRecordList(const QString &tableName, const QString &setClause, const QString &existCondition,
                         const QString &duplicateCondition, const QString &updateCondition,
                         const QString &countField, const QString &duplicateText);
