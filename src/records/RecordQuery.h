#pragma once
// The read path of the record routines: one select over a pooled connection of the main database into a
// memory table that the caller owns.

#include "base/QueryCounts.h"

#include <QString>

#include <exception>

namespace db
{
class MemTable;
}

// Runs "select <fields> from <table> where <condition, or 1=1 when empty> order by <order>" on a
// connection of its own (DbPoolName) and copies the columns and all rows into memTable, with its index
// field names cleared. keyField is not used. Returns the counts (page count 1 when there are rows) and
// also leaves them in the LastQuery* globals. A failure is written to the error log under logcode::Query
// with the statement (text values blanked), leaves memTable closed and counts nothing; no exception
// reaches the caller. Operator text inside condition must already be quoted with QuoteSqlText.
QueryCounts QueryToMemTable(db::MemTable &memTable, const QString &table, const QString &fields,
                            const QString &order, const QString &keyField, const QString &condition);

// The start of every query into a memory table: the table closed and its index field names cleared.
void ResetMemTable(db::MemTable &memTable);

// "select <fields> from <table> where <condition, or 1=1 when empty> order by <order>".
QString SelectStatement(const QString &table, const QString &fields, const QString &order,
                        const QString &condition);

// Writes a failed query to the error log under logcode::Query: the cause, then the statement in
// parentheses with its text values blanked.
void LogFailedQuery(const std::exception &failure, const QString &statement);
