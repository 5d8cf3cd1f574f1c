#include "platform/db/Transaction.h"

#include "platform/db/Query.h"

#include <algorithm>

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

// Named by depth, so the names repeat and their statements are compiled once per connection.
Savepoint::Savepoint(Connection &connection)
    : connection_(connection), name_(QStringLiteral("vorla_sp%1").arg(connection.savepointDepth_ + 1))
{
    connection_.ExecKept(QStringLiteral("savepoint ") + name_);
    ++connection_.savepointDepth_;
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

void Savepoint::End()
{
    open_ = false;
    connection_.savepointDepth_ = std::max(0, connection_.savepointDepth_ - 1);
}

void Savepoint::Release()
{
    End();
    connection_.ExecKept(QStringLiteral("release ") + name_);
}

void Savepoint::Rollback()
{
    End();
    connection_.ExecKept(QStringLiteral("rollback to ") + name_);
    connection_.ExecKept(QStringLiteral("release ") + name_);
}

} // namespace db
