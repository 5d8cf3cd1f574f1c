#pragma once
// One page of a list, or all its rows, from the main database into a memory table (on a worker).

#include <QString>

#include <functional>
#include <vector>

namespace db
{
class Connection;
class MemTable;
} // namespace db

inline constexpr int PagedQueryAllRows = 0; // mode: every matching row
inline constexpr int PagedQueryOnePage = 1; // mode: count, then one page of PageSize rows

struct PagedQueryResult {
    bool ok = false;     // false when a statement failed (written to the error log)
    int recordCount = 0; // one page: the matching rows counted; all rows: the rows loaded
    int pageCount = 0;   // 0 without rows; all rows: 1; one page: the count over PageSize, rounded up
    int page = 1;        // the page loaded: a page beyond the last loads the last page
};

// Runs "select <fields> from <table> where <condition, or 1=1> order by <order>" on a connection of its
// own (DbPoolName) and copies the columns and rows into `target` (closed first, index field names
// cleared). One page: "select count(1) ..." first, then at most PageSize rows (at least 1) from row
// (page - 1) * PageSize + 1 of the ordered result. When the order is the key column alone (keyColumn,
// unique) a page in the second half is read from the other end of the order and turned round, so the
// last page costs what the first does. countStatement, when given, replaces the count: a statement
// whose one value is the number of rows the condition selects, found a cheaper way. The counts come
// back in the result and are also left in LastQueryRecordCount / LastQueryPageCount. A failed statement
// is written to the error log under logcode::Query with the select (text values blanked) and leaves
// `target` closed. Operator text inside the condition must already be quoted with QuoteSqlText.
PagedQueryResult PagedQueryToMemTable(db::MemTable &target, int mode, const QString &table,
                                      const QString &fields, const QString &order, const QString &keyColumn,
                                      int page, const QString &condition,
                                      const QString &countStatement = QString());

// Finds the keys of a list's rows in the list's order, faster than the database would, on the given
// connection (in a read transaction).
using ListKeyFinder = std::function<std::vector<qint64>(db::Connection &)>;

// One page of a list whose rows a finder picks, for a list ordered by its key ascending: on a connection
// of its own (DbPoolName), in one read transaction, the finder gives the keys of the rows, their number is
// the count, and the page's rows are read by key from the same snapshot. Result, counts, the page beyond
// the last and failures as for PagedQueryToMemTable.
PagedQueryResult KeyedPageToMemTable(db::MemTable &target, const QString &table, const QString &fields,
                                     const QString &keyColumn, int page, const ListKeyFinder &findKeys);
