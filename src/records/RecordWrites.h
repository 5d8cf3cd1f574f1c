#pragma once
// Inserting, changing and deleting rows of the main database, one call per record, each call on a pooled
// connection of its own and in one immediate transaction (the checks run inside it, so no other writer
// comes between a check and the write). Results are texts for the operator: empty on success.
// Product (aa_goods) writes also write one operation-log row per product and bring the customers and
// attribute dictionaries in step (SyncGoodsDictionaries). Failures go to the error log with the
// database's message and roll everything of the call back.
//
// The SQL fragments (field, value and set lists, conditions) go into the statements as given: every text
// value inside them must already be quoted with QuoteSqlText by the caller. Table and column names are
// the program's own. Table names are compared exactly ("aa_goods", "pr_printcfg").

#include "base/Outcome.h"
#include "records/WriteCheck.h"

#include <QString>
#include <QVariant>

#include <vector>

class InsertBatchMemory;

namespace db
{
class Connection;
class MemTable;
class Query;
} // namespace db

// Inserts one row: "insert into <table>(<fields>,<keyColumn>)values(<values>,<new key>)", the key drawn
// from the table's counter. A non-empty duplicateCondition that matches a row refuses the insert with
// "<label>重复！" (an empty one checks nothing). On success the new row is read from reloadTable with
// reloadFields into memTable (when given); after a refusal or failure memTable is left as it was.
// Failure: "保存失败！", logged under logcode::Insert.
// With a numberingRule above 0 the record number of that rule (MakeBillCode, drawn inside the
// transaction) is appended to the values: the field list then ends with the code column.
Outcome AddRecord(db::MemTable *memTable, const QString &table, const QString &fields, const QString &values,
                  const QString &duplicateCondition, const QString &label, const QString &keyColumn,
                  const QString &reloadTable, const QString &reloadFields, int numberingRule = 0);

// The checks and writes of AddRecord on the caller's connection, inside its open transaction, with its two
// queries: an empty text when the row was inserted (its key in *newKey), "<label>重复！" when the duplicate
// condition matched (nothing written). Throws on a database failure; the caller rolls back.
QString InsertRecord(db::Connection &connection, db::Query &lookup, db::Query &statement,
                     const QString &table, const QString &fields, const QString &values,
                     const QString &duplicateCondition, const QString &label, const QString &keyColumn,
                     int numberingRule, int *newKey = nullptr);

// A column of a bound insert and its value (bound as db::Query::BindValue binds it).
struct BoundColumn {
    QString column;
    QVariant value;
};

// InsertRecord with the values bound to the statement instead of spliced into its text, so one compiled
// statement serves every row of the same columns (a large import). The duplicate check counts the rows
// whose duplicate.column holds duplicate.value (an empty column checks nothing). With a numberingRule
// above 0 the record number takes the place of the last column's value.
// With a batch (records/InsertBatchMemory.h) the keys are the batch's, a product's log row takes its code
// from the written values (the code columns keep text as written) and its dictionary step skips the names
// the batch has met.
QString InsertBoundRecord(db::Connection &connection, db::Query &lookup, db::Query &statement,
                          const QString &table, const std::vector<BoundColumn> &columns,
                          const BoundColumn &duplicate, const QString &label, const QString &keyColumn,
                          int numberingRule, int *newKey = nullptr, InsertBatchMemory *batch = nullptr);

// Changes the rows that updateCondition selects: "update <table> set <setList> where <updateCondition>".
// Refusals (nothing written):
//   existenceCondition matches no row, or the update changes no row:
//       "保存失败！该样式不存在！" for pr_printcfg, otherwise "保存失败！该资料不存在！";
//   a non-empty duplicateCondition matches a row:
//       "保存失败！样式名称重复！" for pr_printcfg, otherwise "保存失败！编号重复！" when the condition
//       contains "tablecode", "保存失败！名称重复！" when it contains "name", else
//       "保存失败！该资料已存在！".
// An empty updateCondition is refused as a failure (UpdateAllRows changes a whole table). On success the
// rows are read back from reloadTable with reloadFields in key order into memTable. Failure:
// "保存失败！", logged under logcode::Update.
Outcome UpdateRecord(db::MemTable &memTable, const QString &table, const QString &setList,
                     const QString &existenceCondition, const QString &duplicateCondition,
                     const QString &updateCondition, const QString &reloadTable, const QString &keyColumn,
                     const QString &reloadFields);

// The checks and the change of UpdateRecord, without reading the rows back; keyColumn is counted.
// A non-empty duplicateText is the refusal of a duplicate in place of the text chosen above.
Outcome UpdateRows(const QString &table, const QString &setList, const QString &existenceCondition,
                   const QString &duplicateCondition, const QString &updateCondition,
                   const QString &keyColumn, const QString &duplicateText);

// Changes every row of the table: "update <table> set <setList>", with the product steps of UpdateRows for
// aa_goods. An empty table is refused as UpdateRows refuses a missing row ("保存失败！该资料不存在！").
// Failure: "保存失败！", logged under logcode::Update. (The remembered login is such a one-row table.)
Outcome UpdateAllRows(const QString &table, const QString &setList, const QString &keyColumn);

// Deletes the rows that the condition selects, with an operation-log row for each product deleted. A
// condition that matches no row (the record is already gone) is no failure and logs nothing. An empty
// condition is refused with "删除失败！" (see DeleteAllRecords). Failure: "删除失败！", logged under
// logcode::Delete. `check`, when given, runs in the transaction before the delete; its refusal is the
// outcome's text.
Outcome DeleteRecord(const QString &table, const QString &condition, const WriteCheck &check = {});

// Deletes every row of the table, as DeleteRecord does for one condition; an empty table is no failure.
Outcome DeleteAllRecords(const QString &table);
