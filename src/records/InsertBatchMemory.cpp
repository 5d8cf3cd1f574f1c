/*
 * Counts keys and remembers names in memory across the rows of one write transaction, so that the
 * database is asked once per table or name. State holds the counters and a count of names, which
 * lets Restore undo a step by trimming the newest names. StoreKeys has to run before the commit,
 * and Forget after the transaction ends; held log entries outlive both.
 */
#include "records/InsertBatchMemory.h"

#include "base/ErrorLog.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "records/TableKey.h"

#include <limits>

namespace
{

QString NameKey(const QString &table, const QString &name)
{
    return table + QLatin1Char('\n') + name;
}

} // namespace

int InsertBatchMemory::NewKey(const QString &tableName, db::Query &lookup, db::Query &statement)
{
    const auto next = state_.nextKeys.find(tableName);
    if (next == state_.nextKeys.end()) {
        const int key = NewTableKeys(tableName, 1, lookup, statement);
        state_.storedKeys.insert(tableName, key);
        state_.nextKeys.insert(tableName, qint64(key) + 1);
        return key;
    }
    // The counter is 64-bit, so the largest int is still handed out and the next draw throws
    // instead of wrapping.
    if (*next > std::numeric_limits<int>::max())
        throw db::Error(QStringLiteral("The keys of table %1 are exhausted").arg(tableName));
    return int((*next)++);
}

void InsertBatchMemory::StoreKeys(db::Query &statement)
{
    for (auto next = state_.nextKeys.cbegin(); next != state_.nextKeys.cend(); ++next) {
        qint64 &stored = state_.storedKeys[next.key()];
        // If the first draw gave 41 and two more followed, next is 44 and 43 is written; after a
        // single draw, 42 - 1 equals the stored 41 and nothing is written.
        if (*next - 1 == stored)
            continue;
        statement.Close();
        statement.SetSql(QStringLiteral("update xt_tablekey set maxkey=?1 where tablename=?2"));
        statement.BindInt(1, *next - 1);
        statement.BindText(2, next.key());
        statement.Exec();
        stored = *next - 1;
    }
}

bool InsertBatchMemory::KnowsName(const QString &table, const QString &name) const
{
    return presentNames_.contains(NameKey(table, name));
}

void InsertBatchMemory::RememberName(const QString &table, const QString &name)
{
    QString key = NameKey(table, name);
    // A second entry for a known name would let Restore drop a name remembered before the step.
    if (presentNames_.contains(key))
        return;
    presentNames_.insert(key);
    rememberedOrder_.push_back(std::move(key));
    state_.rememberedNames = rememberedOrder_.size();
}

void InsertBatchMemory::Restore(const State &state)
{
    while (rememberedOrder_.size() > state.rememberedNames) {
        presentNames_.remove(rememberedOrder_.back());
        rememberedOrder_.pop_back();
    }
    state_ = state;
}

void InsertBatchMemory::Forget()
{
    state_ = {};
    presentNames_.clear();
    rememberedOrder_.clear();
}

int NewTableKeyIn(InsertBatchMemory *batch, const QString &tableName, db::Query &lookup, db::Query &statement)
{
    return batch != nullptr ? batch->NewKey(tableName, lookup, statement)
                            : NewTableKey(tableName, lookup, statement);
}

void InsertBatchMemory::FlushLog()
{
    for (const auto &[message, code] : log_)
        WriteErrorLog(message, code);
    log_.clear();
}

void LogInBatch(InsertBatchMemory *batch, const QString &message, const QString &code)
{
    if (batch != nullptr)
        batch->Log(message, code);
    else
        WriteErrorLog(message, code);
}
