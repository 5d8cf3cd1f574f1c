#include "printing/LabelPrintRecord.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "records/InsertBatchMemory.h"
#include "records/ProductLog.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <map>

namespace printing
{

namespace
{

// Products read and counted per statement: a print of thousands of products takes a few dozen statements,
// each short enough for any SQL text limit.
constexpr size_t ProductBlock = 250;

// The named products by how often they are named (almost always once), each group in key order.
using ProductsByTimes = std::map<int, std::vector<int>>;

ProductsByTimes GroupByTimesNamed(const std::vector<int> &goodsIds)
{
    QHash<int, int> times;
    for (int goodsId : goodsIds)
        ++times[goodsId];
    ProductsByTimes groups;
    for (auto named = times.cbegin(); named != times.cend(); ++named)
        groups[named.value()].push_back(named.key());
    for (auto &[count, ids] : groups)
        std::sort(ids.begin(), ids.end());
    return groups;
}

// Calls visit(times named, "goodsid in (...)") for each block of a group. The ids are the program's own
// integers, so the list is written as text.
template <typename Visit> void ForEachBlock(const ProductsByTimes &groups, Visit visit)
{
    for (const auto &[times, ids] : groups) {
        for (size_t begin = 0; begin < ids.size(); begin += ProductBlock) {
            QStringList numbers;
            for (size_t i = begin; i < std::min(begin + ProductBlock, ids.size()); ++i)
                numbers << QString::number(ids[i]);
            visit(times, QStringLiteral("goodsid in (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
    }
}

} // namespace

QString LabelPrintLogText(const QString &styleName)
{
    return QStringLiteral("【打印】产品标签【") + styleName + QStringLiteral("】");
}

Outcome RecordLabelPrint(const std::vector<int> &goodsIds, const QString &styleName)
{
    if (goodsIds.empty())
        return Outcome::Success();
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query reading(connection);
        db::Query command(connection);
        const ProductsByTimes groups = GroupByTimesNamed(goodsIds);
        // Products deleted meanwhile have no code and nothing to count.
        QHash<int, QString> codes;
        ForEachBlock(groups, [&](int, const QString &idList) {
            for (ProductRef &product : SelectProducts(idList, reading))
                codes.insert(product.goodsId, std::move(product.tableCode));
        });

        // The log keys are counted on in memory from the first one drawn, and the counter is written once.
        InsertBatchMemory keys;
        const QString logText = LabelPrintLogText(styleName);
        for (int goodsId : goodsIds)
            WriteProductLog({goodsId, codes.value(goodsId)}, logText, reading, command, 0, &keys);
        keys.StoreKeys(command);
        ForEachBlock(groups, [&](int times, const QString &idList) {
            command.SetSql(QStringLiteral("update aa_goods set printqty=coalesce(printqty,0)+?1 where ") +
                           idList);
            command.BindInt(1, times);
            command.Exec();
        });
        transaction.Commit();
        return Outcome::Success();
    } catch (const std::exception &failure) {
        WriteErrorLog(QStringLiteral("保存打印记录失败：") + QString::fromStdString(failure.what()),
                      logcode::LabelPrint);
        return Outcome::Failure(QStringLiteral("标签已打印，但保存打印次数和日志失败！"));
    }
}

} // namespace printing
