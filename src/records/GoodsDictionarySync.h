#pragma once
// Keeps the customer table and the attribute dictionaries in step with a written product.

#include "records/RecordWrites.h"

#include <vector>

class InsertBatchMemory;

namespace db
{
class Connection;
}

// Inside the caller's transaction, after a product row was written: adds the customer named in its
// company_name to aa_company when no customer has that name (numbered by rule 2, remark "[系统自动新增]",
// useflag 0), then each non-empty attribute text to its dictionary (AddDictionaryItem), in the order
// texture, origin, unit, brand, colour, store, grade, size, ingredient, standard. Each step runs under a
// savepoint of its own: a failing step is undone alone and written to the error log (logcode::GoodsSync for
// the product read and the customer, logcode::DictionaryItem for a dictionary), and the other steps still
// run. A customer whose number cannot be made is not added. Never raises; the product save goes on.
void SyncGoodsDictionaries(db::Connection &connection, int goodsId);

// The same for a product row that the caller has just written in a batch of inserts: the texts are taken
// from the written columns (a column not among them is empty) instead of being read back, and names the
// batch knows to be present are skipped; names found or added are remembered in it; failures go to its log.
void SyncGoodsDictionaries(db::Connection &connection, const std::vector<BoundColumn> &columns,
                           InsertBatchMemory &batch);
