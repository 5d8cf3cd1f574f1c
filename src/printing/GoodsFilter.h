#pragma once
// The product condition of a label print over the selected products.

#include <QString>

#include <vector>

namespace printing
{

// The largest number of keys in one "in (...)" list: SQLite limits the depth of an expression, so a long
// selection is split into several lists joined by "or".
inline constexpr int GoodsFilterChunkSize = 500;

// " a.goodsid in (<ids>) or a.goodsid in (<ids>) ...", the ids in the order given, at most chunkSize to a
// list; empty when there are none.
QString GoodsIdFilter(const std::vector<int> &goodsIds, int chunkSize = GoodsFilterChunkSize);

} // namespace printing
