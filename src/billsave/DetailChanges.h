#pragma once
// The pending changes of a detail memory table as the SQL fragments of a bill save request: five texts
// per added row, four per changed row, one per removed row.
//
//   added row    [0] column list  [1] value list  [2] "<key>=0"  [3] ""  [4] the key column
//   changed row  [0] set list     [1] "<key>=<n>" [2] "<key>=0"  [3] "<key>=<n>"
//   removed row  [0] "<key>=<n>"
//
// Columns written: every column but the first (a detail table's own key stands there), except names
// that contain "by_" (joined display columns), the column "picfile" and binary columns. An added row
// leaves out its NULL columns; a changed row writes a column that was changed to NULL as null and
// leaves out those that were NULL before. Values: texts as SQL text literals (SqlTextLiteral: quotes
// doubled, a NUL character dropped), numbers as written with '.', booleans 1/0, dates 'yyyy-mm-dd',
// date-times 'yyyy-mm-dd hh:mm:ss'; in the detail tables named below, a link column holding 0 is
// written null (a row that links to nothing). The key of a changed or removed row is the one it was
// read with.

#include <QString>
#include <QStringList>

namespace db
{
class MemTable;
}

namespace billsave
{

struct DetailChanges {
    QStringList insertData; // five texts per added row
    QStringList editData;   // four texts per changed row
    QStringList deleteData; // one text per removed row
    int insertCount = 0;
    int editCount = 0;
    int deleteCount = 0;
};

// Reads the change log of `dataset`, which it leaves as it is. Throws db::Error when the key column is
// missing or a key is not an integer.
DetailChanges CollectDetailChanges(const QString &keyColumn, const db::MemTable &dataset);

} // namespace billsave
