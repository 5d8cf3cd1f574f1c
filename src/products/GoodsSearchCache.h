#pragma once
// The product search index kept in step with the main file. Every use first catches up in the caller's
// transaction: the first time, or when the change log no longer reaches back to where the index stopped,
// it reads every product; afterwards only the products the change log names since then. One cache serves
// the product list while it is open; its uses take turns.

#include "products/GoodsCondition.h"
#include "products/GoodsSearchIndex.h"

#include <mutex>
#include <optional>
#include <vector>

namespace db
{
class Connection;
}

class GoodsSearchCache
{
  public:
    // True when the index can answer the conditions alone: a code or name text, and besides it nothing
    // but the use flag and the category.
    static bool Answers(const GoodsConditionInput &input);

    // The products the input selects, in ascending goodsid: the rows the list's condition selects. Read
    // on `connection`, which must be in a transaction, so that the keys and any rows read after them in
    // it agree. The input must be one the index Answers.
    std::vector<qint64> FindKeys(db::Connection &connection, const GoodsConditionInput &input);

    // Catches up without a search, in the caller's transaction: the list warms the index this way while
    // the operator looks at the first page.
    void CatchUp(db::Connection &connection);

  private:
    void CatchUpLocked(db::Connection &connection);
    bool ReadChanges(db::Connection &connection);
    void ReadEverything(db::Connection &connection);

    std::mutex mutex_;
    GoodsSearchIndex index_;
    // The newest change entry the index has taken in: its changeid and stamp.
    std::optional<std::pair<qint64, qint64>> position_;
};
