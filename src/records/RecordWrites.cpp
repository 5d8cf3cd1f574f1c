/*
 * Carries out inserts, updates and deletes as check, write, follow-up and commit in one
 * transaction. The routines returning Outcome open their own connection and turn exceptions into a
 * logged failure text, while InsertRecord and InsertBoundRecord work in the caller's transaction
 * and let exceptions through. For aa_goods, each path also writes log rows, and inserts and
 * updates then synchronise the dictionaries. Leaving a routine before Commit, by refusal or
 * exception, drops its changes. Rows are reloaded into a memory table only after the commit, since
 * that read uses another connection.
 */
#include "records/RecordWrites.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/SqlText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "records/BillCode.h"
#include "records/FailureText.h"
#include "records/GoodsDictionarySync.h"
#include "records/InsertBatchMemory.h"
#include "records/ProductLog.h"
#include "records/RecordQuery.h"
#include "records/TableKey.h"

#include <QStringList>

namespace
{

const QString productTable = QStringLiteral("aa_goods");
const QString printStyleTable = QStringLiteral("pr_printcfg");

// The rows of the table that a condition selects (all rows for an empty condition).
qint64 CountRows(db::Query &lookup, const QString &table, const QString &keyColumn, const QString &condition)
{
    lookup.Close();
    lookup.SetSql(QStringLiteral("select count(") + keyColumn + QStringLiteral(") as iCnt from ") + table +
                  (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition));
    lookup.Open();
    return lookup.AsInteger(u"iCnt");
}

// "goodsid in (...)" for the products.
QString KeyList(const std::vector<ProductRef> &products)
{
    QStringList keys;
    for (const ProductRef &product : products)
        keys << QString::number(product.goodsId);
    return QStringLiteral("goodsid in (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString MissingText(const QString &table)
{
    return table == printStyleTable ? QStringLiteral("保存失败！该样式不存在！")
                                    : QStringLiteral("保存失败！该资料不存在！");
}

// Picks the message by searching the condition's text, case-sensitively. The code is tested before
// the name, so a condition mentioning both tablecode and goodsname reports a repeated code.
QString DuplicateText(const QString &table, const QString &duplicateCondition)
{
    if (table == printStyleTable)
        return QStringLiteral("保存失败！样式名称重复！");
    if (duplicateCondition.contains(QLatin1String("tablecode")))
        return QStringLiteral("保存失败！编号重复！");
    if (duplicateCondition.contains(QLatin1String("name")))
        return QStringLiteral("保存失败！名称重复！");
    return QStringLiteral("保存失败！该资料已存在！");
}

// Takes an empty condition as the whole table; DeleteRecord keeps such a call out, and
// DeleteAllRecords makes it on purpose.
Outcome DeleteWhere(const QString &table, const QString &condition, const WriteCheck &check = {})
{
    const QString saveFailed = QStringLiteral("删除失败！");
    try {
        db::Connection connection(DbPoolName);
        // Locals are destroyed in reverse order: first the queries, then the transaction, which
        // rolls back if it was not committed, and last the connection it needs for that.
        db::Transaction transaction(connection);
        db::Query lookup(connection);
        db::Query statement(connection);
        // Runs before the first write, so a refusal returns with nothing to undo but the open
        // transaction.
        if (check) {
            if (const QString refusal = check(connection); !refusal.isEmpty())
                return Outcome::Failure(refusal);
        }
        // The products have to be read and logged before the delete, because afterwards their
        // codes can no longer be selected. The log rows share the transaction, so a failed delete
        // leaves none behind.
        if (table == productTable) {
            // One log row for each product that goes.
            for (const ProductRef &product : SelectProducts(condition, lookup))
                WriteProductLog(product, QStringLiteral("【删除】产品资料"), lookup, statement);
        }
        statement.Close();
        statement.SetSql(QStringLiteral("delete from ") + table +
                         (condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition));
        // A row that another window or workstation deleted first is gone as asked: no failure.
        statement.Exec();
        transaction.Commit();
        return Outcome::Success();
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Delete);
        return Outcome::Failure(saveFailed);
    }
}

} // namespace

namespace
{

// What follows every insert: for a product its operation-log row and the dictionaries and customer it
// names.
void AfterInsert(db::Connection &connection, db::Query &lookup, db::Query &statement, const QString &table,
                 const QString &keyColumn, int key)
{
    if (table != productTable)
        return;
    // The row is read back because InsertRecord has its values only as SQL text, from which the
    // stored code cannot be picked out.
    for (const ProductRef &product : SelectProductsByKey(keyColumn, key, lookup))
        WriteProductLog(product, QStringLiteral("【新增】产品资料"), lookup, statement);
    SyncGoodsDictionaries(connection, key);
}

// AfterInsert of a product written in a batch, from the written values: the code is the record number when
// one was drawn, else the written code.
void AfterBatchInsert(db::Connection &connection, db::Query &lookup, db::Query &statement,
                      const std::vector<BoundColumn> &columns, const QString *billCode, int key,
                      InsertBatchMemory &batch)
{
    // A drawn number has to come from billCode: InsertBoundRecord binds it in place of the last
    // column's value, so columns still holds what the caller passed there.
    ProductRef product{key, billCode != nullptr ? *billCode : QString()};
    if (billCode == nullptr) {
        // Without a tablecode column the logged code stays empty.
        for (const BoundColumn &column : columns) {
            if (column.column == QLatin1String("tablecode"))
                product.tableCode = column.value.toString();
        }
    }
    WriteProductLog(product, QStringLiteral("【新增】产品资料"), lookup, statement, 1, &batch);
    SyncGoodsDictionaries(connection, columns, batch);
}

} // namespace

// The duplicate check comes first, so a refusal draws neither a key nor a record number. The
// lookup and statement queries are reused from step to step, each step setting its own SQL, so the
// caller must not rely on results it left open in them. *newKey is set only once the row and its
// follow-up are done.
QString InsertRecord(db::Connection &connection, db::Query &lookup, db::Query &statement,
                     const QString &table, const QString &fields, const QString &values,
                     const QString &duplicateCondition, const QString &label, const QString &keyColumn,
                     int numberingRule, int *newKey)
{
    if (!duplicateCondition.isEmpty() && CountRows(lookup, table, keyColumn, duplicateCondition) > 0)
        return label + QStringLiteral("重复！");

    const int key = NewTableKey(table, lookup, statement);
    QString allValues = values;
    // The number is appended as the last value before the key. With fields "goodsname,tablecode",
    // values "'A'", a drawn number X9 and key 17, the statement ends in
    // (goodsname,tablecode,goodsid)values('A','X9',17).
    if (numberingRule > 0)
        allValues +=
            QStringLiteral(",'") + QuoteSqlText(MakeBillCode(numberingRule, lookup)) + QLatin1Char('\'');
    statement.Close();
    statement.SetSql(QStringLiteral("insert into ") + table + QLatin1Char('(') + fields + QLatin1Char(',') +
                     keyColumn + QStringLiteral(")values(") + allValues + QLatin1Char(',') +
                     QString::number(key) + QLatin1Char(')'));
    statement.Exec();
    AfterInsert(connection, lookup, statement, table, keyColumn, key);
    if (newKey != nullptr)
        *newKey = key;
    return {};
}

// Takes the same steps as InsertRecord, but the SQL text depends only on the table and column
// names. At least one column is required, since the key is added after a comma. For a numbered
// insert the code column must be the last one, and its passed value is ignored.
QString InsertBoundRecord(db::Connection &connection, db::Query &lookup, db::Query &statement,
                          const QString &table, const std::vector<BoundColumn> &columns,
                          const BoundColumn &duplicate, const QString &label, const QString &keyColumn,
                          int numberingRule, int *newKey, InsertBatchMemory *batch)
{
    // Only the value is bound; the column name goes into the text, so it must be one of the
    // program's own.
    if (!duplicate.column.isEmpty()) {
        lookup.Close();
        lookup.SetSql(QStringLiteral("select count(") + keyColumn + QStringLiteral(") as iCnt from ") +
                      table + QStringLiteral(" where ") + duplicate.column + QStringLiteral("=?"));
        lookup.BindValue(1, duplicate.value);
        lookup.Open();
        if (lookup.AsInteger(u"iCnt") > 0)
            return label + QStringLiteral("重复！");
    }

    const int key = NewTableKeyIn(batch, table, lookup, statement);
    // Declared outside the condition because its address is passed on to AfterBatchInsert below.
    QString billCode;
    if (numberingRule > 0)
        billCode = MakeBillCode(numberingRule, lookup);
    QStringList names;
    for (const BoundColumn &column : columns)
        names << column.column;
    statement.Close();
    // Three columns give "?,?,?," plus a closing "?": parameters 1 to 3 are the columns and
    // parameter 4 is the key.
    statement.SetSql(QStringLiteral("insert into ") + table + QLatin1Char('(') +
                     names.join(QLatin1Char(',')) + QLatin1Char(',') + keyColumn +
                     QStringLiteral(")values(") + QStringLiteral("?,").repeated(columns.size()) +
                     QStringLiteral("?)"));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Parameters count from 1 and the vector from 0. With three columns, i = 2 is the numbered
        // one and is bound as parameter 3.
        const bool numbered = numberingRule > 0 && i + 1 == columns.size();
        statement.BindValue(int(i) + 1, numbered ? QVariant(billCode) : columns[i].value);
    }
    statement.BindInt(int(columns.size()) + 1, key);
    statement.Exec();
    // A single insert reads the product back, while a batch works from the values at hand and
    // saves that select for each row. Other tables need no follow-up on either path.
    if (batch == nullptr)
        AfterInsert(connection, lookup, statement, table, keyColumn, key);
    else if (table == productTable)
        AfterBatchInsert(connection, lookup, statement, columns, numberingRule > 0 ? &billCode : nullptr, key,
                         *batch);
    if (newKey != nullptr)
        *newKey = key;
    return {};
}

// Wraps InsertRecord in a transaction of its own. newKey lives outside the try block because the
// reload needs it after the connection and transaction are gone.
Outcome AddRecord(db::MemTable *memTable, const QString &table, const QString &fields, const QString &values,
                  const QString &duplicateCondition, const QString &label, const QString &keyColumn,
                  const QString &reloadTable, const QString &reloadFields, int numberingRule)
{
    int newKey = 0;
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query lookup(connection);
        db::Query statement(connection);
        const QString refusal = InsertRecord(connection, lookup, statement, table, fields, values,
                                             duplicateCondition, label, keyColumn, numberingRule, &newKey);
        if (!refusal.isEmpty())
            return Outcome::Failure(refusal);
        transaction.Commit();
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Insert);
        return Outcome::Failure(QStringLiteral("保存失败！"));
    }
    // QueryToMemTable opens its own connection, so the row has to be committed to be found. It
    // also handles its own failures: if the reload fails, the outcome is still success, because
    // the record is stored.
    if (memTable != nullptr) {
        QueryToMemTable(*memTable, reloadTable, reloadFields, keyColumn + QStringLiteral(" asc"), keyColumn,
                        keyColumn + QLatin1Char('=') + QString::number(newKey));
    }
    return Outcome::Success();
}

namespace
{

// The checks and the change of the update routines; an empty updateCondition changes every row.
Outcome UpdateWhere(const QString &table, const QString &setList, const QString &existenceCondition,
                    const QString &duplicateCondition, const QString &updateCondition,
                    const QString &keyColumn, const QString &duplicateText)
{
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query lookup(connection);
        db::Query statement(connection);
        // An empty existenceCondition counts the whole table, which is how UpdateAllRows gets an
        // empty table refused. Existence is checked before duplicates, so a missing record is
        // reported as missing even when the new values would also clash.
        if (CountRows(lookup, table, keyColumn, existenceCondition) == 0)
            return Outcome::Failure(MissingText(table));
        if (!duplicateCondition.isEmpty() && CountRows(lookup, table, keyColumn, duplicateCondition) > 0)
            return Outcome::Failure(duplicateText.isEmpty() ? DuplicateText(table, duplicateCondition)
                                                            : duplicateText);

        // The products are found before the change (the change may alter what the condition selects)
        // and logged with their codes as stored after it.
        std::vector<ProductRef> products;
        // Only the keys of this first selection are used later; the codes are read again after the
        // update.
        if (table == productTable)
            products = SelectProducts(updateCondition, lookup);
        statement.Close();
        statement.SetSql(
            QStringLiteral("update ") + table + QStringLiteral(" set ") + setList +
            (updateCondition.isEmpty() ? QString() : QStringLiteral(" where ") + updateCondition));
        // The existence and update conditions are separate texts, so the first can match while the
        // update still reaches no row.
        if (statement.Exec() == 0)
            return Outcome::Failure(MissingText(table)); // the transaction rolls back unused
        if (table == productTable) {
            // Selecting by key finds the same products even if the update changed a column used in
            // updateCondition, and picks up a changed tablecode. The list is not empty here,
            // because the update has just changed rows chosen by the same condition.
            products = SelectProducts(KeyList(products), lookup);
            for (const ProductRef &product : products)
                WriteProductLog(product, QStringLiteral("【修改】产品资料"), lookup, statement);
            // Runs after the update because SyncGoodsDictionaries is given only the key and reads
            // the product's stored texts itself.
            for (const ProductRef &product : products)
                SyncGoodsDictionaries(connection, product.goodsId);
        }
        transaction.Commit();
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Update);
        return Outcome::Failure(QStringLiteral("保存失败！"));
    }
    return Outcome::Success();
}

} // namespace

// Stops an empty condition before UpdateWhere, which would take it as a change of every row. A
// condition that was left blank by mistake therefore ends as a logged failure.
Outcome UpdateRows(const QString &table, const QString &setList, const QString &existenceCondition,
                   const QString &duplicateCondition, const QString &updateCondition,
                   const QString &keyColumn, const QString &duplicateText)
{
    if (updateCondition.isEmpty()) {
        WriteErrorLog(QStringLiteral("update of %1 without a condition refused").arg(table), logcode::Update);
        return Outcome::Failure(QStringLiteral("保存失败！"));
    }
    return UpdateWhere(table, setList, existenceCondition, duplicateCondition, updateCondition, keyColumn,
                       duplicateText);
}

Outcome UpdateAllRows(const QString &table, const QString &setList, const QString &keyColumn)
{
    // The empty texts mean, in order: any row counts as existing, no duplicate check, every row is
    // changed, and the standard duplicate text.
    return UpdateWhere(table, setList, QString(), QString(), QString(), keyColumn, QString());
}

Outcome UpdateRecord(db::MemTable &memTable, const QString &table, const QString &setList,
                     const QString &existenceCondition, const QString &duplicateCondition,
                     const QString &updateCondition, const QString &reloadTable, const QString &keyColumn,
                     const QString &reloadFields)
{
    const Outcome result = UpdateRows(table, setList, existenceCondition, duplicateCondition, updateCondition,
                                      keyColumn, QString());
    // The rows are read by the condition that chose them for the update, so it has to select them
    // after the change as well. After a refusal or failure memTable keeps its contents.
    if (result.ok)
        QueryToMemTable(memTable, reloadTable, reloadFields, keyColumn + QStringLiteral(" asc"), keyColumn,
                        updateCondition);
    return result;
}

// Refuses an empty condition before a connection is opened, so check does not run in that case.
Outcome DeleteRecord(const QString &table, const QString &condition, const WriteCheck &check)
{
    if (condition.isEmpty()) {
        WriteErrorLog(QStringLiteral("delete from %1 without a condition refused").arg(table),
                      logcode::Delete);
        return Outcome::Failure(QStringLiteral("删除失败！"));
    }
    return DeleteWhere(table, condition, check);
}

// Bypasses the guard in DeleteRecord by calling DeleteWhere directly, without a check. For
// aa_goods this still writes one log row for each product in the table.
Outcome DeleteAllRecords(const QString &table)
{
    return DeleteWhere(table, QString());
}
