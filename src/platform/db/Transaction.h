#pragma once
// Scoped transactions: whatever leaves the scope without Commit (an exception, an early return)
// rolls the work back.
#include "platform/db/Connection.h"

#include <QString>

namespace db
{

class Transaction
{
  public:
    // Immediate (the default) takes the write lock at once: for every transaction that writes.
    explicit Transaction(Connection &connection, TransactionMode mode = TransactionMode::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void Commit();
    void Rollback();

  private:
    Connection &connection_;
    bool open_ = true;
};

// A nested step inside a transaction: a failing step rolls back to the savepoint and the
// enclosing transaction goes on with what came before it.
class Savepoint
{
  public:
    explicit Savepoint(Connection &connection);
    ~Savepoint(); // rolls back to the savepoint unless released
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    void Release();  // keeps the step's work as part of the enclosing transaction
    void Rollback(); // undoes the step's work and ends the savepoint

  private:
    void End();

    Connection &connection_;
    QString name_;
    bool open_ = true;
};

} // namespace db
