/*
 * Builds an SQL condition from product keys, cut into lists: keys 1, 2, 3 with a chunk size of 2
 * give " a.goodsid in (1,2) or a.goodsid in (3)".
 */
#include "printing/GoodsFilter.h"

#include <QStringList>

#include <algorithm>

namespace printing
{

QString GoodsIdFilter(const std::vector<int> &goodsIds, int chunkSize)
{
    // A chunk size of zero would never move start forward.
    chunkSize = std::max(1, chunkSize);
    QStringList lists;
    for (size_t start = 0; start < goodsIds.size(); start += static_cast<size_t>(chunkSize)) {
        const size_t end = std::min(goodsIds.size(), start + static_cast<size_t>(chunkSize));
        QStringList ids;
        for (size_t i = start; i < end; ++i)
            ids << QString::number(goodsIds[i]);
        lists << QStringLiteral(" a.goodsid in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return lists.join(QStringLiteral(" or"));
}

} // namespace printing
