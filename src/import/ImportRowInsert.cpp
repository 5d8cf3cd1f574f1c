#include "import/ImportRowInsert.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "records/FailureText.h"

namespace
{

const QString saveFailed = QStringLiteral("保存失败！");
constexpr int batchMilliseconds = 250;
constexpr int batchRowLimit = 1000;

} // namespace

ImportRowWriter::ImportRowWriter() = default;

ImportRowWriter::~ImportRowWriter()
{
    if (!connection_)
        return;
    try {
        if (connection_->InTransaction())
            connection_->Rollback();
        connection_->ExecSql(QStringLiteral("pragma temp_store=default"));
    } catch (const std::exception &) {
        // The pooled connection's disconnect ends whatever is left.
    }
}

void ImportRowWriter::OpenConnection()
{
    connection_ = std::make_unique<db::Connection>(DbPoolName);
    // Each row's savepoint keeps the pages the row changes in a statement journal: in memory, not in a
    // temporary file written for every row. Set back when the writer ends (the connection is pooled).
    connection_->ExecSql(QStringLiteral("pragma temp_store=memory"));
}

template <class Write> QString ImportRowWriter::WriteRow(const Write &write)
{
    try {
        if (!connection_)
            OpenConnection();
        if (!connection_->InTransaction()) {
            batch_.Forget(); // what a transaction the database ended by itself had counted is void
            connection_->StartTransaction();
            batchAge_.start();
            batchRows_ = 0;
        }
        InsertBatchStep batchStep(&batch_);
        db::Savepoint row(*connection_);
        db::Query lookup(*connection_);
        db::Query statement(*connection_);
        const QString refusal = write(lookup, statement);
        if (!refusal.isEmpty())
            return refusal; // the savepoint undoes nothing: nothing was written
        row.Release();
        batchStep.Keep();
        ++batchRows_;
        return {};
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Insert);
        return saveFailed;
    }
}

QString ImportRowWriter::Insert(const QString &targetTable, const QString &columns, const QString &values,
                                const QString &duplicateCondition, const QString &codeCaption,
                                const QString &keyColumn, int autoCode, int numberingRule)
{
    return WriteRow([&](db::Query &lookup, db::Query &statement) {
        // This row draws its keys from the counters themselves: they must hold what the batch counted.
        batch_.StoreKeys(statement);
        batch_.Forget();
        // A condition that is always true stands for "no condition": the whole table is counted.
        return InsertRecord(*connection_, lookup, statement, targetTable, columns, values,
                            duplicateCondition.isEmpty() ? QStringLiteral("1=1") : duplicateCondition,
                            codeCaption, keyColumn, autoCode > 0 ? numberingRule : 0);
    });
}

QString ImportRowWriter::Insert(const QString &targetTable, const std::vector<BoundColumn> &columns,
                                const BoundColumn &duplicate, const QString &codeCaption,
                                const QString &keyColumn, int autoCode, int numberingRule)
{
    return WriteRow([&](db::Query &lookup, db::Query &statement) {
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
    if (!connection_ || !connection_->InTransaction())
        return true;
    batchRows_ = 0;
    try {
        {
            db::Query statement(*connection_);
            batch_.StoreKeys(statement);
        }
        batch_.Forget();
        connection_->Commit();
        return true;
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Insert);
        batch_.Forget();
        connection_->Rollback();
        return false;
    }
}

QString ImportRowInsert(const QString &targetTable, const QString &columns, const QString &values,
                        const QString &duplicateCondition, const QString &codeCaption,
                        const QString &keyColumn, int autoCode, int numberingRule)
{
    ImportRowWriter writer;
    const QString result = writer.Insert(targetTable, columns, values, duplicateCondition, codeCaption,
                                         keyColumn, autoCode, numberingRule);
    if (!result.isEmpty())
        return result;
    return writer.Commit() ? QString() : saveFailed;
}
