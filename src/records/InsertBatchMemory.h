#pragma once
// What a batch of inserts inside one write transaction remembers between its rows, so that a large import
// does not repeat the same reads and writes for every row:
// - the key counters of the tables it draws from: the first key of a table is drawn from xt_tablekey as
//   NewTableKey draws it, every further key is counted on here, and StoreKeys writes the counters back
//   once before the commit. Keys stay consecutive per stored row, as if drawn one by one: the batch's
//   transaction holds the write lock (BEGIN IMMEDIATE), so no other writer draws in between;
// - the dictionary items and customers by name that are known to be present.
// It is valid only while that transaction is open: after a commit or a rollback call Forget. A row undone
// alone (a savepoint) hands back what it took: Restore to the state Saved before it.
// Error-log entries of the batch's rows are held back (Log) until FlushLog, so that rows undone together
// and written again do not log their failures twice (DropLogFrom).
#include <QHash>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace db
{
class Query;
}

class InsertBatchMemory
{
  public:
    // What a step may hand back: the key counters (a handful of tables) and how many names had been
    // remembered; the names themselves are not copied, so a step costs the same however many are known.
    struct State {
        QHash<QString, qint64> nextKeys;   // table -> key the next draw hands out
        QHash<QString, qint64> storedKeys; // table -> counter value as xt_tablekey holds it now
        size_t rememberedNames = 0;
    };

    // The next key of `tableName`; throws db::Error as NewTableKey does.
    int NewKey(const QString &tableName, db::Query &lookup, db::Query &statement);

    // Writes every counter that was counted on to xt_tablekey. Before the commit, inside the transaction.
    void StoreKeys(db::Query &statement);

    // Whether an item of that name is known to be present in the table (a dictionary or aa_company).
    bool KnowsName(const QString &table, const QString &name) const;
    void RememberName(const QString &table, const QString &name);

    const State &Saved() const { return state_; }
    // Back to a state Saved earlier in the same transaction: the names remembered since are forgotten.
    void Restore(const State &state);
    void Forget();

    // An error-log entry (WriteErrorLog's message and location code), written by FlushLog.
    void Log(const QString &message, const QString &code) { log_.emplace_back(message, code); }
    size_t LogSize() const { return log_.size(); }
    void DropLogFrom(size_t size) { log_.resize(std::min(size, log_.size())); }
    void FlushLog();

  private:
    State state_;
    QSet<QString> presentNames_;           // table + '\n' + name
    std::vector<QString> rememberedOrder_; // presentNames_ in the order they were remembered
    std::vector<std::pair<QString, QString>> log_;
};

// WriteErrorLog, or the batch's Log when there is a batch.
void LogInBatch(InsertBatchMemory *batch, const QString &message, const QString &code);

// The batch's side of a savepoint: unless Keep is called, the destructor hands back to the batch what the
// step took from it (its keys, the names it remembered). No batch: does nothing.
class InsertBatchStep
{
  public:
    explicit InsertBatchStep(InsertBatchMemory *batch)
        : batch_(batch), saved_(batch != nullptr ? batch->Saved() : InsertBatchMemory::State{})
    {
    }
    ~InsertBatchStep()
    {
        if (batch_ != nullptr && !kept_)
            batch_->Restore(saved_);
    }
    InsertBatchStep(const InsertBatchStep &) = delete;
    InsertBatchStep &operator=(const InsertBatchStep &) = delete;

    void Keep() { kept_ = true; }

  private:
    InsertBatchMemory *batch_;
    InsertBatchMemory::State saved_;
    bool kept_ = false;
};

// The next key of `tableName`: from the batch when there is one, else NewTableKey.
int NewTableKeyIn(InsertBatchMemory *batch, const QString &tableName, db::Query &lookup,
                  db::Query &statement);
