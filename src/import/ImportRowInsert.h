#pragma once
// Storing prepared sheet rows as new records: the duplicate check, the key, the automatic number when
// asked for, the insert, and for a product its operation-log row and the dictionary items and customer
// it names (records/RecordWrites.h, InsertBoundRecord).
//
// Each row is stored whole or not at all. Rows are committed together in short batches (a quarter of a
// second, at most 1000 rows): one disk flush per row would make a large import take many minutes. A row
// counts as stored only once its batch is committed. Within a batch the bound rows share what the batch
// has learnt (records/InsertBatchMemory.h): key counters counted on in memory and written back at the
// commit, dictionary items and customers known to be present.
// Rows are written in groups of up to 64 under one savepoint (a savepoint per row costs a fifth of the
// import): when a row fails, its group is undone and written again row by row, each under a savepoint of
// its own, so that only the failing row is missing and its neighbours are stored as if nothing happened.
// The rows' error-log entries are held back until their group is settled, so that none is written twice.

#include "records/InsertBatchMemory.h"
#include "records/RecordWrites.h"

#include "platform/db/Transaction.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db
{
class Connection;
}

class ImportRowWriter
{
  public:
    ImportRowWriter();
    ~ImportRowWriter(); // an uncommitted batch is rolled back
    ImportRowWriter(const ImportRowWriter &) = delete;
    ImportRowWriter &operator=(const ImportRowWriter &) = delete;

    // Stores one row of bound values in the open batch (records/RecordWrites.h, InsertBoundRecord).
    // Returns an empty text when the row was written; codeCaption + "重复！" when a record holds the
    // duplicate's value in its column (an empty column checks nothing); "保存失败！" when writing failed
    // (the cause is in the error log under "A_10001" and nothing of the row remains). With autoCode
    // above 0 the record number of numberingRule takes the place of the last column's value. Every row
    // of an import has the same columns, so its statements are compiled once for the whole run.
    QString Insert(const QString &targetTable, const std::vector<BoundColumn> &columns,
                   const BoundColumn &duplicate, const QString &codeCaption, const QString &keyColumn,
                   int autoCode, int numberingRule);

    // The batch has run long enough to be committed.
    bool BatchDue() const;

    // Commits the rows written since the last commit. False when the commit failed: then none of them
    // is stored and the cause is in the error log under "A_10001".
    bool Commit();

  private:
    // One row's writes (InsertRecord or InsertBoundRecord on the batch's connection and two queries): an
    // empty text when written, else the refusal (nothing written); throws when writing failed.
    using RowWrite = std::function<QString(db::Query &lookup, db::Query &statement)>;

    void OpenConnection();
    // Opens the connection and the batch's transaction when they are not open.
    void BeginRow();
    // Writes the row in the open group, with the results and failures of Insert.
    QString WriteRow(RowWrite write);
    // Writes the row under a savepoint of its own (no group open).
    QString WriteAlone(const RowWrite &write);
    // After a row of the group failed: the group undone, its rows written again one by one.
    QString RewriteGroup();
    // Keeps the open group's rows and writes their held-back log entries.
    void SettleGroup();
    // Ends the transaction without keeping anything (its rows are lost).
    void Discard();

    std::unique_ptr<db::Connection> connection_;
    InsertBatchMemory batch_;
    QElapsedTimer batchAge_;
    int batchRows_ = 0;
    bool batchLost_ = false; // rows reported as written are gone: the commit must fail
    std::optional<db::Savepoint> group_;
    InsertBatchMemory::State groupStart_;
    size_t groupLogStart_ = 0;
    std::vector<RowWrite> groupRows_; // the rows written in the open group
};
