#pragma once
// Stores one prepared sheet row as a new record, whole or not at all, on a pooled connection and in a
// transaction of its own: the duplicate check, the key, the automatic number when asked for, the insert,
// and for a product its operation-log row and the dictionary items and customer it names.

#include <QString>

// Returns an empty text when the row was stored; codeCaption + "重复！" when the duplicate condition
// (an empty one covers the whole table) finds a record; "保存失败！" when storing failed (the cause is in
// the error log under "A_10001" and nothing of the row remains). With autoCode above 0 the record
// number of numberingRule is appended to the values, pairing with the trailing "tablecode" of columns.
QString ImportRowInsert(const QString &targetTable, const QString &columns, const QString &values,
                        const QString &duplicateCondition, const QString &codeCaption,
                        const QString &keyColumn, int autoCode, int numberingRule);
