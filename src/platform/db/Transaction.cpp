#include "platform/db/Transaction.h"

#include "platform/db/SqliteHandle.h"

namespace db
{

Transaction::Transaction(Connection &connection, TransactionMode mode) : connection_(connection)
{
    connection_.StartTransaction(mode);
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        connection_.Rollback();
    } catch (...) {
        // Nothing more can be done while unwinding; SQLite has ended the transaction already.
    }
}

void Transaction::Commit()
{
    open_ = false;
    connection_.Commit();
}

void Transaction::Rollback()
{
    open_ = false;
    connection_.Rollback();
}

Savepoint::Savepoint(Connection &connection)
    : connection_(connection), name_(QStringLiteral("vorla_sp%1").arg(++connection.savepointCounter_))
{
    detail::ExecuteScript(connection_.Handle(), QStringLiteral("savepoint ") + name_);
}

Savepoint::~Savepoint()
{
    if (!open_)
        return;
    try {
        Rollback();
    } catch (...) {
        // Unwinding: the enclosing transaction's own rollback or commit decides what remains.
    }
}

void Savepoint::Release()
{
    open_ = false;
    detail::ExecuteScript(connection_.Handle(), QStringLiteral("release ") + name_);
}

void Savepoint::Rollback()
{
    open_ = false;
    detail::ExecuteScript(connection_.Handle(),
                          QStringLiteral("rollback to ") + name_ + QStringLiteral("; release ") + name_);
}

} // namespace db
