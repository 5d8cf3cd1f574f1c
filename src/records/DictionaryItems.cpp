/*
 * Adds a name to a dictionary table unless a row already has it. A batch that knows the name ends
 * the call before any statement; otherwise the lookup and, if needed, the new key and the insert
 * run under one savepoint. A std::exception ends here as a log entry, so the caller gets no sign
 * of it.
 */
#include "records/DictionaryItems.h"

#include "base/LogCodes.h"
#include "base/Pinyin.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "records/FailureText.h"
#include "records/InsertBatchMemory.h"
#include "records/TableKey.h"

void AddDictionaryItem(db::Connection &connection, const QString &name, const QString &table,
                       const QString &keyColumn, InsertBatchMemory *batch)
{
    if (batch != nullptr && batch->KnowsName(table, name))
        return;
    try {
        // Both guards live inside the try block, so an exception unwinds them before the handler
        // logs it.
        InsertBatchStep batchStep(batch);
        db::Savepoint step(connection);
        db::Query lookup(connection);
        lookup.SetSql(QStringLiteral("select %1 from %2 where name=?").arg(keyColumn, table));
        lookup.BindText(1, name);
        lookup.Open();
        if (lookup.IsEmpty()) {
            db::Query keyLookup(connection);
            db::Query keyStatement(connection);
            const int key = NewTableKeyIn(batch, table, keyLookup, keyStatement);
            db::Query insert(connection);
            insert.SetSql(
                QStringLiteral("insert into %1(%2,name,namecode,defaultflag,useflag)values(?,?,?,0,0)")
                    .arg(table, keyColumn));
            insert.BindInt(1, key);
            insert.BindText(2, name);
            insert.BindText(3, GetPinyinInitials(name));
            insert.Exec();
        }
        step.Release();
        // Only after the release: a name remembered earlier would be skipped later although its
        // row was undone.
        if (batch != nullptr)
            batch->RememberName(table, name);
        batchStep.Keep();
    } catch (const std::exception &failure) {
        LogInBatch(batch, FailureText(failure), logcode::DictionaryItem);
    }
}
