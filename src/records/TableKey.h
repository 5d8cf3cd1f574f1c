#pragma once
// Integer keys of the main database's tables, handed out from the counter rows of xt_tablekey.
#include "platform/db/Query.h"

#include <QString>

// The next key of `tableName`, inside the caller's transaction: the counter is advanced first (so
// the writer holds the write lock before it reads, and concurrent writers never get the same key),
// then read back. A table without a counter row starts above the largest key present in it, and a
// counter that lags behind the table is moved past its largest key. Both queries must be bound
// to the caller's connection, which has a transaction open (BEGIN IMMEDIATE). Throws db::Error
// when a statement fails, so the caller rolls back instead of using a key nobody recorded.
int NewTableKey(const QString &tableName, db::Query &lookup, db::Query &statement);

// `count` (at least 1) consecutive keys of `tableName` at once, as NewTableKey draws them one by one;
// returns the first. The counter ends on the last.
int NewTableKeys(const QString &tableName, int count, db::Query &lookup, db::Query &statement);

// Brings the counter of `tableName` up to the largest key present in the table; it never lowers
// a counter, so a key that was handed out is not handed out again. Creates a missing counter row.
void RefreshTableKey(const QString &tableName, db::Query &lookup, db::Query &statement);

// The key column of `tableName` by the naming rule (the name without its three-character prefix,
// then "id": aa_goods -> goodsid), as the schema spells it; otherwise the table's declared one-column
// primary key; empty when the table has neither.
QString TableKeyColumn(db::Connection &connection, const QString &tableName);
