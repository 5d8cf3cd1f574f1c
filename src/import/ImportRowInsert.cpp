#include "import/ImportRowInsert.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "records/FailureText.h"
#include "records/InsertBatchMemory.h"

namespace
{

const QString saveFailed = QStringLiteral("保存失败！");
constexpr int batchMilliseconds = 250;
constexpr int batchRowLimit = 1000;
constexpr size_t groupRowLimit = 64;

} // namespace

ImportRowWriter::ImportRowWriter() = default;

ImportRowWriter::~ImportRowWriter()
{
    if (!connection_)
        return;
    try {
        Discard();
        connection_->ExecSql(QStringLiteral("pragma temp_store=default"));
    } catch (const std::exception &) {
        // The pooled connection's disconnect ends whatever is left.
    }
}

void ImportRowWriter::OpenConnection()
{
    connection_ = std::make_unique<db::Connection>(DbPoolName);
    // A savepoint keeps the pages its rows change in a statement journal: in memory, not in a temporary
    // file written for every group. Set back when the writer ends (the connection is pooled).
    connection_->ExecSql(QStringLiteral("pragma temp_store=memory"));
}

void ImportRowWriter::BeginRow()
{
    if (!connection_)
        OpenConnection();
    if (!connection_->InTransaction()) {
        // A transaction the database ended by itself took its rows with it.
        if (batchRows_ > 0)
            batchLost_ = true;
        group_.reset();
        groupRows_.clear();
        batch_.Forget();
        connection_->StartTransaction();
        batchAge_.start();
        batchRows_ = 0;
    }
}

QString ImportRowWriter::WriteRow(RowWrite write)
{
    try {
        BeginRow();
        if (!group_) {
            group_.emplace(*connection_);
            groupStart_ = batch_.Saved();
            groupLogStart_ = batch_.LogSize();
        }
        QString refusal;
        try {
            db::Query lookup(*connection_);
            db::Query statement(*connection_);
            refusal = write(lookup, statement);
        } catch (const std::exception &) {
            groupRows_.push_back(std::move(write));
            return RewriteGroup();
        }
        if (!refusal.isEmpty())
            return refusal; // nothing was written
        groupRows_.push_back(std::move(write));
        ++batchRows_;
        if (groupRows_.size() >= groupRowLimit)
            SettleGroup();
        return {};
    } catch (const std::exception &failure) {
        // The group could not be opened or undone: nothing of the batch can be trusted any more.
        batch_.Log(FailureText(failure), logcode::Insert);
        if (batchRows_ > 0)
            batchLost_ = true;
        Discard();
        return saveFailed;
    }
}

QString ImportRowWriter::WriteAlone(const RowWrite &write)
{
    try {
        InsertBatchStep batchStep(&batch_);
        db::Savepoint row(*connection_);
        db::Query lookup(*connection_);
        db::Query statement(*connection_);
        const QString refusal = write(lookup, statement);
        if (!refusal.isEmpty())
            return refusal; // the savepoint undoes nothing: nothing was written
        row.Release();
        batchStep.Keep();
        return {};
    } catch (const std::exception &failure) {
        batch_.Log(FailureText(failure), logcode::Insert);
        return saveFailed;
    }
}

QString ImportRowWriter::RewriteGroup()
{
    group_->Rollback();
    group_.reset();
    batch_.Restore(groupStart_);
    batch_.DropLogFrom(groupLogStart_);
    std::vector<RowWrite> rows = std::move(groupRows_);
    groupRows_.clear();
    const RowWrite failed = std::move(rows.back());
    rows.pop_back();
    for (const RowWrite &stored : rows) {
        if (!WriteAlone(stored).isEmpty()) {
            // A row written before is refused now: the batch cannot be stored as it was reported.
            Discard();
            batchLost_ = true;
            return saveFailed;
        }
    }
    const QString result = WriteAlone(failed);
    if (result.isEmpty())
        ++batchRows_;
    batch_.FlushLog();
    return result;
}

void ImportRowWriter::SettleGroup()
{
    if (group_) {
        group_->Release();
        group_.reset();
    }
    groupRows_.clear();
    batch_.FlushLog();
}

void ImportRowWriter::Discard()
{
    group_.reset();
    groupRows_.clear();
    batch_.Forget();
    batch_.FlushLog();
    batchRows_ = 0;
    if (connection_ && connection_->InTransaction())
        connection_->Rollback();
}

QString ImportRowWriter::Insert(const QString &targetTable, const std::vector<BoundColumn> &columns,
                                const BoundColumn &duplicate, const QString &codeCaption,
                                const QString &keyColumn, int autoCode, int numberingRule)
{
    // The row is kept with its group until the group is settled: it may have to be written again.
    return WriteRow([=, this](db::Query &lookup, db::Query &statement) {
        return InsertBoundRecord(*connection_, lookup, statement, targetTable, columns, duplicate,
                                 codeCaption, keyColumn, autoCode > 0 ? numberingRule : 0, nullptr, &batch_);
    });
}

bool ImportRowWriter::BatchDue() const
{
    return batchRows_ >= batchRowLimit || (batchAge_.isValid() && batchAge_.elapsed() >= batchMilliseconds);
}

bool ImportRowWriter::Commit()
{
    if (!connection_)
        return true;
    if (batchLost_ || (!connection_->InTransaction() && batchRows_ > 0)) {
        batchLost_ = false;
        Discard();
        return false;
    }
    if (!connection_->InTransaction())
        return true;
    try {
        SettleGroup();
        {
            db::Query statement(*connection_);
            batch_.StoreKeys(statement);
        }
        batch_.Forget();
        batchRows_ = 0;
        connection_->Commit();
        return true;
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Insert);
        Discard();
        return false;
    }
}
